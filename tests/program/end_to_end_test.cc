// Runs the built executable on a copy of the example installation.

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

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
  config.dataDir = "D";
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
                                     " for reading: No such file or directory\n"));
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

TEST_F(EndToEnd, MissingConfigurationEndsThroughTheErrorExit) {
  const auto result = runProgram(TAVRELL_EXE, {"*07", "#4"}, dir.path());
  EXPECT_EQ(result.out, consoleLines(BANNER + " error\n"));
  EXPECT_EQ(result.err, consoleLines("tavrell: cannot open trcfg.004 for reading: No such file "
                                     "or directory\n"));
  EXPECT_EQ(result.exitStatus, 1);
}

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

}  // namespace
}  // namespace tavrell
