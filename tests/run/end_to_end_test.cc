/*
 * Runs the built program in an empty directory, with no fake platform, and checks everything a
 * user would see.
 */
#include <gtest/gtest.h>

#include "scratch.h"

namespace tavrell {
namespace {

using testing::runProgram;
using testing::ScratchDir;

const std::string BANNER = "Tavrell AT Work.....Version # 1.1 12/06/94\n";

TEST(EndToEnd, MissingConfigurationEndsThroughTheErrorExit) {
  const ScratchDir dir;
  const auto result = runProgram(TAVRELL_EXE, {"*07"}, dir.path());
  // The reason for the failure goes to standard error alone.
  EXPECT_EQ(result.out, BANNER + " error\n");
  EXPECT_EQ(result.err,
            "tavrell: cannot open trcfg.001 for reading: No such file or directory\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(dir.listing().empty());
}

}  // namespace
}  // namespace tavrell
