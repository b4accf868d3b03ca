#include "system/posix/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

#include "base/run_failure.h"
#include "base/values.h"
#include "console_texts.h"
#include "scratch.h"
#include "system/posix/posix_clock.h"
#include "system/posix_accounts/posix_accounts.h"

namespace tavrell {
namespace {

using testing::failureOf;
using testing::ScratchDir;

// A child process that runs `body`, and a pipe each way to talk to it one
// byte at a time. Destroyed, it closes its end, so a child still listening
// hears the end, and waits for the child.
class Child {
 public:
  explicit Child(const std::function<void(Child&)>& body) {
    if (::pipe(toChild_) != 0 || ::pipe(toParent_) != 0) throw std::runtime_error("no pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild_[1]);
      ::close(toParent_[0]);
      body(*this);
      ::_exit(0);
    }
    ::close(toChild_[0]);
    ::close(toParent_[1]);
  }
  ~Child() {
    ::close(toChild_[1]);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::close(toParent_[0]);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // In the child.
  void tell(char byte) { (void)!::write(toParent_[1], &byte, 1); }
  char hear() {
    char byte = 0;
    (void)!::read(toChild_[0], &byte, 1);
    return byte;
  }
  // In the parent; 0 when the child has ended.
  void say(char byte) { (void)!::write(toChild_[1], &byte, 1); }
  char listen() {
    char byte = 0;
    return ::read(toParent_[0], &byte, 1) == 1 ? byte : 0;
  }

 private:
  int toChild_[2] = {-1, -1};
  int toParent_[2] = {-1, -1};
  pid_t pid_ = -1;
};

class PosixPlatformTest : public ::testing::Test {
 protected:
  std::string at(const std::string& dosPath) const { return dir.path().string() + "/" + dosPath; }

  ScratchDir dir;
  PosixPlatform platform;
};

TEST_F(PosixPlatformTest, NamesAreFoundWithoutRegardToLetterCase) {
  dir.write("data/tavrell.dat", "doors");
  dir.write("Menus/x", "");
  EXPECT_EQ(mapDosPath(at("DATA\\TAVRELL.DAT")), at("data/tavrell.dat"));
  EXPECT_EQ(platform.readFile(at("Data\\Tavrell.Dat"), 1000, "").bytes, "doors");
  EXPECT_EQ(mapDosPath(at("MENUS\\NEW.RIP")), at("Menus/NEW.RIP"));
  EXPECT_EQ(mapDosPath(at("missing\\DIR\\file")), at("missing/DIR/file"));
}

// One platform remembers what it has mapped, and forgets a folder's names
// when it makes a file there.
TEST_F(PosixPlatformTest, ANameMadeInARunIsFoundInAnyCaseLater) {
  dir.write("menus/old.txt", "old");
  EXPECT_EQ(platform.readFile(at("MENUS\\OLD.TXT"), 1000, "").bytes, "old");
  platform.createFile(at("MENUS\\New.Txt"), "")->commit("new");
  EXPECT_EQ(platform.readFile(at("MENUS\\NEW.TXT"), 1000, "").bytes, "new");
  EXPECT_EQ(platform.readFile(at("Menus\\old.TXT"), 1000, "").bytes, "old");
  EXPECT_EQ(dir.listing(), (std::vector<std::string>{"menus/New.Txt", "menus/old.txt"}));
}

// A folder whose names take the listing several reads still has each found.
TEST_F(PosixPlatformTest, NamesAreFoundInAFolderOfManyNames) {
  const std::string padding(40, 'x');
  for (int i = 0; i < 300; ++i) dir.write("many/name" + padding + std::to_string(i), "");
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(mapDosPath(at("MANY\\NAME" + std::string(40, 'X') + std::to_string(i))),
              at("many/name" + padding + std::to_string(i)));
  }
}

// The size a record file had when opened holds until the run changes it;
// after that the file is asked again, so a file cut back meanwhile is
// appended to at its new end, not past it.
TEST_F(PosixPlatformTest, ARecordFileCutBackByAnotherIsAppendedToAtItsNewEnd) {
  dir.write("data/History.csv", "header\r\n");
  auto file = platform.openRecordFile(at("DATA\\HISTORY.CSV"), "", true, "");
  EXPECT_EQ(file->size(), 8U);
  file->append("line");
  ASSERT_EQ(::truncate(at("data/History.csv").c_str(), 6), 0);
  EXPECT_EQ(file->size(), 6U);
  file->append("\r\n");
  file.reset();
  EXPECT_EQ(platform.readFile(at("data/History.csv"), 100, "").bytes, "header\r\n");
}

TEST_F(PosixPlatformTest, AnExactNameWinsOverOthersThatDifferInCase) {
  dir.write("door.sys", "lower");
  dir.write("DOOR.SYS", "upper");
  dir.write("Door.Sys", "mixed");
  EXPECT_EQ(platform.readFile(at("Door.Sys"), 1000, "").bytes, "mixed");
  EXPECT_EQ(platform.readFile(at("DOOR.sys"), 1000, "").bytes, "upper");  // byte-wise first
}

TEST_F(PosixPlatformTest, DriveLettersAndMissingFilesFailWithTheReason) {
  EXPECT_EQ(failureOf([&] { platform.readFile("C:\\BBS\\DOOR.SYS", 1000, ""); }),
            "C:\\BBS\\DOOR.SYS: drive letters such as C: cannot be mapped on this system; "
            "give the path without one");
  dir.write("data/x", "");
  EXPECT_EQ(failureOf([&] { platform.readFile(at("DATA\\tavrell.dat"), 1000, ""); }),
            "cannot open " + at("data/tavrell.dat") + " (from " + at("DATA\\tavrell.dat") +
                ") for reading: No such file or directory");
  EXPECT_NE(
      failureOf([&] { platform.createFile(at("nodir\\menu.txt"), ""); }).find("cannot create"),
      std::string::npos);
}

TEST_F(PosixPlatformTest, ReplacesWholeKeepingPermissionsAndNoTemporaryFile) {
  dir.write("tavrell.dat", "old bytes\r\n");
  ::chmod(at("tavrell.dat").c_str(), 0640);
  auto file = platform.createFile(at("TAVRELL.DAT"), "");
  EXPECT_EQ(dir.read("tavrell.dat"), "old bytes\r\n");
  file->commit("new\r\n");
  file.reset();
  EXPECT_EQ(dir.listing(), std::vector<std::string>{"tavrell.dat"});
  EXPECT_EQ(dir.read("tavrell.dat"), "new\r\n");
  struct stat info;
  ASSERT_EQ(::stat(at("tavrell.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640U);
}

TEST_F(PosixPlatformTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  dir.write("tavrell.dat", "old\r\n");
  auto file = platform.createFile(at("tavrell.dat"), "");
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const std::string failure = failureOf([&] { file->commit(std::string(100, 'x')); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  file.reset();
  EXPECT_EQ(failure.find("cannot write " + at("tavrell.dat") + ": "), 0U) << failure;
  EXPECT_EQ(dir.listing(), std::vector<std::string>{"tavrell.dat"});
  EXPECT_EQ(dir.read("tavrell.dat"), "old\r\n");
}

TEST_F(PosixPlatformTest, ATemporaryFileLeftByACrashIsReusedAndGone) {
  dir.write("tavrell.dat", "old\r\n");
  dir.write(".tavrell.dat.tavrell-new", std::string(5000, 'x'));
  ::chmod(at(".tavrell.dat.tavrell-new").c_str(), 0);
  platform.createFile(at("TAVRELL.DAT"), "")->commit("new\r\n");
  EXPECT_EQ(dir.listing(), std::vector<std::string>{"tavrell.dat"});
  EXPECT_EQ(dir.read("tavrell.dat"), "new\r\n");
}

TEST_F(PosixPlatformTest, ASymbolicLinkInPlaceOfTheTemporaryFileIsNotFollowed) {
  dir.write("menu.txt", "old\r\n");
  dir.write("elsewhere", "keep\r\n");
  ASSERT_EQ(::symlink(at("elsewhere").c_str(), at(".menu.txt.tavrell-new").c_str()), 0);
  platform.createFile(at("menu.txt"), "")->commit("new\r\n");
  EXPECT_EQ(dir.read("elsewhere"), "keep\r\n");
  EXPECT_EQ(dir.read("menu.txt"), "new\r\n");
  EXPECT_EQ(dir.listing(), (std::vector<std::string>{"elsewhere", "menu.txt"}));
}

TEST_F(PosixPlatformTest, OneFileIsOpenForWritingOnceWhateverItsName) {
  dir.write("menus/x", "");
  dir.write("other/x", "");
  auto first = platform.createFile(at("menus/DOORS.MNU"), "");
  EXPECT_NE(failureOf([&] {
              platform.createFile(at("MENUS\\doors.mnu"), "");
            }).find("already open for writing"),
            std::string::npos);
  EXPECT_NE(failureOf([&] {
              platform.createFile(at("menus/./DOORS.MNU"), "");
            }).find("already open for writing"),
            std::string::npos);
  EXPECT_NO_THROW(platform.createFile(at("OTHER\\doors.mnu"), ""));  // another folder's
  first.reset();
  EXPECT_NO_THROW(platform.createFile(at("MENUS\\doors.mnu"), ""));
}

// A run's leftover goes from beside the file that replacing writes: where a
// link stands in the name's place, beside the link's target, whether the
// name is found as written or in another letter case.
TEST_F(PosixPlatformTest, ALeftoverBesideALinkedFileGoes) {
  for (const char* name : {"menus/doors.txt", "MENUS\\DOORS.TXT"}) {
    SCOPED_TRACE(name);
    PosixPlatform fresh;
    std::filesystem::remove_all(dir.path() / "menus");
    dir.write("display/doors.txt", "old\r\n");
    dir.write("display/.doors.txt.tavrell-new", "half");
    std::filesystem::create_directories(dir.path() / "menus");
    ASSERT_EQ(::symlink("../display/doors.txt", at("menus/doors.txt").c_str()), 0);
    fresh.removeLeftover(at(name));
    EXPECT_FALSE(dir.exists("display/.doors.txt.tavrell-new"));
    EXPECT_EQ(dir.read("display/doors.txt"), "old\r\n");
  }
}

// Each failure names the path, as found and as written, and where it came
// from; a lock file's folder that is missing is named as the problem.
TEST_F(PosixPlatformTest, FailuresNameWhereThePathCameFrom) {
  dir.write("data/x", "");
  dir.write("afile", "");
  const std::string menu = "the RIP menu on line 3 of trcfg.001";
  const std::string folder = "the data folder NODATA on line 1 of trcfg.001";
  testing::expectFailures({
      {"read",
       [&] { platform.readFile(at("DATA\\x.dat"), 1000, "the drop file on line 2 of trcfg.001"); },
       "cannot open " + at("data/x.dat") + " (from " + at("DATA\\x.dat") +
           ") for reading, the drop file on line 2 of trcfg.001: No such file or directory"},
      {"create", [&] { platform.createFile(at("NOWHERE\\DOORS.RIP"), menu); },
       "cannot create " + at("NOWHERE/DOORS.RIP") + " (from " + at("NOWHERE\\DOORS.RIP") + "), " +
           menu + ": No such file or directory"},
      {"create an empty path", [&] { platform.createFile("", menu); },
       "cannot create \"\", " + menu + ": the path is empty"},
      {"create twice",
       [&] {
         auto first = platform.createFile(at("DATA\\M.RIP"), menu);
         platform.createFile(at("data/m.rip"), menu);
       },
       "cannot open " + at("data/m.rip") + " for writing, " + menu +
           ": it is already open for writing in this run"},
      {"a drive letter", [&] { platform.readFile("C:\\BBS\\DOOR.SYS", 1000, "the drop file"); },
       "C:\\BBS\\DOOR.SYS, the drop file: drive letters such as C: cannot be mapped on this "
       "system; give the path without one"},
      {"a network path", [&] { platform.createFile("\\\\srv\\bbs\\menus\\M.RIP", menu); },
       "\\\\srv\\bbs\\menus\\M.RIP, " + menu +
           ": network (UNC) paths cannot be opened on this system; give the folder where the "
           "share \\\\srv\\bbs is mounted instead"},
      {"a network server alone", [&] { platform.readFile("\\\\srv", 1000, ""); },
       "\\\\srv: network (UNC) paths cannot be opened on this system; give the folder where the "
       "share \\\\srv is mounted instead"},
      {"a lock in a missing folder",
       [&] { platform.openLock(at("NODATA\\tavrell.lck"), at("tavrell.dat"), folder); },
       folder + " does not exist"},
      {"a lock in a file",
       [&] { platform.openLock(at("afile\\tavrell.lck"), at("tavrell.dat"), folder); },
       folder + " is not a folder"},
      {"a lock in a missing folder unnamed",
       [&] { platform.openLock(at("NODATA\\tavrell.lck"), at("tavrell.dat"), ""); },
       "the folder of the lock file " + at("NODATA/tavrell.lck") + " (from " +
           at("NODATA\\tavrell.lck") + ") does not exist"},
  });
}

TEST_F(PosixPlatformTest, ALockIsExclusiveAndDiesWithItsProcess) {
  const std::string lockPath = at("tavrell.lck");
  {
    auto held = platform.openLock(lockPath, at("tavrell.dat"), "");
    ASSERT_TRUE(held->tryLock({}));
    PosixPlatform other;
    EXPECT_FALSE(other.openLock(lockPath, at("tavrell.dat"), "")->tryLock({}));
  }
  EXPECT_TRUE(platform.openLock(lockPath, at("tavrell.dat"), "")->tryLock({}));

  const pid_t child = ::fork();
  if (child == 0) {
    PosixPlatform dying;
    auto held = dying.openLock(lockPath, at("tavrell.dat"), "");
    if (!held->tryLock({})) ::_exit(1);
    ::raise(SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(platform.openLock(lockPath, at("tavrell.dat"), "")->tryLock({}));
}

// A link into another folder stays a link: the file it leads to is
// replaced, through a temporary file beside it, keeping that file's mode.
TEST_F(PosixPlatformTest, ALinkedFileIsReplacedWhereTheLinkLeads) {
  struct Case {
    const char* what;
    std::string link;  // what the link in menus/ holds
    std::string target;
  };
  const Case cases[] = {
      {"relative link", "../display/doors.txt", "display/doors.txt"},
      {"absolute link", at("display/doors.txt"), "display/doors.txt"},
      {"link to a link", "../display/again", "display/doors.txt"},
      {"link to a file not there yet", "../display/new.txt", "display/new.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir.path() / "display");
    std::filesystem::remove_all(dir.path() / "menus");
    dir.write("display/doors.txt", "old\r\n");
    ::chmod(at("display/doors.txt").c_str(), 0640);
    ASSERT_EQ(::symlink("doors.txt", at("display/again").c_str()), 0);
    std::filesystem::create_directories(dir.path() / "menus");
    ASSERT_EQ(::symlink(c.link.c_str(), at("menus/DOORS.TXT").c_str()), 0);
    platform.createFile(at("MENUS\\DOORS.TXT"), "")->commit("new\r\n");
    struct stat info;
    ASSERT_EQ(::lstat(at("menus/DOORS.TXT").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(dir.read(c.target), "new\r\n");
    ASSERT_EQ(::stat(at(c.target).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.target == "display/new.txt" ? 0644U : 0640U);
    EXPECT_FALSE(dir.exists("display/.doors.txt.tavrell-new"));
    EXPECT_FALSE(dir.exists("menus/.DOORS.TXT.tavrell-new"));
  }
}

// Run as root, a replaced file keeps its owner and group.
TEST_F(PosixPlatformTest, AReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files for others";
  dir.write("tavrell.dat", "old\r\n");
  ASSERT_EQ(::chown(at("tavrell.dat").c_str(), 4321, 4322), 0);
  ::chmod(at("tavrell.dat").c_str(), 0660);
  platform.createFile(at("tavrell.dat"), "")->commit("new\r\n");
  struct stat info;
  ASSERT_EQ(::stat(at("tavrell.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321U);
  EXPECT_EQ(info.st_gid, 4322U);
  EXPECT_EQ(info.st_mode & 07777, 0660U);
}

// Inputs that are not regular files fail at once, and so do those larger
// than their kind ever is; a file exactly at the cap is read.
TEST_F(PosixPlatformTest, OnlyRegularFilesWithinTheirCapAreRead) {
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", at("zero").c_str()), 0);
  std::filesystem::create_directories(dir.path() / "folder");
  dir.write("big", std::string(1001, '\n'));
  dir.write("full", std::string(1000, '\n'));
  struct Case {
    std::string name;
    std::string diagnostic;
  };
  const Case cases[] = {
      {"fifo", "cannot read " + at("fifo") + ": it is a FIFO, not a regular file"},
      {"zero", "cannot read " + at("zero") + ": it is a character device, not a regular file"},
      {"folder", "cannot read " + at("folder") + ": it is a directory, not a regular file"},
      {"big", "cannot read " + at("big") + ": larger than 1000 bytes, more than such a file " +
                  "ever holds"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureOf([&] { platform.readFile(at(c.name), 1000, ""); }), c.diagnostic);
  }
  EXPECT_EQ(platform.readFile(at("full"), 1000, "").bytes.size(), 1000U);
}

TEST_F(PosixPlatformTest, AFifoOrDeviceIsNeverReplaced) {
  ASSERT_EQ(::mkfifo(at("menu.txt").c_str(), 0600), 0);
  EXPECT_EQ(failureOf([&] { platform.createFile(at("menu.txt"), ""); }),
            "cannot create " + at("menu.txt") + ": it is a FIFO, not a regular file");
  EXPECT_EQ(dir.listing(), std::vector<std::string>{});
}

// A log that cannot take a line says why, naming the file, and changes nothing.
TEST_F(PosixPlatformTest, ALogThatCannotBeAppendedToSaysWhy) {
  dir.write("logs/keep", "");
  ASSERT_EQ(::mkfifo(at("logs/fifo").c_str(), 0600), 0);
  const std::string origin = "the log on line 5 of trcfg.001";
  struct Case {
    std::string path;
    std::string why;
  };
  const Case cases[] = {
      {at("missing/tavrell.log"), "No such file or directory"},
      {at("logs"), "Is a directory"},
      {at("logs/fifo"), "No such device or address"},
      {"/dev/full", "it is a character device, not a regular file"},
      {"C:\\BBS\\TAVRELL.LOG",
       "drive letters such as C: cannot be mapped on this system; give the path without one"},
  };
  for (const Case& c : cases) {
    const std::string why = platform.appendToLog(c.path, "line\r\n", origin);
    EXPECT_EQ(why.rfind("cannot append to " + c.path, 0), 0U) << why;
    EXPECT_NE(why.find(", " + origin + ": " + c.why), std::string::npos) << why;
  }
  EXPECT_EQ(dir.listing(), std::vector<std::string>{"logs/keep"});
}

// A lock file that a run makes takes the door list's mode and group (and,
// made by root, its owner); one in place of a link is refused.
TEST_F(PosixPlatformTest, ANewLockFileTakesTheDoorListsModeAndGroup) {
  dir.write("tavrell.dat", "doors\r\n");
  ::chmod(at("tavrell.dat").c_str(), 0660);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(at("tavrell.dat").c_str(), 4321, 4322), 0);
  }
  EXPECT_TRUE(platform.openLock(at("tavrell.lck"), at("tavrell.dat"), "")->tryLock({}));
  struct stat info;
  ASSERT_EQ(::stat(at("tavrell.lck").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0660U);
  if (root) {
    EXPECT_EQ(info.st_uid, 4321U);
    EXPECT_EQ(info.st_gid, 4322U);
  }

  ASSERT_EQ(::unlink(at("tavrell.lck").c_str()), 0);
  ASSERT_EQ(::symlink(at("planted").c_str(), at("tavrell.lck").c_str()), 0);
  EXPECT_EQ(failureOf([&] { platform.openLock(at("tavrell.lck"), at("tavrell.dat"), ""); }),
            "cannot open the lock file " + at("tavrell.lck") + ": it is a symbolic link");
  EXPECT_FALSE(dir.exists("planted"));
}

// A waiting request ends when the holder lets go, or when its patience is
// up while the holder keeps the lock.
TEST_F(PosixPlatformTest, AWaitingLockRequestEndsWhenTheHolderLetsGoOrItsTimeIsUp) {
  const std::string lockPath = at("tavrell.lck");
  Child holder([&](Child& self) {
    PosixPlatform another;
    auto held = another.openLock(lockPath, at("tavrell.dat"), "");
    self.tell(held->tryLock({}) ? 'y' : 'n');
    self.hear();  // told to let go soon
    ::usleep(100000);
    ::_exit(0);  // the lock dies with the process
  });
  ASSERT_EQ(holder.listen(), 'y');
  auto lock = platform.openLock(lockPath, at("tavrell.dat"), "");
  EXPECT_FALSE(lock->tryLock(std::chrono::milliseconds(30)));
  holder.say('u');
  EXPECT_TRUE(lock->tryLock(std::chrono::seconds(30)));
}

// A host may start the run with SIGALRM blocked; the wait still ends.
TEST_F(PosixPlatformTest, AWaitForTheLockEndsAlsoWithTheAlarmSignalBlocked) {
  const std::string lockPath = at("tavrell.lck");
  auto held = platform.openLock(lockPath, at("tavrell.dat"), "");
  ASSERT_TRUE(held->tryLock({}));
  const pid_t child = ::fork();
  if (child == 0) {
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::sigprocmask(SIG_BLOCK, &alarm, nullptr);
    PosixPlatform waiting;
    ::_exit(
        waiting.openLock(lockPath, at("tavrell.dat"), "")->tryLock(std::chrono::milliseconds(20))
            ? 1
            : 0);
  }
  // Given up after a few seconds, the child is stopped and the test fails.
  int status = -1;
  for (int tenth = 0; tenth < 50 && ::waitpid(child, &status, WNOHANG) == 0; ++tenth) {
    ::usleep(100000);
  }
  if (status == -1) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the wait for the lock did not end";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The check leaves out its warnings where both streams show on one
// terminal; with either one a pipe or a file, it writes them.
TEST(PosixConsole, KnowsWhenWarningsShowWithTheText) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string screen = ::ptsname(terminal);
  // In a child, with standard output and error as given: whether it knows.
  const auto oneScreen = [&](bool outToTerminal, bool errToTerminal) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int tty = ::open(screen.c_str(), O_RDWR | O_NOCTTY);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(outToTerminal ? tty : null, STDOUT_FILENO);
      ::dup2(errToTerminal ? tty : null, STDERR_FILENO);
      ::_exit(PosixPlatform().warningsShowWithText() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
  };
  EXPECT_TRUE(oneScreen(true, true));
  EXPECT_FALSE(oneScreen(true, false));
  EXPECT_FALSE(oneScreen(false, true));
  ::close(terminal);
}

TEST(PosixClock, RoundsTheInstantBeforeTakingDateAndTimeApart) {
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  const std::time_t lastSecondOf2026 = 1798761599;  // 2026-12-31 23:59:59 UTC
  const LocalTime early = roundedLocalTime(lastSecondOf2026, 400000000L);
  EXPECT_EQ(dateText(early) + " " + timeText(early), "12-31-2026 23:59:59");
  const LocalTime late = roundedLocalTime(lastSecondOf2026, 600000000L);
  EXPECT_EQ(dateText(late) + " " + timeText(late), "01-01-2027 00:00:00");
}

TEST(PosixClock, ReadsLocalTimeToTheSecond) {
  PosixPlatform platform;
  const LocalTime now = platform.now();
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_LE(now.second, 60);
}

// The lock is a record lock on byte 0, the lock that file servers carry
// between machines: a process that takes one the classic way, as Samba does
// for its clients, and the run's lock exclude each other.
TEST_F(PosixPlatformTest, TheLockIsARecordLockOnByteZero) {
  const std::string lockPath = at("tavrell.lck");
  Child classic([&](Child& self) {
    // Holds byte 0 until told, then reports whether byte 0 is free to lock.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0666);
    struct flock byteZero {};
    byteZero.l_type = F_WRLCK;
    byteZero.l_whence = SEEK_SET;
    byteZero.l_len = 1;
    self.tell(::fcntl(fd, F_SETLK, &byteZero) == 0 ? 'y' : 'n');
    self.hear();
    byteZero.l_type = F_UNLCK;
    ::fcntl(fd, F_SETLK, &byteZero);
    self.hear();
    byteZero.l_type = F_WRLCK;
    self.tell(::fcntl(fd, F_SETLK, &byteZero) == 0 ? 'y' : 'n');
  });
  EXPECT_EQ(classic.listen(), 'y');
  EXPECT_FALSE(platform.openLock(lockPath, at("tavrell.dat"), "")->tryLock({}));
  classic.say('u');  // the child lets go
  auto held = platform.openLock(lockPath, at("tavrell.dat"), "");
  while (!held->tryLock({})) ::usleep(100);
  classic.say('t');  // and tries again while the run holds it
  EXPECT_EQ(classic.listen(), 'n');
}

}  // namespace
}  // namespace tavrell

namespace tavrell {
namespace {

// The check says why a file cannot be made where its folder is missing or
// is a file, and whose the folder is where it stands.
TEST_F(PosixPlatformTest, TheFolderOfAFileToMakeIsLookedAt) {
  dir.write("FILE", "x");
  std::filesystem::create_directories(dir.path() / "here");
  struct Case {
    std::string path;
    FolderState state;
  };
  const Case cases[] = {{"MISSING/X.TXT", FolderState::MISSING},
                        {"MISSING/DEEPER/X.TXT", FolderState::MISSING},
                        {"FILE/X.TXT", FolderState::NOT_A_FOLDER},
                        {"HERE/X.TXT", FolderState::PRESENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const OutputSurvey survey = platform.surveyOutput(at(c.path), {});
    EXPECT_EQ(survey.folderState, c.state);
    EXPECT_EQ(survey.replaceFailure().empty(), c.state == FolderState::PRESENT);
  }
  EXPECT_EQ(platform.surveyOutput(at("HERE/X.TXT"), {}).folderOwner, userName(::geteuid()));
}

// Root takes on the host's user for good: the looks after it are that
// user's, and root cannot be taken back. In a child, which ends with it.
TEST_F(PosixPlatformTest, RootTakesOnAnotherUserForGood) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can take on another user";
  const std::optional<PosixAccount> nobody = accountNamed("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody in /etc/passwd";
  std::filesystem::create_directories(dir.path() / "root-only");
  ::chmod(dir.path().c_str(), 0755);
  ::chmod((dir.path() / "root-only").c_str(), 0755);
  const std::string path = at("root-only/X.TXT");
  EXPECT_TRUE(platform.surveyOutput(path, {}).replaceFailure().empty());
  const std::string open = dir.path().string();
  Child child([&](Child& self) {
    // From a folder the user may enter: the tests may run in one only root
    // may enter.
    if (::chdir(open.c_str()) != 0) self.tell('x');
    PosixPlatform own;
    own.lookAs("nobody");
    const CheckingAccount account = own.checkingAccount();
    self.tell(account.user == "nobody" && !account.superuser ? 'u' : 'x');
    self.tell(own.surveyOutput(path, {}).replaceFailure().ends_with(": Permission denied") ? 'p'
                                                                                           : 'x');
    self.tell(::setuid(0) != 0 ? 'r' : 'x');
  });
  EXPECT_EQ(child.listen(), 'u');
  EXPECT_EQ(child.listen(), 'p');
  EXPECT_EQ(child.listen(), 'r');

  // Root stands in a folder the user cannot reach: the host could not start
  // a run there, and the check says so rather than look from inside it.
  std::filesystem::create_directories(dir.path() / "closed/bbs");
  ::chmod((dir.path() / "closed").c_str(), 0700);
  const std::string closed = (dir.path() / "closed/bbs").string();
  Child shut([&](Child& self) {
    if (::chdir(closed.c_str()) != 0) self.tell('x');
    PosixPlatform own;
    const std::string failure = failureOf([&] { own.lookAs("nobody"); });
    self.tell(failure == "nobody cannot enter the current folder " + closed +
                             ": Permission denied; a host running as nobody could not start "
                             "tavrell here (every folder on the way must let nobody pass)"
                  ? 'c'
                  : 'x');
  });
  EXPECT_EQ(shut.listen(), 'c');
}

// Who keeps a replaced file's owner is asked as the run is then: root may
// give the file its owner, the host's user it has taken on may not.
TEST_F(PosixPlatformTest, TheOwnerAfterAReplacementIsWhatTheUserTakenOnMayGive) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can take on another user";
  const std::optional<PosixAccount> nobody = accountNamed("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody in /etc/passwd";
  dir.write("shared/tavrell.dat", "old\r\n");
  ::chmod(dir.path().c_str(), 0755);
  ::chmod((dir.path() / "shared").c_str(), 0777);
  const std::string path = at("shared/tavrell.dat");
  ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  ::chmod(path.c_str(), 0666);
  const std::string open = dir.path().string();
  const std::string ownGroup = groupName(nobody->group);
  Child child([&](Child& self) {
    if (::chdir(open.c_str()) != 0) self.tell('x');
    PosixPlatform own;
    const OutputSurvey asRoot = own.surveyOutput(path, {});
    self.tell(asRoot.ownerAfter == "4321" && asRoot.groupAfter == "4322" ? 'r' : 'x');
    own.lookAs("nobody");
    const OutputSurvey asNobody = own.surveyOutput(path, {});
    self.tell(asNobody.ownerAfter == "nobody" && asNobody.groupAfter == ownGroup ? 'n' : 'x');
  });
  EXPECT_EQ(child.listen(), 'r');
  EXPECT_EQ(child.listen(), 'n');
}

TEST(PosixAccounts, UsersAndTheirGroupsByName) {
  const std::optional<PosixAccount> root = accountNamed("root");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->user, 0u);
  EXPECT_EQ(root->groups.front(), root->group);
  EXPECT_EQ(userName(0), "root");
  EXPECT_FALSE(accountNamed("no-such-user-of-tavrell"));
  EXPECT_EQ(userName(4000000000u), "4000000000");  // no name: the number
}

// The check's survey says what the run's own opens would fail with, word for
// word: the history's, the log's and the lock file's, on whatever stands at
// the path. Surveyed first; then a second platform, as a run, opens it.
TEST_F(PosixPlatformTest, TheSurveyTellsWhatTheRunsOpensWouldFailWith) {
  struct Case {
    std::string name;
    std::function<void(const ScratchDir&)> setUp;
    std::string path;  // below the folder, unless it names a drive
  };
  const auto nothing = [](const ScratchDir&) {};
  const Case cases[] = {
      {"a regular file", [](const ScratchDir& d) { d.write("uses.csv", "x\r\n"); }, "USES.CSV"},
      {"no file yet", nothing, "uses.csv"},
      {"a missing folder", nothing, "NOWHERE\\uses.csv"},
      {"a file as its folder", [](const ScratchDir& d) { d.write("afile", ""); },
       "afile\\uses.csv"},
      {"a folder in its place",
       [](const ScratchDir& d) { std::filesystem::create_directories(d.path() / "uses.csv"); },
       "uses.csv"},
      {"a FIFO in its place",
       [](const ScratchDir& d) { ::mkfifo((d.path() / "uses.csv").c_str(), 0666); }, "uses.csv"},
      {"a link to a file",
       [](const ScratchDir& d) {
         d.write("kept.csv", "");
         std::filesystem::create_symlink("kept.csv", d.path() / "uses.csv");
       },
       "uses.csv"},
      {"a link to no file",
       [](const ScratchDir& d) {
         std::filesystem::create_symlink("gone.csv", d.path() / "uses.csv");
       },
       "uses.csv"},
      {"a path that names a folder",
       [](const ScratchDir& d) { std::filesystem::create_directories(d.path() / "data"); },
       "DATA\\"},
      {"a drive letter", nothing, "C:\\DATA\\USES.CSV"},
  };
  const std::string origin = "the history on line 8 of trcfg.001";
  const std::string folder = "the data folder on line 1 of trcfg.001";
  const auto failed = [](const std::function<void()>& action) {
    const std::string failure = failureOf(action);
    return failure == "no failure" ? std::string() : failure;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir here;
    const std::string path =
        c.path.find(':') != std::string::npos ? c.path : here.path().string() + "/" + c.path;
    // The installation as the case makes it, before each open: each makes
    // what it finds missing.
    const auto surveyed = [&] {
      for (const auto& entry : std::filesystem::directory_iterator(here.path())) {
        std::filesystem::remove_all(entry.path());
      }
      c.setUp(here);
      return PosixPlatform().surveyOutput(path, origin);
    };
    const std::string appendFailure = surveyed().appendFailure;
    EXPECT_EQ(appendFailure,
              failed([&] { PosixPlatform().openRecordFile(path, "", true, origin); }));
    const std::string logFailure = surveyed().logFailure;
    EXPECT_EQ(logFailure, PosixPlatform().appendToLog(path, "line\r\n", origin));
    surveyed();
    const std::string lockFailure = PosixPlatform().surveyLock(path, folder);
    EXPECT_EQ(lockFailure, failed([&] { PosixPlatform().openLock(path, "", folder); }));
  }
}

}  // namespace
}  // namespace tavrell
