/*
 * Drives runTavrell with a parameter tail on a FakePlatform that holds no files. Each run
 * therefore stops with RunFailure at the node configuration, and the tests check what was printed
 * before that and which file was asked for.
 */
#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "run/run_failure.h"

namespace tavrell {
namespace {

const std::string USAGE =
    "Tavrell params are  *xx  /NR #nn\n"
    "  *xx = Door Number\n"
    "  #nn = Node Number Default is node 01\n"
    "  /NR = Door is not a RIP door and tavrell will convert door.sys\n"
    "  /BD = Set bauds above 14400 to 19200\n"
    "  In any order....        \n"
    "  If no params are given TR will run in the Init mode.\n";
const std::string BANNER = "Tavrell AT Work.....Version # 1.1 12/06/94\n";

TEST(RunSequence, MissingNodeConfigurationFailsAfterTheBanner) {
  FakePlatform platform;
  EXPECT_THROW(runTavrell(platform, "*07"), RunFailure);
  EXPECT_EQ(platform.consoleText, BANNER);
  // The failed run must not leave a new file behind either.
  EXPECT_TRUE(platform.files.empty());
}

TEST(RunSequence, BlankTailShowsTheUsageFirst) {
  FakePlatform platform;
  // A tail of spaces counts as no parameters, yet the run still goes on to the banner and the
  // configuration.
  EXPECT_THROW(runTavrell(platform, "   "), RunFailure);
  EXPECT_EQ(platform.consoleText, USAGE + BANNER);
}

TEST(RunSequence, NodeNumberChoosesTheConfigurationFile) {
  FakePlatform platform;
  try {
    runTavrell(platform, "*07 #12");
  } catch (const RunFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 "cannot open trcfg.012 for reading: No such file or directory");
  }
}

}  // namespace
}  // namespace tavrell
