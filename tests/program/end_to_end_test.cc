// Runs the built executable on a copy of the example installation.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "history_lines.h"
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
const std::string DOOR_LIST_SHOWN = "data/tavrell.dat (from DATA\\tavrell.dat)";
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

// The date and time lines of every minute that the program's clock may show
// from `from` until now, each reading rounded to the nearest second as the
// program rounds it.
std::vector<std::string> minutesSince(std::chrono::system_clock::time_point from) {
  using std::chrono::seconds;
  const auto rounded = [](std::chrono::system_clock::time_point at) {
    return std::chrono::floor<seconds>(at + std::chrono::milliseconds(500));
  };
  const auto last = rounded(std::chrono::system_clock::now());
  std::vector<std::string> minutes;
  for (auto at = rounded(from);; at += seconds(1)) {
    const std::time_t when = std::chrono::system_clock::to_time_t(at);
    char text[32];
    std::strftime(text, sizeof text, "%m-%d\r\n%H:%M", std::localtime(&when));
    if (minutes.empty() || minutes.back() != text) minutes.push_back(text);
    if (at >= last) break;
  }
  return minutes;
}

// The table a door list holds, read through a fake platform in Init mode.
std::vector<DoorEntry> doorsOf(const std::string& doorListBytes) {
  FakePlatform platform;
  platform.files["D\\tavrell.dat"] = doorListBytes;
  NodeConfig config;
  config.dataDir.dosPath = "D";
  return testing::keptTable(readDoorList(platform, config)).entries;
}

class EndToEnd : public ::testing::Test {
 protected:
  EndToEnd() {
    std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs",
                          dir.path(), std::filesystem::copy_options::recursive);
    doorList = dir.read("data/tavrell.dat");
    dropFile = dir.read("node1/door.sys");
  }

  // The two menus, and the example's ANSI and Synchronet copies of the text menu.
  void expectMenusFor(const std::string& doorListBytes) const {
    const auto expected = testing::expectedMenus(doorsOf(doorListBytes), true);
    EXPECT_EQ(dir.read("menus/DOORS.RIP"), expected.rip);
    EXPECT_EQ(dir.read("menus/DOORS.TXT"), expected.text);
    EXPECT_EQ(dir.read("menus/DOORS.ANS"),
              testing::expectedCopy(expected.text, testing::dialectTable(HostDialect::ANSI)));
    EXPECT_EQ(dir.read("menus/DOORS.MSG"),
              testing::expectedCopy(expected.text, testing::dialectTable(HostDialect::SYNCHRONET)));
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
            (std::vector<std::string>{"data/history.csv", "data/tavrell.dat", "data/tavrell.lck",
                                      "menus/.keep", "menus/DOORS.ANS", "menus/DOORS.MSG",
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

// The original DOOR.SYS layout has a Y/N flag in line 5, as many hosts
// write it: the caller is still line 10 and the graphics mode line 20, in
// every mode, with the console of any door run.
TEST_F(EndToEnd, ADoorSysWithAFlagInLine5IsReadInTheStandardLayoutInEveryMode) {
  struct Case {
    std::vector<std::string> arguments;
    bool notRip;
    bool limitSpeed;
  };
  const Case cases[] = {
      {{}, false, false},
      {{"*03"}, false, false},
      {{"*03", "/NR"}, true, false},
      {{"*03", "/BD"}, false, true},
      {{"*03", "/NR", "/BD"}, true, true},
  };
  for (const char* flag : {"N", "Y"}) {
    const std::string classic = replaced(dropFile, "\r\n1\r\n38400\r\nY\r\n",
                                         std::string("\r\n1\r\n") + flag + "\r\nY\r\n");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("line 5 ") + flag + ", " + std::to_string(c.arguments.size()) +
                   " arguments");
      dir.write("node1/door.sys", classic);
      dir.write("data/tavrell.dat", doorList);
      const bool init = c.arguments.empty();
      const bool rewritten = c.notRip || c.limitSpeed;
      const auto result = runProgram(TAVRELL_EXE, c.arguments, dir.path());
      EXPECT_EQ(
          result.out,
          consoleLines((init ? USAGE : "") + BANNER + ".." + (init ? "" : std::string(52, '.')) +
                       (c.notRip ? "Setting RIP to GR\n" : "") +
                       (rewritten ? std::string(52, '.') : "") + "." + "." + std::string(12, '.') +
                       "\n" + "Door Number  " + (init ? "0" : "3") + "  Updated\n" + COMPLETE));
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.exitStatus, 0);
      std::string drop = classic;
      if (c.limitSpeed) drop = replaced(drop, "\r\n38400\r\n8\r\n", "\r\n19200\r\n8\r\n");
      if (c.notRip) drop = replaced(drop, "\r\nRIP\r\n", "\r\nGR\r\n");
      EXPECT_EQ(dir.read("node1/door.sys"), drop);
      EXPECT_EQ(doorsOf(dir.read("data/tavrell.dat"))[2].lastUser,
                init ? "DAVE JONES" : "JOHN Q CALLER");
    }
  }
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

// Two outputs naming one file are found in the configuration, before the
// drop file or the door list is touched.
TEST_F(EndToEnd, TwoMenusNamingOneFileEndTheRunBeforeAnyFileChanges) {
  dir.write("menus/DOORS.RIP", "old rip\r\n");
  dir.write("trcfg.001", "DATA\r\nNODE1\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\nmenus/doors.rip\r\n");
  const auto result = runProgram(TAVRELL_EXE, {"*03", "/NR"}, dir.path());
  EXPECT_EQ(result.out, consoleLines(BANNER + " error\n"));
  EXPECT_EQ(result.err, consoleLines("tavrell: the text menu menus/doors.rip on line 4 of "
                                     "trcfg.001 names the same file as the RIP menu on line 3\n"));
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(dir.read("menus/DOORS.RIP"), "old rip\r\n");
  EXPECT_EQ(dir.read("data/tavrell.dat"), doorList);  // no use recorded
  EXPECT_EQ(dir.read("node1/door.sys"), dropFile);
  EXPECT_EQ(dir.listing(),
            (std::vector<std::string>{"data/history.csv", "data/tavrell.dat", "menus/.keep",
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

// A copy of the text menu is opened with the menus: one that cannot be
// written stops the run before any menu line, and nothing is replaced.
TEST_F(EndToEnd, ACopyThatCannotBeWrittenChangesNoMenuAndNoCopy) {
  const std::string menus =
      "DATA\r\nNODE1\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\nY\r\n"
      "ANSI=MENUS\\DOORS.ANS\r\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"in a missing folder", "SYNCHRONET=NOWHERE\\DOORS.MSG"},
      {"naming a folder", "SYNCHRONET=MENUS"},
      {"ending in a separator", "PCBOARD=MENUS\\"},
      {"a name too long", "MYSTIC=MENUS\\" + std::string(300, 'N')},
  };
  for (const char* name : {"DOORS.RIP", "DOORS.TXT", "DOORS.ANS", "DOORS.MSG"}) {
    dir.write(std::string("menus/") + name, std::string("old ") + name + "\r\n");
  }
  dir.write("data/tavrell.lck", "");
  const std::vector<std::string> files = dir.listing();
  for (const auto& [what, copy] : cases) {
    SCOPED_TRACE(what);
    dir.write("trcfg.001", menus + copy + "\r\n");
    const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
    EXPECT_EQ(result.err.find("tavrell: cannot create "), 0U) << result.err;
    EXPECT_NE(result.err.find(" copy of the text menu on line 7 of trcfg.001: "), std::string::npos)
        << result.err;
    EXPECT_EQ(result.exitStatus, 1);
    // The drop file's dots, the door list's two, and no menu dot.
    EXPECT_EQ(result.out, consoleLines(BANNER + ".." + std::string(52, '.') + ".." + " error\n"));
    for (const char* name : {"DOORS.RIP", "DOORS.TXT", "DOORS.ANS", "DOORS.MSG"}) {
      EXPECT_EQ(dir.read(std::string("menus/") + name), std::string("old ") + name + "\r\n");
    }
    EXPECT_EQ(dir.read("data/tavrell.dat"), doorList);  // no use recorded
    EXPECT_EQ(dir.listing(), files);
  }
}

TEST_F(EndToEnd, MissingConfigurationEndsThroughTheErrorExit) {
  const auto result = runProgram(TAVRELL_EXE, {"*07", "#4"}, dir.path());
  EXPECT_EQ(result.out, consoleLines(BANNER + " error\n"));
  EXPECT_EQ(result.err, consoleLines("tavrell: cannot open trcfg.004 for reading, the "
                                     "configuration of node 4 in the current folder " +
                                     dir.path().string() +
                                     " (#nn chooses the node): No such file or directory\n"));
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
                            "node 1 in the current folder " +
                            (dir.path() / "node1").string() +
                            " (#nn chooses the node): No such file or directory\n");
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
                                               "MENUS\\DOORS.TXT\r\nY\r\nANSI=MENUS\\DOORS.ANS\r\n"
                                               "SYNCHRONET=MENUS\\DOORS.MSG\r\n");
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
  // The nodes appended in turn: each count once, in order.
  const testing::HistoryLines history = testing::historyLines(dir.read("data/history.csv"));
  EXPECT_TRUE(history.headerRight);
  const std::vector<int> doorOne = testing::usesOfDoor(history, 1);
  ASSERT_FALSE(doorOne.empty());
  EXPECT_EQ(doorOne, testing::countsFrom(doorOne.front(), 1432 + NODES * RUNS));
  EXPECT_EQ(history.unterminated, "");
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

  // The door list is the old one or the one with this run's use, and the
  // menus are replaced first: each shows the door list as it stands, or, when
  // the run was killed between the renames, the use about to be recorded, at
  // a time between the killed run's start and now; never an older state than
  // the door list.
  void expectWholeFiles(std::chrono::system_clock::time_point killedRunStarted) {
    const std::string list = dir.read("data/tavrell.dat");
    std::vector<DoorEntry> doors;
    ASSERT_NO_THROW(doors = doorsOf(list)) << list;
    ASSERT_EQ(doors.size(), 12U);
    const int count = doors[2].useCount;
    EXPECT_TRUE(count == uses || count == uses + 1) << count << " after " << uses;
    std::vector<testing::ExpectedMenus> allowed{testing::expectedMenus(doors, true)};
    if (count == uses) {
      for (const std::string& when : minutesSince(killedRunStarted)) {
        std::vector<DoorEntry> ahead = doors;
        ahead[2].lastUser = "JOHN Q CALLER";
        ahead[2].useCount = static_cast<std::int16_t>(count + 1);
        ahead[2].lastDate = testing::keptText(when.substr(0, 5));
        ahead[2].lastTime = testing::keptText(when.substr(7, 5));
        allowed.push_back(testing::expectedMenus(ahead, true));
      }
    }
    const std::string rip = dir.read("menus/DOORS.RIP");
    const std::string text = dir.read("menus/DOORS.TXT");
    // A kill between the two menu renames leaves one menu ahead of the other.
    EXPECT_TRUE(std::any_of(allowed.begin(), allowed.end(),
                            [&](const auto& menus) { return rip == menus.rip; }))
        << "door 3 used " << count << " times; RIP menu:\n"
        << rip;
    EXPECT_TRUE(std::any_of(allowed.begin(), allowed.end(),
                            [&](const auto& menus) { return text == menus.text; }))
        << "door 3 used " << count << " times; text menu:\n"
        << text;
    for (const auto& [name, dialect] : {std::pair{"menus/DOORS.ANS", HostDialect::ANSI},
                                        std::pair{"menus/DOORS.MSG", HostDialect::SYNCHRONET}}) {
      const std::string copy = dir.read(name);
      const auto& table = testing::dialectTable(dialect);
      EXPECT_TRUE(std::any_of(
          allowed.begin(), allowed.end(),
          [&](const auto& menus) { return copy == testing::expectedCopy(menus.text, table); }))
          << name << ":\n"
          << copy;
    }
    const std::string drop = dir.read("node1/door.sys");
    EXPECT_TRUE(drop == dropFile || drop == converted) << drop;
    // The history has every use the door list has, and at most the line of
    // one more, without its line end: the next run settles that. A kill just
    // after the door list's replacement leaves its use's line unended.
    const testing::HistoryLines history = testing::historyLines(dir.read("data/history.csv"));
    EXPECT_TRUE(history.headerRight);
    const std::vector<int> doorThree = testing::usesOfDoor(history, 3);
    const bool cutAfterCommit = doorThree == testing::countsFrom(firstUse, count - 1) &&
                                history.unterminated.ends_with("," + std::to_string(count));
    EXPECT_TRUE(doorThree == testing::countsFrom(firstUse, count) || cutAfterCommit)
        << "door 3 used " << count << " times; history:\n"
        << dir.read("data/history.csv");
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
    // Each use once, in order, every line ended: nothing of a killed run's
    // line is left, and nothing of a use it recorded is lost.
    const testing::HistoryLines history = testing::historyLines(dir.read("data/history.csv"));
    EXPECT_TRUE(history.headerRight);
    EXPECT_EQ(testing::usesOfDoor(history, 3), testing::countsFrom(firstUse, uses));
    EXPECT_EQ(history.unterminated, "");
    EXPECT_EQ(dir.listing(),
              (std::vector<std::string>{"data/history.csv", "data/tavrell.dat", "data/tavrell.lck",
                                        "menus/.keep", "menus/DOORS.ANS", "menus/DOORS.MSG",
                                        "menus/DOORS.RIP", "menus/DOORS.TXT", "node1/door.sys",
                                        "trcfg.001"}));
  }

  // The count of the example history's first use of door 3.
  const int firstUse =
      testing::usesOfDoor(testing::historyLines(dir.read("data/history.csv")), 3).at(0);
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
    const auto started = std::chrono::system_clock::now();
    testing::RunningProgram running(TAVRELL_EXE, args(), dir.path());
    std::this_thread::sleep_for(runTime * point / POINTS);
    running.kill();
    running.finish();
    expectWholeFiles(started);
    goodRun();
  }
}

#ifndef _WIN32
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
    const auto started = std::chrono::system_clock::now();
    // The write that would pass the limit ends the run, wherever in its writing.
    testing::runWithFileSizeLimit(TAVRELL_EXE, {"*03", "/NR", "/BD"}, dir.path(), limit,
                                  testing::PastTheLimit::RUN_ENDS);
    expectWholeFiles(started);
    goodRun();
  }
  // The history, the largest file, stopped at every few bytes of its line,
  // the line end included: a line cut short goes with the next run.
  const std::size_t lineBytes =
      testing::historyLines(dir.read("data/history.csv")).lines.back().size() + 2;
  for (std::size_t more = 0; more <= lineBytes; more += 5) {
    SCOPED_TRACE("the history limited to " + std::to_string(more) + " more bytes");
    beforeKilledRun();
    const auto started = std::chrono::system_clock::now();
    testing::runWithFileSizeLimit(
        TAVRELL_EXE, {"*03", "/NR", "/BD"}, dir.path(),
        std::filesystem::file_size(dir.path() / "data/history.csv") + more,
        testing::PastTheLimit::RUN_ENDS);
    expectWholeFiles(started);
    goodRun();
  }
}
#endif

}  // namespace
}  // namespace tavrell
