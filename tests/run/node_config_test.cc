/*
 * Checks how a node number becomes a file name and how that file's fields become a NodeConfig.
 * FakePlatform stands in for the disk and the screen: a test puts bytes into its files map, calls
 * loadNodeConfig and reads consoleText back.
 */
#include "run/node_config.h"

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "files/run_failure.h"

namespace tavrell {
namespace {

TEST(NodeConfigFileName, ThreeDigitsAtLeast) {
  EXPECT_EQ(nodeConfigFileName(1), "trcfg.001");
  EXPECT_EQ(nodeConfigFileName(12), "trcfg.012");
  EXPECT_EQ(nodeConfigFileName(99), "trcfg.099");
  EXPECT_EQ(nodeConfigFileName(0), "trcfg.000");
}

TEST(NodeConfig, ReadsFourPathsAndTheOptionalClearScreenFlag) {
  struct Case {
    std::string bytes;
    bool clearScreen;
  };
  const std::string paths =
      "C:\\BBS\\DOORS\r\nC:\\BBS\\NODE1\\DOOR.SYS\r\nMENU.RIP\r\nMENU.TXT\r\n";
  // Only a whole field of y or Y sets the flag, so "Yes" does not. The "Y" case also shows that
  // the last field needs no line end.
  const Case cases[] = {
      {paths, false},           {paths + "y\r\n", true},
      {paths + "Y", true},      {paths + "Yes\r\n", false},
      {paths + "N\r\n", false}, {paths + "\r\n", false},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.files["trcfg.001"] = c.bytes;
    const NodeConfig config = loadNodeConfig(platform, 1);
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(config.dataDir, "C:\\BBS\\DOORS");
    EXPECT_EQ(config.dropFilePath, "C:\\BBS\\NODE1\\DOOR.SYS");
    EXPECT_EQ(config.ripMenuPath, "MENU.RIP");
    EXPECT_EQ(config.textMenuPath, "MENU.TXT");
    EXPECT_EQ(config.clearScreen, c.clearScreen);
    EXPECT_EQ(platform.consoleText, "..");
  }
}

TEST(NodeConfig, CommasSplitPathsUnlessQuoted) {
  FakePlatform platform;
  // Three lines give four fields: the quoted comma stays in DATA,1 while the bare one splits DROP
  // from RIP. A lone "\n" ends a line as well as "\r\n" does.
  platform.files["trcfg.002"] = "\"DATA,1\"\nDROP,RIP\nTXT\n";
  const NodeConfig config = loadNodeConfig(platform, 2);
  EXPECT_EQ(config.dataDir, "DATA,1");
  EXPECT_EQ(config.dropFilePath, "DROP");
  EXPECT_EQ(config.ripMenuPath, "RIP");
  EXPECT_EQ(config.textMenuPath, "TXT");
}

TEST(NodeConfig, MissingFileOrFieldFails) {
  FakePlatform platform;
  EXPECT_THROW(loadNodeConfig(platform, 1), RunFailure);
  platform.files["trcfg.001"] = "DATA\r\nDOOR.SYS\r\nMENU.RIP\r\n";
  try {
    loadNodeConfig(platform, 1);
    // Reached only if nothing was thrown; without it the test would pass silently.
    ADD_FAILURE() << "three fields were accepted";
  } catch (const RunFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 "trcfg.001: text menu path (field 4): the file ends before this value");
  }
  EXPECT_EQ(platform.consoleText, "");
}

}  // namespace
}  // namespace tavrell
