// A real installation's awkward cases, run with the built executable on a
// copy of the example installation: a console nobody reads, leftovers of a
// crash, files that are not plain files or far too large, links into other
// folders, nodes that run as different users, hostile caller names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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
const std::string DOOR_LIST_SHOWN = "data/tavrell.dat (from DATA\\tavrell.dat)";
#endif
const std::string DOOR_LIST_ORIGIN = ", the door list in the data folder on line 1 of trcfg.001";
std::string configDescribed(const ScratchDir& dir) {
  return "trcfg.001, the configuration of node 1 in the current folder " + dir.path().string() +
         " (#nn chooses the node)";
}
const std::string DROP_ORIGIN = ", the drop file on line 2 of trcfg.001";

std::string replacedFirst(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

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
  EXPECT_EQ(failed.err, consoleLines("tavrell: cannot open " + DOOR_LIST_SHOWN + " for reading" +
                                     DOOR_LIST_ORIGIN + ": No such file or directory\n"));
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

// A host that lets markup into a caller's name: the name is recorded
// without the blanks its first and last bytes became, so the next run
// reads and writes the same row.
TEST_F(RealInstallation, ANameWithMarkupAtItsEndsStaysTheSameFromRunToRun) {
  dir.write("node1/door.sys", replacedFirst(dropFile, "JOHN Q CALLER", "@JOHN Q CALLER|\x07"));
  const auto door = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
  ASSERT_EQ(door.exitStatus, 0) << door.err;
  const std::string recorded = dir.read("data/tavrell.dat");
  EXPECT_TRUE(doorThreeRecorded()) << recorded;
  const auto init = runProgram(TAVRELL_EXE, {}, dir.path());
  ASSERT_EQ(init.exitStatus, 0) << init.err;
  EXPECT_EQ(dir.read("data/tavrell.dat"), recorded);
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
  const std::string drop = "node1/door.sys (from NODE1\\DOOR.SYS)";
#endif
  const Case cases[] = {
      {"trcfg.001", configDescribed(dir), 64 * 1024, ""},
      {"node1/door.sys", drop + DROP_ORIGIN, 64 * 1024, ".."},
      {"data/tavrell.dat", DOOR_LIST_SHOWN + DOOR_LIST_ORIGIN, 256 * 1024,
       ".." + std::string(52, '.')},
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
  EXPECT_EQ(result.err, consoleLines("tavrell: cannot read NUL" + DROP_ORIGIN +
                                     ": it is a device, not a regular file\n"));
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
      {"trcfg.001", configDescribed(dir), true, ""},
      {"node1/door.sys", "node1/door.sys (from NODE1\\DOOR.SYS)" + DROP_ORIGIN, true, ".."},
      {"node1/door.sys", "node1/door.sys (from NODE1\\DOOR.SYS)" + DROP_ORIGIN, false, ".."},
      {"data/tavrell.dat", DOOR_LIST_SHOWN + DOOR_LIST_ORIGIN, true, ".." + std::string(52, '.')},
      {"data/tavrell.dat", DOOR_LIST_SHOWN + DOOR_LIST_ORIGIN, false, ".." + std::string(52, '.')},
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
  EXPECT_EQ(
      result.err,
      "tavrell: cannot open the lock file data/tavrell.lck (from DATA\\tavrell.lck) in the data "
      "folder DATA on line 1 of trcfg.001: it is a symbolic link\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "planted"));
  EXPECT_EQ(dir.read("data/tavrell.dat"), doorList);
}

// The first folder on the way to `path` that other users may not pass, or
// the empty text.
std::string closedFolderOnTheWay(const std::filesystem::path& path) {
  for (std::filesystem::path folder = path.parent_path();; folder = folder.parent_path()) {
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) {
      return folder.string();
    }
    if (folder == folder.root_path() || folder.empty()) return "";
  }
}

// Two system users who share one group, made for the test and removed after
// it; needs root. They run a copy of the program in a folder of its own,
// since the checkout may stand where only root may enter.
class TwoUsers : public RealInstallation {
 protected:
  TwoUsers() : prefix("tvr" + std::to_string(::getpid())) {
    if (::geteuid() != 0) {
      cannot = "needs root to make the two users";
      return;
    }
    program = (programFolder.path() / "tavrell").string();
    std::filesystem::copy_file(TAVRELL_EXE, program);
    ::chmod(programFolder.path().c_str(), 0755);
    ::chmod(program.c_str(), 0755);
    for (const std::filesystem::path& path : {dir.path(), std::filesystem::path(program)}) {
      const std::string closed = closedFolderOnTheWay(path);
      if (!closed.empty()) {
        cannot = "other users cannot enter " + closed + ", which holds " + path.string() +
                 "; give TMPDIR a folder that they may enter";
        return;
      }
    }
    const std::string group = prefix + "g";
    const int status = std::system(
        ("groupadd " + group + " && useradd -M -U -s /usr/sbin/nologin -G " + group + " " + prefix +
         "a && useradd -M -U -s /usr/sbin/nologin -G " + group + " " + prefix + "b")
            .c_str());
    const ::group* shared = ::getgrnam(group.c_str());
    if (status != 0 || shared == nullptr) {
      cannot = "this machine cannot make users and groups (groupadd and useradd: status " +
               std::to_string(status) + ")";
      return;
    }
    gid = shared->gr_gid;
    for (const char* user : {"a", "b"}) {
      const ::passwd* entry = ::getpwnam((prefix + user).c_str());
      if (entry == nullptr) {
        cannot = "user " + prefix + user + " was made but cannot be found";
        return;
      }
      users.push_back(*entry);
    }
  }
  ~TwoUsers() override {
    if (::geteuid() != 0) return;
    (void)!std::system(("userdel " + prefix + "a 2>/dev/null; userdel " + prefix +
                        "b 2>/dev/null; groupdel " + prefix + "g 2>/dev/null")
                           .c_str());
  }

  // Runs the program as `user`, with the shared group as its only extra one.
  testing::ProcessResult runAs(const ::passwd& user, const std::vector<std::string>& arguments) {
    int err[2];
    if (::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(err[1], 2);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      const gid_t groups[] = {gid};
      if (::setgroups(1, groups) != 0 || ::setgid(user.pw_gid) != 0 || ::setuid(user.pw_uid) != 0 ||
          ::chdir(dir.path().c_str()) != 0) {
        ::_exit(126);
      }
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(err[1]);
    testing::ProcessResult result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(err[0], buffer, sizeof buffer)) > 0;) {
      result.err.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
  }

  // Every file and folder below the installation that is not in the shared
  // group with the mode the sysop gave it: `folderMode` for folders, 0660
  // for files.
  std::vector<std::string> strays() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      struct stat info;
      if (::lstat(entry.path().c_str(), &info) != 0) continue;
      const mode_t wanted = S_ISDIR(info.st_mode) ? folderMode : 0660;
      if (info.st_gid != gid || (info.st_mode & 07777) != wanted) {
        found.push_back(std::filesystem::relative(entry.path(), dir.path()).string());
      }
    }
    return found;
  }

  // The example installation set up for the two nodes, each folder
  // `folderMode`, each file 0660, all in the shared group; the lock file is
  // left for the first run to make.
  void shareInstallation() {
    const auto init = runProgram(TAVRELL_EXE, {}, dir.path());
    ASSERT_EQ(init.exitStatus, 0) << init.err;
    std::filesystem::remove(dir.path() / "data" / "tavrell.lck");
    dir.write("trcfg.002", replacedFirst(dir.read("trcfg.001"), "NODE1", "NODE2"));
    dir.write("node2/door.sys", dropFile);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      ASSERT_EQ(::chown(entry.path().c_str(), 0, gid), 0);
      ::chmod(entry.path().c_str(), entry.is_directory() ? folderMode : 0660);
    }
    ASSERT_EQ(::chown(dir.path().c_str(), 0, gid), 0);
    ::chmod(dir.path().c_str(), folderMode);
    ASSERT_EQ(strays(), std::vector<std::string>{});
  }

  // Both nodes in turn, each run as its own user: every run succeeds and
  // leaves every file as the sysop set it up.
  void takeTurns() {
    constexpr int TURNS = 3;
    for (int turn = 0; turn < TURNS; ++turn) {
      for (std::size_t node = 1; node <= 2; ++node) {
        SCOPED_TRACE("turn " + std::to_string(turn) + ", node " + std::to_string(node));
        std::string nodeNumber = "#";  // built apart: GCC 12 warns wrongly on "#" + text
        nodeNumber += std::to_string(node);
        const auto result = runAs(users[node - 1], {"*03", nodeNumber});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(strays(), std::vector<std::string>{});
      }
    }
    std::string recorded = "JOHN Q CALLER\r\n ";
    recorded += std::to_string(412 + 2 * TURNS);
    EXPECT_NE(dir.read("data/tavrell.dat").find(recorded), std::string::npos);
    EXPECT_TRUE(dir.exists("data/tavrell.lck"));
  }

  mode_t folderMode = 02770;
  std::string prefix;
  ScratchDir programFolder;
  std::string program;  // the copy the users run
  std::string cannot;   // why the test cannot run here, or empty
  gid_t gid = 0;
  std::vector< ::passwd> users;
};

// Two nodes run as two users of one group, in setgid folders with files
// 0660: every run succeeds, and every file stays 0660 in that group, the
// lock file that the first run makes included.
TEST_F(TwoUsers, NodesOfTwoUsersOfOneGroupTakeTurns) {
  if (!cannot.empty()) GTEST_SKIP() << cannot;
  shareInstallation();
  takeTurns();
}

// Without setgid folders a new file would take its maker's own group: the
// run gives each replaced file, and the lock file it makes, the group of the
// file before it.
TEST_F(TwoUsers, WithoutSetgidFoldersTheFilesKeepTheirGroup) {
  if (!cannot.empty()) GTEST_SKIP() << cannot;
  folderMode = 0770;
  shareInstallation();
  takeTurns();
}
#endif

}  // namespace
}  // namespace tavrell
