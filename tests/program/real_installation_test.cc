// A real installation's awkward cases, run with the built executable on a
// copy of the example installation: a console nobody reads, leftovers of a
// crash, files that are not plain files or far too large, links into other
// folders, nodes that run as different users, hostile caller names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

  // Use count of door 3 in the door list as it stands: the line after its
  // last user, which is DAVE JONES in the example.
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

}  // namespace
}  // namespace tavrell
