/*
 * Runs the Windows platform layer, and the built program on top of it, against real files in a
 * scratch directory and compares the exact failure texts, contents and attributes left behind. The
 * fixture supplies a fresh directory and platform to a test. A helper holds a file open with a
 * chosen sharing mode, which lets the tests set the length of a hold against the platform's
 * patience: a shorter hold must be waited out, a longer one must fail by name. Other tests put a
 * survey or a --check beside the real open or run and expect the same words from both.
 */
#include "system/windows/windows_platform.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "base/run_failure.h"
#include "console_texts.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::failureOf;
using testing::ScratchDir;
using namespace std::chrono_literals;

// The ways other programs hold a file open: a host showing a menu to a
// caller, a reader that shares reading alone, a spreadsheet.
struct Hold {
  const char* what;
  DWORD access;
  // Windows lets a second open through only if its access is in this mask and its own sharing
  // covers `access`. With 0, a second open to read, write or delete fails until the handle closes.
  DWORD sharing;
};
const Hold SHOWN_BY_A_HOST = {"read and written, shared but for deleting",
                              GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE};
const Hold READ_SHARED = {"read, shared for reading alone", GENERIC_READ, FILE_SHARE_READ};
const Hold EXCLUSIVE = {"read and written, not shared", GENERIC_READ | GENERIC_WRITE, 0};

// A file held open with a Win32 sharing mode, from now until `after` has
// passed (a thread closes it then) or until destroyed.
class HeldOpen {
 public:
  // The largest duration stands for no time limit: no thread is started, and the hold ends with
  // the object.
  HeldOpen(const std::string& path, const Hold& hold,
           std::chrono::milliseconds after = std::chrono::milliseconds::max()) {
    const std::wstring wide = std::filesystem::path(path).wstring();
    file_ = ::CreateFileW(wide.c_str(), hold.access, hold.sharing, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    // OPEN_EXISTING makes no file, so the caller writes it first. A fatal ASSERT cannot be used in
    // a constructor, so a failed hold is reported and the test goes on.
    EXPECT_NE(file_, INVALID_HANDLE_VALUE) << "cannot hold " << path;
    if (after != std::chrono::milliseconds::max()) {
      // The thread keeps `this`, so the object must stay where it is; copying is deleted, which
      // rules out moving as well.
      closer_ = std::thread([this, after] {
        std::this_thread::sleep_for(after);
        close();
      });
    }
  }
  ~HeldOpen() {
    // Joining first means the thread and the destructor cannot be in close() together, and a
    // std::thread destroyed while joinable would end the program. It also makes the destructor
    // wait out what is left of `after`.
    if (closer_.joinable()) closer_.join();
    close();
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

 private:
  void close() {
    // The handle is swapped for the invalid value as it is closed, so the destructor's call after
    // the thread's does nothing.
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(std::exchange(file_, INVALID_HANDLE_VALUE));
  }

  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::thread closer_;
};

class WindowsPlatformTest : public ::testing::Test {
 protected:
  // The scratch directory as a drive-letter path with backslashes.
  std::string at(const std::string& name) const {
    char full[MAX_PATH * 4];
    // GetFullPathNameA works on the text alone: it makes the path absolute and turns slashes into
    // backslashes, but neither needs the file to exist nor changes the case of its name. Tests can
    // therefore name missing files and other spellings.
    const std::string path = dir.path().string() + "\\" + name;
    ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return full;
  }

  // Declared before the platform, so it is destroyed after it, when the platform has let go of
  // what it holds.
  ScratchDir dir;
  WindowsPlatform platform;
};

TEST_F(WindowsPlatformTest, DriveLetterPathsWorkAsWritten) {
  dir.write("data/tavrell.dat", "doors");
  // The file was written as data/tavrell.dat; the capitals here find it because Windows file names
  // ignore case.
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
  // A plain file used as the parent in FILE\X.TXT, to tell a folder that is missing from a name
  // that is taken by something else.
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
  // Without USERNAME in the environment the account's name is expected to be empty, which also
  // avoids making a string from a null pointer.
  EXPECT_EQ(account.user, me != nullptr ? me : "");
  EXPECT_FALSE(account.unknowable.empty());
  EXPECT_EQ(failureOf([&] { platform.lookAs("no-such-account"); }),
            "cannot check as no-such-account on Windows: the check looks with the rights of the "
            "account that runs it; run the check as that account (runas /user:NAME \"tavrell "
            "--check\")");
}

TEST_F(WindowsPlatformTest, ATemporaryFileLeftByACrashIsReusedAndGone) {
  dir.write("tavrell.dat", "old\r\n");
  // Far longer than the 5 bytes committed below and, once the attributes are set, read-only and
  // hidden: if any of it were kept, the exact read at the end would show it.
  dir.write(".tavrell.dat.tavrell-new", std::string(5000, 'x'));
  ::SetFileAttributesA(at(".tavrell.dat.tavrell-new").c_str(),
                       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  // Opened in capitals, yet the listing must still show tavrell.dat: the replacement keeps the
  // name as the folder had it.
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
         // `first` is kept alive so that the file is still open for writing at the second call.
         // The names differ only in case, so the refusal depends on comparing them as Windows
         // does.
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

// What a run does to a file another program may hold open: the menu
// replaced, the history appended to, the door list read.
struct HeldOpenCase {
  // Refers to one of the constants above, which last as long as the table does.
  const Hold& hold;
  const char* action;
  bool blocks;  // the hold stops the action until it ends
};
// None of the holds shares deleting, so every replace is blocked. An append needs write sharing,
// which only the host's hold gives; a read needs read sharing, which only the exclusive hold
// denies.
const HeldOpenCase HELD_OPEN_CASES[] = {
    {SHOWN_BY_A_HOST, "replace", true}, {READ_SHARED, "replace", true},
    {EXCLUSIVE, "replace", true},       {SHOWN_BY_A_HOST, "append", false},
    {READ_SHARED, "append", true},      {EXCLUSIVE, "append", true},
    {SHOWN_BY_A_HOST, "read", false},   {READ_SHARED, "read", false},
    {EXCLUSIVE, "read", true},
};

class HeldOpenTest : public WindowsPlatformTest {
 protected:
  // Does `action` to FILE, which holds "old\r\n"; what FILE holds after.
  std::string act(WindowsPlatform& on, const std::string& action) {
    const std::string path = at("FILE");
    if (std::string(action) == "replace") {
      on.createFile(path, "")->commit("new\r\n");
    } else if (std::string(action) == "append") {
      // Opening and appending are one expression, so the record file's owner is gone before the
      // content is read back.
      on.openRecordFile(path, {}, true, "")->append("new\r\n");
    } else {
      EXPECT_EQ(on.readFile(path, 1000, "").bytes, "old\r\n");
    }
    return dir.read("FILE");
  }
};

TEST_F(HeldOpenTest, AFileHeldOpenForLessThanTheWaitIsWaitedFor) {
  for (const HeldOpenCase& c : HELD_OPEN_CASES) {
    SCOPED_TRACE(std::string(c.action) + ", " + c.hold.what);
    dir.write("FILE", "old\r\n");
    // Five seconds against a hold of 200 ms leaves a wide margin for a slow machine.
    WindowsPlatform patient(5s);
    std::string after;
    {
      // The inner block ends the hold before the directory is listed and the next case writes FILE
      // again. Where the hold does not block, the action finishes early and the block's end waits
      // for the closing thread.
      const HeldOpen held(at("FILE"), c.hold, 200ms);
      after = act(patient, c.action);
    }
    const std::string action = c.action;
    EXPECT_EQ(after, action == "replace"  ? "new\r\n"
                     : action == "append" ? "old\r\nnew\r\n"
                                          : "old\r\n");
    // A temporary file left over from the replacement would show up here as a second name.
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"FILE"});
  }
}

TEST_F(HeldOpenTest, AFileHeldOpenLongerThanTheWaitFailsNamingIt) {
  const std::map<std::string, std::string> doing = {
      {"replace", "cannot replace "}, {"append", "cannot open "}, {"read", "cannot open "}};
  const std::map<std::string, std::string> as = {
      {"replace", ""}, {"append", " for appending"}, {"read", " for reading"}};
  for (const HeldOpenCase& c : HELD_OPEN_CASES) {
    SCOPED_TRACE(std::string(c.action) + ", " + c.hold.what);
    dir.write("FILE", "old\r\n");
    WindowsPlatform impatient(200ms);
    std::string failure;
    {
      // No duration is given, so the file stays held until the block ends, well past the 200 ms
      // the platform waits.
      const HeldOpen held(at("FILE"), c.hold);
      // The failure is only stored here; FILE is read after the block, since the exclusive hold
      // would stop the test's own read too.
      failure = failureOf([&] { act(impatient, c.action); });
    }
    if (!c.blocks) {
      // What failureOf gives for an action that did not fail. Such an append has changed FILE, so
      // the checks below for an untouched file are skipped.
      EXPECT_EQ(failure, "no failure");
      continue;
    }
    // For an append this reads "cannot open ...\FILE for appending: another program has the file
    // open, and did not close it within 200 ms"; the figure is the wait given to the constructor.
    EXPECT_EQ(failure,
              doing.at(c.action) + at("FILE") + as.at(c.action) +
                  ": another program has the file open, and did not close it within 200 ms");
    EXPECT_EQ(dir.read("FILE"), "old\r\n");
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"FILE"});
  }
}

// The host shows DOORS.ANS to a caller on another node while a door run
// replaces it: the run waits, and the use counts.
TEST_F(WindowsPlatformTest, ADoorRunWaitsForAMenuAHostShowsForAMoment) {
  std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs", dir.path(),
                        std::filesystem::copy_options::recursive);
  // A first run without arguments must succeed before the history is read and the menu is held, so
  // that later differences come from the door run.
  ASSERT_EQ(testing::runProgram(TAVRELL_EXE, {}, dir.path()).exitStatus, 0);
  const std::string history = dir.read("data/history.csv");
  testing::ProcessResult run;
  {
    const HeldOpen held(at("menus\\DOORS.ANS"), SHOWN_BY_A_HOST, 500ms);
    // The program runs as its own process, so the wait tested is its own and not one set by this
    // test.
    run = testing::runProgram(TAVRELL_EXE, {"*03"}, dir.path());
  }
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(dir.read("menus/DOORS.ANS").find(" 413 "), std::string::npos);
  EXPECT_NE(dir.read("data/tavrell.dat").find("JOHN Q CALLER\r\n 413 \r\n"), std::string::npos);
  // Only growth is checked: a door run that gave up on the menu or left out its record would leave
  // the size as it was.
  EXPECT_GT(dir.read("data/history.csv").size(), history.size());
}

// The sysop's "attrib +R" keeps the file as it is; the other attributes go
// on to the replacement.
TEST_F(WindowsPlatformTest, AReadOnlyFileIsRefusedAndOtherAttributesAreKept) {
  dir.write("DOORS.TXT", "old\r\n");
  dir.write("HIDDEN.TXT", "old\r\n");
  dir.write("history.csv", "old\r\n");
  ::SetFileAttributesA(at("DOORS.TXT").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  ::SetFileAttributesA(at("HIDDEN.TXT").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  ::SetFileAttributesA(at("history.csv").c_str(), FILE_ATTRIBUTE_READONLY);
  const std::string menu = "the text menu on line 4 of trcfg.001";
  EXPECT_EQ(failureOf([&] { platform.createFile(at("DOORS.TXT"), menu); }),
            "cannot replace " + at("DOORS.TXT") + ", " + menu +
                ": it has the read-only attribute (attrib -R " + at("DOORS.TXT") +
                " lets runs replace it)");
  // The survey must give the very words the replacement failed with just above, though it reports
  // them in a field and does not throw.
  EXPECT_EQ(platform.surveyOutput(at("DOORS.TXT"), menu).failure,
            "cannot replace " + at("DOORS.TXT") + ", " + menu +
                ": it has the read-only attribute (attrib -R " + at("DOORS.TXT") +
                " lets runs replace it)");
  EXPECT_EQ(failureOf([&] { platform.openRecordFile(at("history.csv"), {}, true, ""); }),
            "cannot open " + at("history.csv") +
                " for appending: it has the read-only attribute (attrib -R " + at("history.csv") +
                " lets runs append to it)");
  platform.createFile(at("HIDDEN.TXT"), "")->commit("new\r\n");
  EXPECT_EQ(dir.read("DOORS.TXT"), "old\r\n");
  EXPECT_EQ(dir.read("HIDDEN.TXT"), "new\r\n");
  // Compared for equality, so a lost attribute and an added one both fail. Windows marks newly
  // made files for archiving, and the original has that mark from the start.
  EXPECT_EQ(::GetFileAttributesA(at("HIDDEN.TXT").c_str()),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  ::SetFileAttributesA(at("DOORS.TXT").c_str(), FILE_ATTRIBUTE_NORMAL);
  ::SetFileAttributesA(at("history.csv").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The check says what the run would refuse, and the run refuses it before it
// changes anything; the files keep their attribute.
TEST_F(WindowsPlatformTest, ReadOnlyFilesOfAnInstallationAreNamedByTheCheckAndKept) {
  std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs", dir.path(),
                        std::filesystem::copy_options::recursive);
  ASSERT_EQ(testing::runProgram(TAVRELL_EXE, {}, dir.path()).exitStatus, 0);
  // Spelled as the program reports it, MENUS in capitals, while the test sets the attribute
  // through menus\DOORS.TXT; both reach the same file.
  const std::string text = "MENUS\\DOORS.TXT, the text menu on line 4 of trcfg.001";
  const std::string history =
      "DATA\\history.csv for appending, the history in the data folder on line 1 of trcfg.001";
  const std::string textRefused = "cannot replace " + text +
                                  ": it has the read-only attribute (attrib -R MENUS\\DOORS.TXT "
                                  "lets runs replace it)";
  const std::string historyRefused = "cannot open " + history +
                                     ": it has the read-only attribute (attrib -R "
                                     "DATA\\history.csv lets runs append to it)";
  for (const char* name : {"menus\\DOORS.TXT", "data\\history.csv"}) {
    ::SetFileAttributesA(at(name).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  }
  // DOORS.RIP and tavrell.dat stay writable, so they would show a run that changed some files
  // before it met the read-only one.
  const std::vector<std::string> before = {dir.read("menus/DOORS.RIP"), dir.read("menus/DOORS.TXT"),
                                           dir.read("data/tavrell.dat"),
                                           dir.read("data/history.csv")};
  const auto check = testing::runProgram(TAVRELL_EXE, {"--check"}, dir.path());
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_NE(check.out.find("  " + text + ": cannot be replaced\r\n"), std::string::npos);
  EXPECT_NE(check.out.find("  problem: " + textRefused + "\r\n"), std::string::npos);
  // The check goes on past its first problem and names both files, whereas the run below stops
  // with the text menu's alone.
  EXPECT_NE(check.out.find("  problem: " + historyRefused + "\r\n"), std::string::npos);
  const auto run = testing::runProgram(TAVRELL_EXE, {"*03"}, dir.path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "tavrell: " + textRefused + "\r\n");
  // The extra parentheses keep the preprocessor from splitting the macro's argument at the commas
  // inside the braces.
  EXPECT_EQ((std::vector<std::string>{dir.read("menus/DOORS.RIP"), dir.read("menus/DOORS.TXT"),
                                      dir.read("data/tavrell.dat"), dir.read("data/history.csv")}),
            before);
  for (const char* name : {"menus\\DOORS.TXT", "data\\history.csv"}) {
    EXPECT_EQ(::GetFileAttributesA(at(name).c_str()),
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    ::SetFileAttributesA(at(name).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// The check's survey says what the run's own opens would fail with, word for
// word: the history's, the log's and the lock file's. Each open meets the
// installation as the case makes it, and is surveyed just before.
TEST_F(WindowsPlatformTest, TheSurveyTellsWhatTheRunsOpensWouldFailWith) {
  struct Case {
    std::string name;
    std::function<void(const ScratchDir&)> setUp;
    std::string path;
  };
  const auto readOnly = [](const ScratchDir& d) {
    d.write("USES.CSV", "x\r\n");
    ::SetFileAttributesA((d.path() / "USES.CSV").string().c_str(), FILE_ATTRIBUTE_READONLY);
  };
  // The first case asks for uses.csv where the folder holds USES.CSV, so the survey and the opens
  // must both find it whatever its case.
  const Case cases[] = {
      {"a regular file", [](const ScratchDir& d) { d.write("USES.CSV", "x\r\n"); }, "uses.csv"},
      {"no file yet", [](const ScratchDir&) {}, "USES.CSV"},
      {"a missing folder", [](const ScratchDir&) {}, "NOWHERE\\USES.CSV"},
      {"a file as its folder", [](const ScratchDir& d) { d.write("AFILE", ""); },
       "AFILE\\USES.CSV"},
      {"a folder in its place",
       [](const ScratchDir& d) { std::filesystem::create_directories(d.path() / "USES.CSV"); },
       "USES.CSV"},
      {"a read-only file", readOnly, "USES.CSV"},
  };
  const std::string origin = "the history on line 8 of trcfg.001";
  const std::string folder = "the data folder on line 1 of trcfg.001";
  // Turns "no failure" into an empty string, the form in which the surveys report that nothing is
  // wrong.
  const auto failed = [](const std::function<void()>& action) {
    const std::string failure = failureOf(action);
    return failure == "no failure" ? std::string() : failure;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = at(c.path);
    // Empties the directory and builds the case anew before each survey, because an open that
    // succeeds may leave a file behind and "no file yet" would no longer hold for the next.
    // Attributes are cleared first, as Windows refuses to delete a read-only file.
    const auto surveyed = [&] {
      for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ::SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(entry.path());
      }
      c.setUp(dir);
      return WindowsPlatform().surveyOutput(path, origin);
    };
    const std::string appendFailure = surveyed().appendFailure;
    // A wait of 0 ms is enough, since no other program holds these files.
    EXPECT_EQ(appendFailure,
              failed([&] { WindowsPlatform(0ms).openRecordFile(path, "", true, origin); }));
    const std::string logFailure = surveyed().logFailure;
    // appendToLog returns its failure as text, so it is compared directly and not through
    // `failed`.
    EXPECT_EQ(logFailure, WindowsPlatform(0ms).appendToLog(path, "line\r\n", origin));
    // Called only to rebuild the case; its survey is not needed, as the lock has one of its own.
    surveyed();
    const std::string lockFailure = WindowsPlatform().surveyLock(path, folder);
    EXPECT_EQ(lockFailure, failed([&] { WindowsPlatform(0ms).openLock(path, "", folder); }));
  }
  // The last case leaves a read-only USES.CSV, which could keep the scratch directory from being
  // removed.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ::SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

}  // namespace
}  // namespace tavrell
