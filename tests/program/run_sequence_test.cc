#include "program/run_sequence.h"

#include <gtest/gtest.h>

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
            "folder C:\\BBS (#nn chooses the node): No such file or directory");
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

TEST_F(WholeRun, TheDoorListIsReplacedLastAfterTheMenusFolder) {
  runTavrell(platform, "*01");
  EXPECT_EQ(
      platform.events,
      (std::vector<std::string>{
          "append DATA\\history.csv", "sync DATA\\history.csv", "replace M.RIP", "replace M.TXT",
          "flush ", "replace DATA\\tavrell.dat", "append DATA\\history.csv", "flush DATA\\"}));
}

TEST_F(WholeRun, ADoorListThatCannotBeReplacedRecordsNoUseAndPutsTheMenusBack) {
  const auto before = platform.files;
  platform.replaceFails.insert("DATA\\tavrell.dat");
  EXPECT_EQ(testing::failureOf([&] { runTavrell(platform, "*01"); }),
            "cannot replace DATA\\tavrell.dat: Operation not permitted; replaced and put back: "
            "M.RIP, M.TXT; left as they were: DATA\\tavrell.dat");
  EXPECT_EQ(platform.files["DATA\\history.csv"], "");  // made for the use, and cut back
  platform.files.erase("DATA\\history.csv");
  EXPECT_EQ(platform.files, before);
  EXPECT_TRUE(platform.locksHeld.empty());
}

// The use is recorded, and the sysop warned, when the drop file gives no name.
TEST_F(WholeRun, ADropFileWithoutTheCallersNameIsWarnedOf) {
  const std::string full = "COM1:\r\n2400\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
  const struct {
    std::string bytes;
    std::string warning;
  } cases[] = {
      {"", "it is empty"},
      {"\r\n\r\n", "it is empty"},
      {"COM1:\r\n2400\r\n", "it has 2 lines, and a DOOR.SYS holds the caller's name on line 10"},
      {full + " \r\n0\r\n", "the caller's name, on line 10, is empty"},
      {full + "ANN SMITH\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    platform.files["DOOR.SYS"] = c.bytes;
    platform.warnings.clear();
    runTavrell(platform, "*01");
    EXPECT_EQ(platform.warnings,
              c.warning.empty()
                  ? std::vector<std::string>{}
                  : std::vector<std::string>{"no caller's name found in the drop file DOOR.SYS on "
                                             "line 2 of trcfg.001: " +
                                             c.warning + "; the use is recorded without one"});
  }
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
