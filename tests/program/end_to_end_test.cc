// Runs the built executable on a copy of the example installation.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "console_texts.h"
#include "expected_menus.h"
#include "fake_platform.h"
#include "records/door_list.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::BANNER;
using testing::COMPLETE;
using testing::USAGE;

using testing::consoleLines;
using testing::RunningProgram;
using testing::runProgram;
using testing::ScratchDir;

#ifdef _WIN32
const std::string DOOR_LIST_SHOWN = "DATA\\tavrell.dat";
#else
const std::string DOOR_LIST_SHOWN = "DATA\\tavrell.dat (data/tavrell.dat)";
#endif

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The date and time lines of the minute `ahead` seconds from now.
std::string minuteFromNow(int ahead) {
  const std::time_t now = std::time(nullptr) + ahead;
  char text[32];
  std::strftime(text, sizeof text, "%m-%d\r\n%H:%M", std::localtime(&now));
  return text;
}

// The table a door list holds, read through a fake platform in Init mode.
std::vector<DoorEntry> doorsOf(const std::string& doorListBytes) {
  FakePlatform platform;
  platform.files["D\\tavrell.dat"] = doorListBytes;
  NodeConfig config;
  config.dataDir.dosPath = "D";
  return loadAndRecord(platform, config, RunOptions{}, DropFile{}).entries;
}

class EndToEnd : public ::testing::Test {
 protected:
  EndToEnd() {
    std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs",
                          dir.path(), std::filesystem::copy_options::recursive);
    doorList = dir.read("data/tavrell.dat");
    dropFile = dir.read("node1/door.sys");
  }

  void expectMenusFor(const std::string& doorListBytes) const {
    const auto expected = testing::expectedMenus(doorsOf(doorListBytes), true);
    EXPECT_EQ(dir.read("menus/DOORS.RIP"), expected.rip);
    EXPECT_EQ(dir.read("menus/DOORS.TXT"), expected.text);
  }

  ScratchDir dir;
  std::string doorList;
  std::string dropFile;
};

TEST_F(EndToEnd, InitModeRebuildsTheMenusAndChangesNothingElse) {
  const auto result = runProgram(TAVRELL_EXE, {}, dir.path());
  EXPECT_EQ(result.out, consoleLines(USAGE + BANNER + ".." + "." + "." + std::string(12, '.') +
                                     "\n" + "Door Number  0  Updated\n" + COMPLETE));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.read("data/tavrell.dat"), doorList);
  EXPECT_EQ(dir.read("node1/door.sys"), dropFile);
  expectMenusFor(doorList);
  EXPECT_EQ(dir.listing(),
            (std::vector<std::string>{"data/tavrell.dat", "data/tavrell.lck", "menus/.keep",
                                      "menus/DOORS.RIP", "menus/DOORS.TXT", "node1/door.sys",
                                      "trcfg.001"}));
}

TEST_F(EndToEnd, ADoorRunRecordsTheUseConvertsTheDropFileAndRebuildsTheMenus) {
  // The program rounds its one reading to the nearest second, so it lies
  // between the whole second before the run and the one after it.
  const std::string before = minuteFromNow(0);
  const auto result = runProgram(TAVRELL_EXE, {"*03", "/nr", "/BD"}, dir.path());
  const std::string after = minuteFromNow(1);

  EXPECT_EQ(result.out, consoleLines(BANNER + ".." + std::string(52, '.') + "Setting RIP to GR\n" +
                                     std::string(52, '.') + "." + "." + std::string(12, '.') +
                                     "\n" + "Door Number  3  Updated\n" + COMPLETE));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.read("node1/door.sys"),
            replaced(replaced(dropFile, "\r\n38400\r\n8\r\n", "\r\n19200\r\n8\r\n"), "\r\nRIP\r\n",
                     "\r\nGR\r\n"));

  const std::string old = "DAVE JONES\r\n 412 \r\nYes\r\n12-04\r\n19:45";
  const std::string recorded = dir.read("data/tavrell.dat");
  const std::string expected =
      replaced(doorList, old, "JOHN Q CALLER\r\n 413 \r\nYes\r\n" + before);
  if (recorded != expected) {
    EXPECT_EQ(recorded, replaced(doorList, old, "JOHN Q CALLER\r\n 413 \r\nYes\r\n" + after));
  }
  expectMenusFor(recorded);
}

TEST_F(EndToEnd, AMissingDoorListEndsThroughTheErrorExit) {
  std::filesystem::remove(dir.path() / "data" / "tavrell.dat");
  const auto result = runProgram(TAVRELL_EXE, {"*07", "/NR"}, dir.path());
  EXPECT_EQ(result.out, consoleLines(BANNER + ".." + std::string(52, '.') + "Setting RIP to GR\n" +
                                     std::string(52, '.') + " error\n"));
  EXPECT_EQ(result.err, consoleLines("tavrell: cannot open " + DOOR_LIST_SHOWN +
                                     " for reading, the door list in the data folder on line 1 of "
                                     "trcfg.001: No such file or directory\n"));
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_FALSE(dir.exists("menus/DOORS.RIP"));
  EXPECT_FALSE(dir.exists("menus/DOORS.TXT"));
}

TEST_F(EndToEnd, AFailedMenuWriteLeavesTheOldMenuAndNoTemporaryFile) {
  dir.write("menus/DOORS.RIP", "old rip\r\n");
  dir.write("trcfg.001", "DATA\r\nNODE1\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\nmenus\\doors.rip\r\n");
  const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
  EXPECT_EQ(result.out, consoleLines(BANNER + ".." + std::string(52, '.') + ".." + " error\n"));
  EXPECT_NE(result.err.find("already open for writing"), std::string::npos) << result.err;
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(dir.read("menus/DOORS.RIP"), "old rip\r\n");
  // The door list was written back before the menus were begun.
  EXPECT_EQ(dir.read("data/tavrell.dat").find("DAVE JONES"), std::string::npos);
  EXPECT_EQ(dir.listing(),
            (std::vector<std::string>{"data/tavrell.dat", "data/tavrell.lck", "menus/.keep",
                                      "menus/DOORS.RIP", "node1/door.sys", "trcfg.001"}));
}

// Both menus are opened before the first menu line: a path that cannot be
// written ends the run before any menu dot, and neither old menu changes.
TEST_F(EndToEnd, AMenuPathThatCannotBeWrittenChangesNeitherMenu) {
  struct Case {
    const char* what;
    std::string ripPath;
    std::string textPath;
  };
  const std::string fine = "MENUS\\DOORS.RIP";
  const std::vector<Case> cases = {
      {"text menu in a missing folder", fine, "NOWHERE\\DOORS.TXT"},
      {"text menu path names a folder", fine, "MENUS"},
      {"text menu path empty", fine, ""},
      {"text menu path ends in a separator", fine, "MENUS\\"},
      {"text menu name too long", fine, "MENUS\\" + std::string(300, 'N')},
      {"RIP menu in a missing folder", "NOWHERE\\DOORS.RIP", "MENUS\\DOORS.TXT"},
  };
  dir.write("menus/DOORS.RIP", "old rip\r\n");
  dir.write("menus/DOORS.TXT", "old text\r\n");
  dir.write("data/tavrell.lck", "");
  const std::vector<std::string> files = dir.listing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("trcfg.001",
              "DATA\r\nNODE1\\DOOR.SYS\r\n" + c.ripPath + "\r\n" + c.textPath + "\r\n");
    const auto result = runProgram(TAVRELL_EXE, {}, dir.path());
    EXPECT_EQ(result.out, consoleLines(USAGE + BANNER + ".." + "." + "." + " error\n"));
    EXPECT_EQ(result.err.find("tavrell: cannot create "), 0U) << result.err;
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(dir.read("menus/DOORS.RIP"), "old rip\r\n");
    EXPECT_EQ(dir.read("menus/DOORS.TXT"), "old text\r\n");
    EXPECT_EQ(dir.listing(), files);
  }
}

TEST_F(EndToEnd, MissingConfigurationEndsThroughTheErrorExit) {
  const auto result = runProgram(TAVRELL_EXE, {"*07", "#4"}, dir.path());
  EXPECT_EQ(result.out, consoleLines(BANNER + " error\n"));
  EXPECT_EQ(result.err, consoleLines("tavrell: cannot open trcfg.004 for reading, the "
                                     "configuration of node 4 in the current folder (#nn chooses "
                                     "the node): No such file or directory\n"));
  EXPECT_EQ(result.exitStatus, 1);
}

#ifndef _WIN32
// The console is written out in one piece, but before the diagnostic: with
// both streams in one file, " error" still stands between the dots and it.
TEST_F(EndToEnd, TheConsoleComesBeforeTheDiagnosticInOneStream) {
  const auto result = runProgram("/bin/sh", {"-c", "exec \"$0\" \"$@\" 2>&1", TAVRELL_EXE, "*07"},
                                 dir.path() / "node1");
  EXPECT_EQ(result.out, BANNER + " error\n" +
                            "tavrell: cannot open trcfg.001 for reading, the configuration of "
                            "node 1 in the current folder (#nn chooses the node): No such file "
                            "or directory\n");
  EXPECT_EQ(result.exitStatus, 1);
}
#endif

TEST_F(EndToEnd, RunsOfManyNodesAtOnceLoseNoUse) {
  constexpr int NODES = 8;
  constexpr int RUNS = 25;
  for (int node = 1; node <= NODES; ++node) {
    const std::string n = std::to_string(node);
    dir.write(std::string("trcfg.00") + n, std::string("DATA\r\nNODE") + n +
                                               "\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\n"
                                               "MENUS\\DOORS.TXT\r\nY\r\n");
    dir.write(std::string("node") + n + "/door.sys", dropFile);
  }
  // Each round starts one run on every node at once.
  int failures = 0;
  for (int run = 0; run < RUNS; ++run) {
    std::vector<std::unique_ptr<RunningProgram>> running;
    for (int node = 1; node <= NODES; ++node) {
      running.push_back(std::make_unique<RunningProgram>(
          TAVRELL_EXE, std::vector<std::string>{"*01", std::string("#") + std::to_string(node)},
          dir.path()));
    }
    for (auto& program : running) {
      const auto result = program->finish();
      if (result.exitStatus != 0) {
        ++failures;
        ADD_FAILURE() << result.err;
      }
    }
  }
  EXPECT_EQ(failures, 0);
  const std::vector<DoorEntry> doors = doorsOf(dir.read("data/tavrell.dat"));
  ASSERT_EQ(doors.size(), 12U);
  EXPECT_EQ(doors[0].useCount, 1432 + NODES * RUNS);
  expectMenusFor(dir.read("data/tavrell.dat"));
}

// Runs killed at many points of their writing: every file stays whole, the
// old one or a complete new one, and the next good run leaves nothing of the
// killed run behind.
class KilledRuns : public EndToEnd {
 protected:
  KilledRuns()
      : converted(replaced(replaced(dropFile, "\r\n38400\r\n8\r\n", "\r\n19200\r\n8\r\n"),
                           "\r\nRIP\r\n", "\r\nGR\r\n")) {
    goodRun();
  }

  static std::vector<std::string> args() { return {"*03", "/NR", "/BD"}; }

  // Gives the next run a drop file to convert again.
  void beforeKilledRun() const { dir.write("node1/door.sys", dropFile); }

  void expectWholeFiles() {
    const std::string list = dir.read("data/tavrell.dat");
    std::vector<DoorEntry> doors;
    ASSERT_NO_THROW(doors = doorsOf(list)) << list;
    ASSERT_EQ(doors.size(), 12U);
    const int count = doors[2].useCount;
    EXPECT_TRUE(count == uses || count == uses + 1) << count << " after " << uses;
    const auto before = testing::expectedMenus(doorsOf(lastList), true);
    const auto after = testing::expectedMenus(doors, true);
    const std::string rip = dir.read("menus/DOORS.RIP");
    const std::string text = dir.read("menus/DOORS.TXT");
    EXPECT_TRUE(rip == before.rip || rip == after.rip) << rip;
    EXPECT_TRUE(text == before.text || text == after.text) << text;
    const std::string drop = dir.read("node1/door.sys");
    EXPECT_TRUE(drop == dropFile || drop == converted) << drop;
    uses = count;
    lastList = list;
  }

  void goodRun() {
    const auto result = runProgram(TAVRELL_EXE, args(), dir.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    ++uses;
    lastList = dir.read("data/tavrell.dat");
    EXPECT_EQ(doorsOf(lastList)[2].useCount, uses);
    expectMenusFor(lastList);
    EXPECT_EQ(dir.read("node1/door.sys"), converted);
    EXPECT_EQ(dir.listing(),
              (std::vector<std::string>{"data/tavrell.dat", "data/tavrell.lck", "menus/.keep",
                                        "menus/DOORS.RIP", "menus/DOORS.TXT", "node1/door.sys",
                                        "trcfg.001"}));
  }

  std::string converted;
  std::string lastList;
  int uses = 412;
};

TEST_F(KilledRuns, KilledAtAnyMomentLeaveWholeFiles) {
  const auto start = std::chrono::steady_clock::now();
  goodRun();
  const auto runTime = std::chrono::steady_clock::now() - start;
  constexpr int POINTS = 40;
  for (int point = 0; point <= POINTS; ++point) {
    SCOPED_TRACE("killed after " + std::to_string(point) + "/" + std::to_string(POINTS) +
                 " of a run's time");
    beforeKilledRun();
    testing::RunningProgram running(TAVRELL_EXE, args(), dir.path());
    std::this_thread::sleep_for(runTime * point / POINTS);
    running.kill();
    running.finish();
    expectWholeFiles();
    goodRun();
  }
}

#ifndef _WIN32
// Runs the program with no file allowed past `limit` bytes: the write that
// would pass it ends the run with SIGXFSZ, wherever in its writing that is.
void runWithFileSizeLimit(const std::filesystem::path& directory, rlim_t limit) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit size{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &size);
    ::execl(TAVRELL_EXE, TAVRELL_EXE, "*03", "/NR", "/BD", nullptr);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
}

TEST_F(KilledRuns, StoppedByAFileSizeLimitAtManySizesLeaveWholeFiles) {
  std::vector<rlim_t> limits;
  std::uintmax_t largest = 0;
  for (const char* name :
       {"data/tavrell.dat", "node1/door.sys", "menus/DOORS.RIP", "menus/DOORS.TXT"}) {
    const std::uintmax_t size = std::filesystem::file_size(dir.path() / name);
    limits.insert(limits.end(), {size - 1, size, size + 1});
    largest = std::max(largest, size);
  }
  for (rlim_t limit = 0; limit <= largest; limit += 97) limits.push_back(limit);
  for (const rlim_t limit : limits) {
    SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
    beforeKilledRun();
    runWithFileSizeLimit(dir.path(), limit);
    expectWholeFiles();
    goodRun();
  }
}
#endif

}  // namespace
}  // namespace tavrell
