#include "system/windows/windows_platform.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>

#include "base/run_failure.h"
#include "console_texts.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::failureOf;
using testing::ScratchDir;

class WindowsPlatformTest : public ::testing::Test {
 protected:
  // The scratch directory as a drive-letter path with backslashes.
  std::string at(const std::string& name) const {
    char full[MAX_PATH * 4];
    const std::string path = dir.path().string() + "\\" + name;
    ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return full;
  }

  ScratchDir dir;
  WindowsPlatform platform;
};

TEST_F(WindowsPlatformTest, DriveLetterPathsWorkAsWritten) {
  dir.write("data/tavrell.dat", "doors");
  const std::string path = at("DATA\\TAVRELL.DAT");
  ASSERT_EQ(path[1], ':');
  EXPECT_EQ(platform.readFile(path, 1000, "").bytes, "doors");
  EXPECT_EQ(failureOf([&] { platform.readFile(at("DATA\\missing.dat"), 1000, ""); }),
            "cannot open " + at("DATA\\missing.dat") + " for reading: No such file or directory");
}

TEST_F(WindowsPlatformTest, AFileInAMissingFolderCannotBeCreated) {
  EXPECT_NE(
      failureOf([&] { platform.createFile(at("nodir\\menu.txt"), ""); }).find("cannot create"),
      std::string::npos);
}

// The folder of a file to make is looked at, as on POSIX.
TEST_F(WindowsPlatformTest, TheFolderOfAFileToMakeIsLookedAt) {
  dir.write("FILE", "x");
  EXPECT_EQ(platform.surveyOutput(at("MISSING\\X.TXT"), {}).folderState, FolderState::MISSING);
  EXPECT_EQ(platform.surveyOutput(at("FILE\\X.TXT"), {}).folderState, FolderState::NOT_A_FOLDER);
  EXPECT_EQ(platform.surveyOutput(at("X.TXT"), {}).folderState, FolderState::PRESENT);
}

// The check answers for the account that runs it, says what it cannot know,
// and cannot take on another account.
TEST_F(WindowsPlatformTest, TheCheckLooksAsTheAccountThatRunsIt) {
  const CheckingAccount account = platform.checkingAccount();
  const char* const me = std::getenv("USERNAME");
  EXPECT_EQ(account.user, me != nullptr ? me : "");
  EXPECT_FALSE(account.unknowable.empty());
  EXPECT_EQ(failureOf([&] { platform.lookAs("no-such-account"); }),
            "cannot check as no-such-account on Windows: the check looks with the rights of the "
            "account that runs it; run the check as that account (runas /user:NAME \"tavrell "
            "--check\")");
}

TEST_F(WindowsPlatformTest, ATemporaryFileLeftByACrashIsReusedAndGone) {
  dir.write("tavrell.dat", "old\r\n");
  dir.write(".tavrell.dat.tavrell-new", std::string(5000, 'x'));
  ::SetFileAttributesA(at(".tavrell.dat.tavrell-new").c_str(),
                       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  platform.createFile(at("TAVRELL.DAT"), "")->commit("new\r\n");
  EXPECT_EQ(dir.listing(), std::vector<std::string>{"tavrell.dat"});
  EXPECT_EQ(dir.read("tavrell.dat"), "new\r\n");
}

// Each failure names where the path came from; a lock file's folder that is
// missing is named as the problem.
TEST_F(WindowsPlatformTest, FailuresNameWhereThePathCameFrom) {
  const std::string menu = "the RIP menu on line 3 of trcfg.001";
  const std::string folder = "the data folder NODATA on line 1 of trcfg.001";
  testing::expectFailures({
      {"read",
       [&] { platform.readFile(at("x.dat"), 1000, "the drop file on line 2 of trcfg.001"); },
       "cannot open " + at("x.dat") +
           " for reading, the drop file on line 2 of trcfg.001: No such file or directory"},
      {"create", [&] { platform.createFile(at("NOWHERE\\DOORS.RIP"), menu); },
       "cannot create " + at("NOWHERE\\DOORS.RIP") + ", " + menu + ": No such file or directory"},
      {"create twice",
       [&] {
         auto first = platform.createFile(at("M.RIP"), menu);
         platform.createFile(at("m.rip"), menu);
       },
       "cannot open " + at("m.rip") + " for writing, " + menu +
           ": it is already open for writing in this run"},
      {"a lock in a missing folder",
       [&] { platform.openLock(at("NODATA\\tavrell.lck"), at("tavrell.dat"), folder); },
       folder + " does not exist"},
  });
}

}  // namespace
}  // namespace tavrell
