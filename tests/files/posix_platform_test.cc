/*
 * Runs PosixPlatform against real files in a scratch folder: how DOS paths are mapped, how a file
 * is replaced whole, what failures say, and how locks exclude each other. Most tests lay out files
 * through `dir`, act through `platform`, and then compare the folder's listing and bytes. A writer
 * from createFile changes the target at commit and gives up its claim on the name when it is
 * destroyed, so the tests reset it where that matters. The lock tests fork a second process, since
 * a lock's release at a process's death cannot be seen from within one.
 */
#include "files/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "console_texts.h"
#include "files/run_failure.h"
#include "files/values.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::failureOf;
using testing::ScratchDir;
using namespace std::chrono_literals;

class PosixPlatformTest : public ::testing::Test {
 protected:
  // Only the part after the scratch folder is in DOS form; the folder itself is already a system
  // path.
  std::string at(const std::string& dosPath) const { return dir.path().string() + "/" + dosPath; }

  ScratchDir dir;
  PosixPlatform platform;
};

TEST_F(PosixPlatformTest, NamesAreFoundWithoutRegardToLetterCase) {
  dir.write("data/tavrell.dat", "doors");
  dir.write("Menus/x", "");
  EXPECT_EQ(mapDosPath(at("DATA\\TAVRELL.DAT")), at("data/tavrell.dat"));
  EXPECT_EQ(platform.readFile(at("Data\\Tavrell.Dat"), "").bytes, "doors");
  // The folder exists as "Menus" and takes that spelling, while the missing last name stays as
  // written.
  EXPECT_EQ(mapDosPath(at("MENUS\\NEW.RIP")), at("Menus/NEW.RIP"));
  // Nothing on this path exists, so only the separators change.
  EXPECT_EQ(mapDosPath(at("missing\\DIR\\file")), at("missing/DIR/file"));
}

// One platform remembers what it has mapped, and forgets a folder's names
// when it makes a file there.
TEST_F(PosixPlatformTest, ANameMadeInARunIsFoundInAnyCaseLater) {
  dir.write("menus/old.txt", "old");
  // This read makes the platform remember the folder's names before New.Txt exists; without it the
  // later lookup would not show that they are forgotten.
  EXPECT_EQ(platform.readFile(at("MENUS\\OLD.TXT"), "").bytes, "old");
  // The writer is a temporary and is gone at the end of the statement, so the reads below meet a
  // finished file.
  platform.createFile(at("MENUS\\New.Txt"), "")->commit("new");
  EXPECT_EQ(platform.readFile(at("MENUS\\NEW.TXT"), "").bytes, "new");
  EXPECT_EQ(platform.readFile(at("Menus\\old.TXT"), "").bytes, "old");
  EXPECT_EQ(dir.listing(), (std::vector<std::string>{"menus/New.Txt", "menus/old.txt"}));
}

// Needs a file system that tells letter case apart, since the three names must be three files.
TEST_F(PosixPlatformTest, AnExactNameWinsOverOthersThatDifferInCase) {
  dir.write("door.sys", "lower");
  dir.write("DOOR.SYS", "upper");
  dir.write("Door.Sys", "mixed");
  EXPECT_EQ(platform.readFile(at("Door.Sys"), "").bytes, "mixed");
  // No file has this exact spelling. Capital letters sort before small ones, so DOOR.SYS comes
  // before Door.Sys and door.sys.
  EXPECT_EQ(platform.readFile(at("DOOR.sys"), "").bytes, "upper");  // byte-wise first
}

TEST_F(PosixPlatformTest, DriveLettersAndMissingFilesFailWithTheReason) {
  EXPECT_EQ(failureOf([&] { platform.readFile("C:\\BBS\\DOOR.SYS", ""); }),
            "C:\\BBS\\DOOR.SYS: drive letters such as C: cannot be mapped on this system; "
            "give the path without one");
  // Makes the folder exist in small letters, so the message shows both the path as written and the
  // one it was mapped to.
  dir.write("data/x", "");
  EXPECT_EQ(failureOf([&] { platform.readFile(at("DATA\\tavrell.dat"), ""); }),
            "cannot open " + at("DATA\\tavrell.dat") + " (" + at("data/tavrell.dat") +
                ") for reading: No such file or directory");
  // A missing folder is reported by createFile itself, before there is anything to commit.
  EXPECT_NE(
      failureOf([&] { platform.createFile(at("nodir\\menu.txt"), ""); }).find("cannot create"),
      std::string::npos);
}

TEST_F(PosixPlatformTest, ANewFileTakesTheNameAsWritten) {
  dir.write("menus/keep", "");
  auto file = platform.createFile(at("MENUS\\Doors.TXT"), "");
  file->commit("text\r\n");
  // The listing is taken after the writer is destroyed, so that anything it left behind would
  // show.
  file.reset();
  EXPECT_EQ(dir.listing(), (std::vector<std::string>{"menus/Doors.TXT", "menus/keep"}));
  EXPECT_EQ(dir.read("menus/Doors.TXT"), "text\r\n");
}

TEST_F(PosixPlatformTest, ReplacesWholeKeepingPermissionsAndNoTemporaryFile) {
  dir.write("tavrell.dat", "old bytes\r\n");
  ::chmod(at("tavrell.dat").c_str(), 0640);
  auto file = platform.createFile(at("TAVRELL.DAT"), "");
  // Between opening and commit a reader still gets the whole old file.
  EXPECT_EQ(dir.read("tavrell.dat"), "old bytes\r\n");
  file->commit("new\r\n");
  file.reset();
  // Opened as TAVRELL.DAT, the file keeps the spelling it had on disk, and no second file appears.
  EXPECT_EQ(dir.listing(), std::vector<std::string>{"tavrell.dat"});
  EXPECT_EQ(dir.read("tavrell.dat"), "new\r\n");
  struct stat info;
  ASSERT_EQ(::stat(at("tavrell.dat").c_str(), &info), 0);
  // The mask leaves only the permission bits. A new file under the common umask 022 would have
  // 0644, so 0640 shows that the old file's mode was carried over.
  EXPECT_EQ(info.st_mode & 0777, 0640U);
}

TEST_F(PosixPlatformTest, AFileNotCommittedLeavesTheOldBytes) {
  dir.write("menu.txt", "old\r\n");
  // Destroying the writer without a commit is the whole action here.
  platform.createFile(at("menu.txt"), "").reset();
  EXPECT_EQ(dir.listing(), std::vector<std::string>{"menu.txt"});
  EXPECT_EQ(dir.read("menu.txt"), "old\r\n");
}

TEST_F(PosixPlatformTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  dir.write("tavrell.dat", "old\r\n");
  auto file = platform.createFile(at("tavrell.dat"), "");
  ::signal(SIGXFSZ, SIG_IGN);
  // Passing the file size limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write returns an error that the platform can report.
  rlimit saved;
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, so an ordinary user can raise it again. With 4 bytes allowed,
  // the 100 below cannot be written.
  small.rlim_cur = 4;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The message is kept and checked later, because the limit holds for the whole process and could
  // also stop the test program's own output to a file.
  const std::string failure = failureOf([&] { file->commit(std::string(100, 'x')); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  file.reset();
  // Position 0 means that the message starts with this text; the system's reason after it is left
  // open.
  EXPECT_EQ(failure.find("cannot write " + at("tavrell.dat") + ": "), 0U) << failure;
  EXPECT_EQ(dir.listing(), std::vector<std::string>{"tavrell.dat"});
  EXPECT_EQ(dir.read("tavrell.dat"), "old\r\n");
}

TEST_F(PosixPlatformTest, ATemporaryFileLeftByACrashIsReusedAndGone) {
  dir.write("tavrell.dat", "old\r\n");
  // Much longer than the new text, so any bytes kept from it would show in the result. The mode 0
  // set next keeps an ordinary user from simply opening it for writing.
  dir.write(".tavrell.dat.tavrell-new", std::string(5000, 'x'));
  ::chmod(at(".tavrell.dat.tavrell-new").c_str(), 0);
  platform.createFile(at("TAVRELL.DAT"), "")->commit("new\r\n");
  EXPECT_EQ(dir.listing(), std::vector<std::string>{"tavrell.dat"});
  EXPECT_EQ(dir.read("tavrell.dat"), "new\r\n");
}

TEST_F(PosixPlatformTest, ASymbolicLinkInPlaceOfTheTemporaryFileIsNotFollowed) {
  dir.write("menu.txt", "old\r\n");
  dir.write("elsewhere", "keep\r\n");
  // The link stands under the temporary file's name; writing through it would put the new text
  // into "elsewhere".
  ASSERT_EQ(::symlink(at("elsewhere").c_str(), at(".menu.txt.tavrell-new").c_str()), 0);
  platform.createFile(at("menu.txt"), "")->commit("new\r\n");
  EXPECT_EQ(dir.read("elsewhere"), "keep\r\n");
  EXPECT_EQ(dir.read("menu.txt"), "new\r\n");
  // The link is gone as well, and menu.txt is a file of its own.
  EXPECT_EQ(dir.listing(), (std::vector<std::string>{"elsewhere", "menu.txt"}));
}

TEST_F(PosixPlatformTest, OneFileIsOpenForWritingOnceWhateverItsName) {
  dir.write("menus/x", "");
  // Not committed, so the claim has to be recognised while DOORS.MNU does not yet exist under its
  // own name.
  auto first = platform.createFile(at("menus/DOORS.MNU"), "");
  EXPECT_NE(failureOf([&] {
              platform.createFile(at("MENUS\\doors.mnu"), "");
            }).find("already open for writing"),
            std::string::npos);
  // A "." in the path must not make it look like another file.
  EXPECT_NE(failureOf([&] {
              platform.createFile(at("menus/./DOORS.MNU"), "");
            }).find("already open for writing"),
            std::string::npos);
  // The claim ends with the writer, which the next line proves by opening the file under its other
  // spelling.
  first.reset();
  EXPECT_NO_THROW(platform.createFile(at("MENUS\\doors.mnu"), ""));
}

// Each failure names the path, as written and as found, and where it came
// from; a lock file's folder that is missing is named as the problem.
TEST_F(PosixPlatformTest, FailuresNameWhereThePathCameFrom) {
  // Gives the cases a folder "data" to be mapped to, while "afile" below is a plain file that one
  // case uses as a folder.
  dir.write("data/x", "");
  dir.write("afile", "");
  const std::string menu = "the RIP menu on line 3 of trcfg.001";
  const std::string folder = "the data folder NODATA on line 1 of trcfg.001";
  struct Case {
    std::string name;
    std::function<void()> action;
    std::string diagnostic;
  };
  // The mapped path stands in brackets where it differs from the one written; "data/m.rip" is
  // already in system form and has none. The origin text follows the path, and an empty origin
  // adds nothing.
  const Case cases[] = {
      {"read",
       [&] { platform.readFile(at("DATA\\x.dat"), "the drop file on line 2 of trcfg.001"); },
       "cannot open " + at("DATA\\x.dat") + " (" + at("data/x.dat") +
           ") for reading, the drop file on line 2 of trcfg.001: No such file or directory"},
      {"create", [&] { platform.createFile(at("NOWHERE\\DOORS.RIP"), menu); },
       "cannot create " + at("NOWHERE\\DOORS.RIP") + " (" + at("NOWHERE/DOORS.RIP") + "), " + menu +
           ": No such file or directory"},
      {"create an empty path", [&] { platform.createFile("", menu); },
       "cannot create \"\", " + menu + ": the path is empty"},
      {"create twice",
       [&] {
         // Must stay alive while the second createFile runs; unwinding from its failure then
         // destroys it.
         auto first = platform.createFile(at("DATA\\M.RIP"), menu);
         platform.createFile(at("data/m.rip"), menu);
       },
       "cannot open " + at("data/m.rip") + " for writing, " + menu +
           ": it is already open for writing in this run"},
      {"a drive letter", [&] { platform.readFile("C:\\BBS\\DOOR.SYS", "the drop file"); },
       "C:\\BBS\\DOOR.SYS, the drop file: drive letters such as C: cannot be mapped on this "
       "system; give the path without one"},
      {"a network path", [&] { platform.createFile("\\\\srv\\bbs\\menus\\M.RIP", menu); },
       "\\\\srv\\bbs\\menus\\M.RIP, " + menu +
           ": network (UNC) paths cannot be opened on this system; give the folder where the "
           "share \\\\srv\\bbs is mounted instead"},
      {"a network server alone", [&] { platform.readFile("\\\\srv", ""); },
       "\\\\srv: network (UNC) paths cannot be opened on this system; give the folder where the "
       "share \\\\srv is mounted instead"},
      {"a lock in a missing folder",
       [&] { platform.lockFile(at("NODATA\\tavrell.lck"), 10ms, folder); },
       folder + " does not exist"},
      {"a lock in a file", [&] { platform.lockFile(at("afile\\tavrell.lck"), 10ms, folder); },
       folder + " is not a folder"},
      {"a lock in a missing folder unnamed",
       [&] { platform.lockFile(at("NODATA\\tavrell.lck"), 10ms, ""); },
       "the folder of the lock file " + at("NODATA\\tavrell.lck") + " (" +
           at("NODATA/tavrell.lck") + ") does not exist"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureOf(c.action), c.diagnostic) << c.name;
  }
}

TEST_F(PosixPlatformTest, ALockIsExclusiveAndDiesWithItsProcess) {
  const std::string lockPath = at("tavrell.lck");
  {
    auto held = platform.lockFile(lockPath, 1000ms, "");
    // A second platform in the same process is refused too, so the lock does not merely keep
    // processes apart.
    PosixPlatform other;
    EXPECT_NE(failureOf([&] { other.lockFile(lockPath, 50ms, ""); }).find("locked by another run"),
              std::string::npos);
  }
  // The block above has ended and destroyed `held`, so a short patience is enough.
  EXPECT_NO_THROW(platform.lockFile(lockPath, 50ms, ""));

  const pid_t child = ::fork();
  // SIGKILL lets no destructor or handler run, so only the system can release the child's lock.
  if (child == 0) {
    PosixPlatform dying;
    auto held = dying.lockFile(lockPath, 1000ms, "");
    ::raise(SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Waiting for the child first makes sure that it is dead before the lock is tried, and this
  // check that a signal ended it.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_NO_THROW(platform.lockFile(lockPath, 50ms, ""));
}

TEST(PosixClock, RoundsTheInstantBeforeTakingDateAndTimeApart) {
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  const std::time_t lastSecondOf2026 = 1798761599;  // 2026-12-31 23:59:59 UTC
  // The nanoseconds are rounded into the seconds: 0.4 s leaves 23:59:59, while 0.6 s adds a second
  // that has to carry through day, month and year. The zone is set to UTC so that the expected
  // texts hold on any machine.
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
  // C's broken-down time allows 60 for a leap second.
  EXPECT_LE(now.second, 60);
}

// The lock is a record lock on byte 0, the lock that file servers carry
// between machines: a process that takes one the classic way, as Samba does
// for its clients, and the run's lock exclude each other.
TEST_F(PosixPlatformTest, TheLockIsARecordLockOnByteZero) {
  const std::string lockPath = at("tavrell.lck");
  // Two pipes keep the processes in step: the child reports its lock, the parent is refused and
  // sends "u", the child lets go, the parent takes the lock and sends "t", and the child tries
  // again and reports.
  int toChild[2];
  int toParent[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(toParent), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // Holds byte 0 until told, then reports whether byte 0 is free to lock.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0666);
    // The braces zero l_start, so the range begins at byte 0; a length of 0 would mean up to the
    // end of the file, hence the explicit 1 below.
    struct flock byteZero {};
    byteZero.l_type = F_WRLCK;
    byteZero.l_whence = SEEK_SET;
    byteZero.l_len = 1;
    // F_SETLK does not wait: a lock held elsewhere makes it fail at once, and that is the answer
    // sent.
    char answer = ::fcntl(fd, F_SETLK, &byteZero) == 0 ? 'y' : 'n';
    (void)!::write(toParent[1], &answer, 1);
    (void)!::read(toChild[0], &answer, 1);
    byteZero.l_type = F_UNLCK;
    ::fcntl(fd, F_SETLK, &byteZero);
    (void)!::read(toChild[0], &answer, 1);
    byteZero.l_type = F_WRLCK;
    answer = ::fcntl(fd, F_SETLK, &byteZero) == 0 ? 'y' : 'n';
    (void)!::write(toParent[1], &answer, 1);
    ::_exit(0);
  }
  char answer = 0;
  // Blocks until the child has tried its lock, so the parent's attempt below cannot come first.
  ASSERT_EQ(::read(toParent[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');
  EXPECT_NE(failureOf([&] { platform.lockFile(lockPath, 50ms, ""); }).find("locked by another run"),
            std::string::npos);
  ASSERT_EQ(::write(toChild[1], "u", 1), 1);  // the child lets go
  {
    // The child does not report its unlocking, so the longer patience covers the time it needs to
    // act on the "u".
    auto held = platform.lockFile(lockPath, 1000ms, "");
    ASSERT_EQ(::write(toChild[1], "t", 1), 1);  // and tries again while the run holds it
    // Read inside the block, so that `held` is still alive when the child makes its attempt.
    ASSERT_EQ(::read(toParent[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'n');
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
}

}  // namespace
}  // namespace tavrell
