// A real installation's awkward cases, run with the built executable on a
// copy of the example installation: a console nobody reads, leftovers of a
// crash, files that are not plain files or far too large, links into other
// folders, nodes that run as different users, hostile caller names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "console_texts.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::BANNER;
using testing::consoleLines;
using testing::runProgram;
using testing::ScratchDir;
using testing::StandardOutput;

#ifdef _WIN32
const std::string DOOR_LIST_SHOWN = "DATA\\tavrell.dat";
#else
const std::string DOOR_LIST_SHOWN = "DATA\\tavrell.dat (data/tavrell.dat)";
#endif

class RealInstallation : public ::testing::Test {
 protected:
  RealInstallation() {
    std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs",
                          dir.path(), std::filesystem::copy_options::recursive);
    doorList = dir.read("data/tavrell.dat");
    dropFile = dir.read("node1/door.sys");
  }

  // Door 3, used 412 times by DAVE JONES in the example, was used once more.
  bool doorThreeRecorded() const {
    return dir.read("data/tavrell.dat").find("JOHN Q CALLER\r\n 413 \r\n") != std::string::npos;
  }

  ScratchDir dir;
  std::string doorList;
  std::string dropFile;
};

TEST_F(RealInstallation, AConsoleNobodyReadsChangesNeitherOutcomeNorDiagnostic) {
  const auto good = runProgram(TAVRELL_EXE, {"*03"}, dir.path(), StandardOutput::CLOSED_PIPE);
  EXPECT_EQ(good.exitStatus, 0);
  EXPECT_EQ(good.err, "");
  EXPECT_TRUE(doorThreeRecorded());

  std::filesystem::remove(dir.path() / "data" / "tavrell.dat");
  const auto failed = runProgram(TAVRELL_EXE, {"*03"}, dir.path(), StandardOutput::CLOSED_PIPE);
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(failed.err, consoleLines("tavrell: cannot open " + DOOR_LIST_SHOWN +
                                     " for reading: No such file or directory\n"));
}

// A node's next door run removes what a crash left beside its drop file,
// also when it does not rewrite the drop file itself.
TEST_F(RealInstallation, TheNextDoorRunRemovesALeftoverBesideTheDropFile) {
  dir.write("node1/.door.sys.tavrell-new", dropFile.substr(0, 40));
  const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_FALSE(dir.exists("node1/.door.sys.tavrell-new"));
  EXPECT_EQ(dir.read("node1/door.sys"), dropFile);
}

// Each input has a size that no real one reaches; beyond it the run ends at
// once with the file and the size named, before a dot of that file.
TEST_F(RealInstallation, InputsFarLargerThanTheirKindEndTheRunAtOnce) {
  struct Case {
    std::string file;
    std::string shown;
    std::size_t cap;
    std::string console;  // after the banner
  };
#ifdef _WIN32
  const std::string drop = "NODE1\\DOOR.SYS";
#else
  const std::string drop = "NODE1\\DOOR.SYS (node1/door.sys)";
#endif
  const Case cases[] = {
      {"trcfg.001", "trcfg.001", 64 * 1024, ""},
      {"node1/door.sys", drop, 64 * 1024, ".."},
      {"data/tavrell.dat", DOOR_LIST_SHOWN, 256 * 1024, ".." + std::string(52, '.')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string original = dir.read(c.file);
    dir.write(c.file, original + std::string(c.cap + 1 - original.size(), '\n'));
    const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, consoleLines(BANNER + c.console + " error\n"));
    EXPECT_EQ(result.err,
              consoleLines("tavrell: cannot read " + c.shown + ": larger than " +
                           std::to_string(c.cap) + " bytes, more than such a file ever holds\n"));
    dir.write(c.file, original);
  }
  // The largest drop file allowed is read whole: 32768 empty lines.
  std::string largest;
  for (int line = 0; line < 32768; ++line) largest += "\r\n";
  dir.write("node1/door.sys", largest);
  const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out.substr(0, consoleLines(BANNER).size() + 2 + 32768 + 2),
            consoleLines(BANNER) + ".." + std::string(32768, '.') + "..");
}

#ifdef _WIN32
// A device named as the drop file would wait for data: refused at once.
TEST_F(RealInstallation, ADeviceAsTheDropFileEndsTheRunAtOnce) {
  dir.write("trcfg.001", "DATA\r\nNUL\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\n");
  const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            consoleLines("tavrell: cannot read NUL: it is a device, not a regular file\n"));
  EXPECT_EQ(dir.read("data/tavrell.dat"), doorList);
}
#else
// A FIFO or a device in place of an input ends the run at once, never
// holding the lock while it waits for data that will not come.
TEST_F(RealInstallation, InputsThatAreNotRegularFilesEndTheRunAtOnce) {
  struct Case {
    std::string file;
    std::string shown;
    bool fifo;  // else a link to /dev/zero
    std::string console;
  };
  const Case cases[] = {
      {"trcfg.001", "trcfg.001", true, ""},
      {"node1/door.sys", "NODE1\\DOOR.SYS (node1/door.sys)", true, ".."},
      {"node1/door.sys", "NODE1\\DOOR.SYS (node1/door.sys)", false, ".."},
      {"data/tavrell.dat", DOOR_LIST_SHOWN, true, ".." + std::string(52, '.')},
      {"data/tavrell.dat", DOOR_LIST_SHOWN, false, ".." + std::string(52, '.')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.fifo ? " as a FIFO" : " linked to /dev/zero"));
    const std::string original = dir.read(c.file);
    const std::string path = (dir.path() / c.file).string();
    std::filesystem::remove(path);
    ASSERT_EQ(c.fifo ? ::mkfifo(path.c_str(), 0600) : ::symlink("/dev/zero", path.c_str()), 0);
    const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, BANNER + c.console + " error\n");
    EXPECT_EQ(result.err, "tavrell: cannot read " + c.shown + ": it is " +
                              (c.fifo ? "a FIFO" : "a character device") +
                              ", not a regular file\n");
    std::filesystem::remove(path);
    dir.write(c.file, original);
  }
}

// Files linked into other folders, as a sysop links menus into the host's
// display folder or keeps the door list elsewhere: the links stay, the
// files they lead to are replaced there with their modes, and nothing is
// left beside either.
TEST_F(RealInstallation, LinkedFilesStayLinkedAndKeepTheirModes) {
  const auto init = runProgram(TAVRELL_EXE, {}, dir.path());
  ASSERT_EQ(init.exitStatus, 0) << init.err;
  std::filesystem::create_directories(dir.path() / "display");
  std::filesystem::create_directories(dir.path() / "kept");
  const struct {
    std::string link;
    std::string target;
    std::string linkText;
    mode_t mode;
  } links[] = {
      {"menus/DOORS.TXT", "display/doors.txt", "../display/doors.txt", 0640},
      {"menus/DOORS.RIP", "display/DOORS.RIP", (dir.path() / "display/DOORS.RIP").string(), 0604},
      {"data/tavrell.dat", "kept/tavrell.dat", "../kept/tavrell.dat", 0600},
  };
  for (const auto& l : links) {
    std::filesystem::rename(dir.path() / l.link, dir.path() / l.target);
    ASSERT_EQ(::chmod((dir.path() / l.target).c_str(), l.mode), 0);
    ASSERT_EQ(::symlink(l.linkText.c_str(), (dir.path() / l.link).c_str()), 0);
  }
  const std::vector<std::string> files = dir.listing();
  const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(doorThreeRecorded());
  for (const auto& l : links) {
    SCOPED_TRACE(l.link);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / l.link));
    EXPECT_EQ(std::filesystem::read_symlink(dir.path() / l.link).string(), l.linkText);
    struct stat info;
    ASSERT_EQ(::stat((dir.path() / l.target).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, l.mode);
  }
  EXPECT_NE(dir.read("display/doors.txt").find("JOHN Q CALLER"), std::string::npos);
  EXPECT_EQ(dir.listing(), files);
}

// A link planted in place of the lock file cannot make a run create or lock
// a file elsewhere.
TEST_F(RealInstallation, ALinkInPlaceOfTheLockFileIsRefused) {
  ASSERT_EQ(::symlink("../planted", (dir.path() / "data" / "tavrell.lck").c_str()), 0);
  const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "tavrell: cannot open the lock file DATA\\tavrell.lck (data/tavrell.lck): it is a "
            "symbolic link\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "planted"));
  EXPECT_EQ(dir.read("data/tavrell.dat"), doorList);
}
#endif

}  // namespace
}  // namespace tavrell
