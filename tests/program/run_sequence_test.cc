#include "program/run_sequence.h"

#include <gtest/gtest.h>

#include <set>

#include "base/run_failure.h"
#include "console_texts.h"
#include "fake_platform.h"

namespace tavrell {
namespace {

using testing::BANNER;
using testing::COMPLETE;
using testing::HELP;
using testing::USAGE;

TEST(RunSequence, MissingNodeConfigurationFailsAfterTheBanner) {
  FakePlatform platform;
  EXPECT_THROW(runTavrell(platform, "*07"), RunFailure);
  EXPECT_EQ(platform.consoleText, BANNER);
  EXPECT_TRUE(platform.files.empty());
}

TEST(RunSequence, BlankTailShowsTheUsageFirst) {
  FakePlatform platform;
  EXPECT_THROW(runTavrell(platform, "   "), RunFailure);
  EXPECT_EQ(platform.consoleText, USAGE + BANNER);
}

TEST(RunSequence, NodeNumberChoosesTheConfigurationFile) {
  FakePlatform platform;
  EXPECT_EQ(testing::failureOf([&] { runTavrell(platform, "*07 #12"); }),
            "cannot open trcfg.012 for reading, the configuration of node 12 in the current "
            "folder (#nn chooses the node): No such file or directory");
}

class WholeRun : public ::testing::Test {
 protected:
  WholeRun() {
    platform.files["trcfg.001"] = "DATA\r\nDOOR.SYS\r\nM.RIP\r\nM.TXT\r\n";
    platform.files["DOOR.SYS"] = "COM1:\r\n2400\r\n";
    platform.files["DATA\\tavrell.dat"] = "Chess\r\nU\r\n 1 \r\nYes\r\n\r\n\r\n";
  }

  FakePlatform platform;
};

TEST_F(WholeRun, InitModeLeavesTheDropFileAloneAndRebuildsTheMenus) {
  runTavrell(platform, "");
  EXPECT_EQ(platform.consoleText,
            USAGE + BANNER + "..." + "." + "." + "\nDoor Number  0  Updated\n" + COMPLETE);
  EXPECT_EQ(platform.files.size(), 5U);
  EXPECT_EQ(platform.files["DATA\\tavrell.dat"], "Chess\r\nU\r\n 1 \r\nYes\r\n\r\n\r\n");
  EXPECT_TRUE(platform.locksHeld.empty());
}

// With HISTORY=OFF a door run writes no history at all, and touches no
// other file in its place.
TEST_F(WholeRun, TheDoorListIsReplacedLastAfterTheMenusFolder) {
  struct Case {
    std::string options;  // after the four paths of the configuration
    std::vector<std::string> events;
    std::set<std::string> files;
  };
  const std::set<std::string> given = {"trcfg.001", "DOOR.SYS", "DATA\\tavrell.dat"};
  std::set<std::string> withMenus = given;
  withMenus.insert({"M.RIP", "M.TXT"});
  std::set<std::string> withHistory = withMenus;
  withHistory.insert("DATA\\history.csv");
  const Case cases[] = {
      {"",
       {"append DATA\\history.csv", "sync DATA\\history.csv", "replace M.RIP", "replace M.TXT",
        "flush ", "replace DATA\\tavrell.dat", "append DATA\\history.csv", "flush DATA\\"},
       withHistory},
      {"HISTORY=OFF\r\n",
       {"replace M.RIP", "replace M.TXT", "flush ", "replace DATA\\tavrell.dat", "flush DATA\\"},
       withMenus},
  };
  const std::string trcfg = platform.files["trcfg.001"];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    FakePlatform fresh;
    fresh.files = platform.files;
    fresh.files["trcfg.001"] = trcfg + c.options;
    runTavrell(fresh, "*01");
    EXPECT_EQ(fresh.events, c.events);
    std::set<std::string> names;
    for (const auto& [name, bytes] : fresh.files) names.insert(name);
    EXPECT_EQ(names, c.files);
    EXPECT_EQ(fresh.files["DATA\\tavrell.dat"], "Chess\r\n\r\n 2 \r\nYes\r\n12-06\r\n14:05\r\n");
  }
}

TEST_F(WholeRun, ADoorListThatCannotBeReplacedRecordsNoUse) {
  const std::string doorList = platform.files["DATA\\tavrell.dat"];
  platform.replaceFails.insert("DATA\\tavrell.dat");
  EXPECT_EQ(testing::failureOf([&] { runTavrell(platform, "*01"); }),
            "cannot replace DATA\\tavrell.dat: Operation not permitted; already replaced: M.RIP, "
            "M.TXT; left as they were: DATA\\tavrell.dat");
  EXPECT_EQ(platform.files["DATA\\tavrell.dat"], doorList);
  EXPECT_TRUE(platform.locksHeld.empty());
}

TEST_F(WholeRun, HelpAndVersionTouchNoFile) {
  struct Case {
    std::string tail;
    std::string console;
  };
  const std::string version = std::string("tavrell ") + TAVRELL_VERSION + "\n";
  const Case cases[] = {
      {"--help", HELP},
      {"-h", HELP},
      {"-?", HELP},
      {"/?", HELP},
      {"--HELP", HELP},
      {"-H", HELP},
      {"*03 /NR --help", HELP},
      {"  /? ", HELP},
      {"--version", version},
      {"--Version", version},
      {"--help --version", HELP},
  };
  const auto files = platform.files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    platform.consoleText.clear();
    runTavrell(platform, c.tail);
    EXPECT_EQ(platform.consoleText, c.console);
    EXPECT_EQ(platform.files, files);
    EXPECT_TRUE(platform.locksHeld.empty());
    EXPECT_EQ(platform.clockReadings, 0);
  }
}

// Only the words themselves ask for help; inside another word they are text.
TEST_F(WholeRun, HelpWordsInsideOtherWordsAreNoRequest) {
  for (const std::string tail : {"*01/?", "*01-H", "--HELPME", "*01 --versions"}) {
    SCOPED_TRACE(tail);
    platform.consoleText.clear();
    runTavrell(platform, tail);
    EXPECT_NE(platform.consoleText.find(COMPLETE), std::string::npos);
  }
}

TEST_F(WholeRun, ALockedDoorListEndsTheRunBeforeItIsRead) {
  platform.lockedByOthers.insert("DATA\\tavrell.lck");
  EXPECT_THROW(runTavrell(platform, "*01"), RunFailure);
  EXPECT_EQ(platform.consoleText, BANNER + "....");
  EXPECT_EQ(platform.files.count("M.RIP"), 0U);
  EXPECT_EQ(platform.clockReadings, 0);
}

}  // namespace
}  // namespace tavrell
