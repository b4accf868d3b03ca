// A door run that fails records no use and replaces no menu; one that fails
// between its renames says which files are new. Real runs of the built
// executable on a copy of the example installation.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif
#endif

#include "history_lines.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::consoleLines;
using testing::runProgram;
using testing::ScratchDir;

class AllOrNothing : public ::testing::Test {
 protected:
  AllOrNothing() {
    std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs",
                          dir.path(), std::filesystem::copy_options::recursive);
    // Menus to replace, and the lock file, as after any earlier run.
    const auto init = runProgram(TAVRELL_EXE, {}, dir.path());
    EXPECT_EQ(init.exitStatus, 0) << init.err;
    // And a history with a use in it.
    const auto used = runProgram(TAVRELL_EXE, {"*01"}, dir.path());
    EXPECT_EQ(used.exitStatus, 0) << used.err;
    doorList = dir.read("data/tavrell.dat");
    history = dir.read("data/history.csv");
    rip = dir.read("menus/DOORS.RIP");
    text = dir.read("menus/DOORS.TXT");
    ansi = dir.read("menus/DOORS.ANS");
    synchronet = dir.read("menus/DOORS.MSG");
    files = dir.listing();
  }

  // The files a door run replaces (the two menus, the text menu's two
  // copies, the door list) and the history it appends to, each "old" or "new".
  std::vector<std::string> states() const {
    return {dir.read("menus/DOORS.RIP") == rip ? "old" : "new",
            dir.read("menus/DOORS.TXT") == text ? "old" : "new",
            dir.read("menus/DOORS.ANS") == ansi ? "old" : "new",
            dir.read("menus/DOORS.MSG") == synchronet ? "old" : "new",
            dir.read("data/tavrell.dat") == doorList ? "old" : "new",
            dir.read("data/history.csv") == history ? "old" : "new"};
  }

  ScratchDir dir;
  std::string doorList;
  std::string history;
  std::string rip;
  std::string text;
  std::string ansi;
  std::string synchronet;
  std::vector<std::string> files;
};

// A file the run can read and write beside but cannot replace: immutable on
// Linux (needs root); on Windows held open by another process that does not
// share deleting, as a host showing the file does.
class Unreplaceable {
 public:
  explicit Unreplaceable(std::filesystem::path path) : path_(std::move(path)) {
#ifdef _WIN32
    held_ = ::CreateFileA(path_.string().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    made_ = held_ != INVALID_HANDLE_VALUE;
#elif defined(__linux__)
    made_ = setImmutable(true);
#endif
  }
  ~Unreplaceable() {
#ifdef _WIN32
    if (made_) ::CloseHandle(held_);
#elif defined(__linux__)
    if (made_) setImmutable(false);
#endif
  }
  Unreplaceable(const Unreplaceable&) = delete;
  Unreplaceable& operator=(const Unreplaceable&) = delete;
  bool made() const { return made_; }

 private:
#if defined(__linux__)
  bool setImmutable(bool on) const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
#endif
  std::filesystem::path path_;
  bool made_ = false;
#ifdef _WIN32
  HANDLE held_ = INVALID_HANDLE_VALUE;
#endif
};

// The system's reason in a diagnostic "cannot replace NAME: REASON; ...",
// which differs between systems and versions.
std::string reasonIn(const std::string& diagnostic, const std::string& name) {
  const std::string before = "cannot replace " + name + ": ";
  const std::size_t at = diagnostic.find(before);
  if (at == std::string::npos) return "(no reason)";
  const std::size_t from = at + before.size();
  return diagnostic.substr(from, diagnostic.find_first_of(";\r\n", from) - from);
}

#ifdef _WIN32
const std::string RIP_SHOWN = "MENUS\\DOORS.RIP";
const std::string TEXT_SHOWN = "MENUS\\DOORS.TXT";
const std::string COPIES_SHOWN = "MENUS\\DOORS.ANS, MENUS\\DOORS.MSG";
const std::string LIST_SHOWN = "DATA\\tavrell.dat";
#else
const std::string RIP_SHOWN = "menus/DOORS.RIP (from MENUS\\DOORS.RIP)";
const std::string TEXT_SHOWN = "menus/DOORS.TXT (from MENUS\\DOORS.TXT)";
const std::string COPIES_SHOWN =
    "menus/DOORS.ANS (from MENUS\\DOORS.ANS), menus/DOORS.MSG (from MENUS\\DOORS.MSG)";
const std::string LIST_SHOWN = "data/tavrell.dat (from DATA\\tavrell.dat)";
#endif
const std::string REASON = "@REASON@";
// A failing file is named with the line of trcfg.001 it came from.
const std::string RIP_NAMED = RIP_SHOWN + ", the RIP menu on line 3 of trcfg.001";
const std::string TEXT_NAMED = TEXT_SHOWN + ", the text menu on line 4 of trcfg.001";
const std::string LIST_NAMED =
    LIST_SHOWN + ", the door list in the data folder on line 1 of trcfg.001";

// Whichever file fails, the menus already replaced are put back: none shows
// a use the door list lacks.
TEST_F(AllOrNothing, AFileThatCannotBeReplacedLeavesEveryFileAsItWas) {
  struct Case {
    std::string file;
    std::string shown;
    std::string diagnostic;
    std::vector<std::string> states;
  };
  const Case cases[] = {
      {"menus/DOORS.RIP",
       RIP_NAMED,
       "cannot replace " + RIP_NAMED + ": " + REASON,
       {"old", "old", "old", "old", "old", "old"}},
      {"menus/DOORS.TXT",
       TEXT_NAMED,
       "cannot replace " + TEXT_NAMED + ": " + REASON + "; replaced and put back: " + RIP_SHOWN +
           "; left as they were: " + TEXT_SHOWN + ", " + COPIES_SHOWN + ", " + LIST_SHOWN,
       {"old", "old", "old", "old", "old", "old"}},
      {"data/tavrell.dat",
       LIST_NAMED,
       "cannot replace " + LIST_NAMED + ": " + REASON + "; replaced and put back: " + RIP_SHOWN +
           ", " + TEXT_SHOWN + ", " + COPIES_SHOWN + "; left as they were: " + LIST_SHOWN,
       {"old", "old", "old", "old", "old", "old"}},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    // The file is held open, so each case waits the run's 10 s for it; the
    // door list's puts back the most.
    if (c.file != "data/tavrell.dat") continue;
#endif
    SCOPED_TRACE(c.file);
    dir.write("menus/DOORS.RIP", rip);
    dir.write("menus/DOORS.TXT", text);
    dir.write("menus/DOORS.ANS", ansi);
    dir.write("menus/DOORS.MSG", synchronet);
    const std::vector<std::string> listing = dir.listing();
    Unreplaceable fixed(dir.path() / c.file);
    if (!fixed.made()) GTEST_SKIP() << "cannot make a file immutable here (needs root)";
    const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
    EXPECT_EQ(result.exitStatus, 1);
    std::string diagnostic = c.diagnostic;
#ifdef _WIN32
    // The file is held open as a host holds a menu it shows; the run waited.
    EXPECT_EQ(reasonIn(result.err, c.shown),
              "another program has the file open, and did not close it within 10000 ms");
#endif
    diagnostic.replace(diagnostic.find(REASON), REASON.size(), reasonIn(result.err, c.shown));
    EXPECT_EQ(result.err, consoleLines("tavrell: " + diagnostic + "\n"));
    EXPECT_EQ(result.out.substr(result.out.size() - consoleLines(" error\n").size()),
              consoleLines(" error\n"));
    EXPECT_EQ(states(), c.states);
    EXPECT_EQ(dir.listing(), listing);
  }
}

// A door run whose menu or copy cannot be written records no use: the host
// may run it again once the sysop has mended the path.
TEST_F(AllOrNothing, AMenuThatCannotBeWrittenRecordsNoUse) {
  const std::string config = dir.read("trcfg.001");
  const struct {
    const char* what;
    std::string from;
    std::string to;
  } cases[] = {
      {"text menu folder missing", "MENUS\\DOORS.TXT", "GONE\\DOORS.TXT"},
      {"RIP menu path names a folder", "MENUS\\DOORS.RIP", "MENUS"},
      {"a copy's folder missing", "MENUS\\DOORS.MSG", "GONE\\DOORS.MSG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string changed = config;
    const std::size_t at = changed.find(c.from);
    ASSERT_NE(at, std::string::npos);
    dir.write("trcfg.001", changed.replace(at, c.from.size(), c.to));
    const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err.find("tavrell: cannot create "), 0U) << result.err;
    EXPECT_EQ(states(), (std::vector<std::string>(6, "old")));
    EXPECT_EQ(dir.listing(), files);
  }
}

#ifndef _WIN32
// A door run with no file allowed past `limit` bytes, as on a full disk.
int runOnAFullDisk(const std::filesystem::path& directory, rlim_t limit) {
  return testing::runWithFileSizeLimit(TAVRELL_EXE, {"*03"}, directory, limit,
                                       testing::PastTheLimit::WRITE_FAILS);
}

TEST_F(AllOrNothing, AFullDiskRecordsNoUseAndReplacesNoMenu) {
  const std::uintmax_t largest =
      std::max({doorList.size(), rip.size(), text.size(), ansi.size(), synchronet.size()});
  std::vector<rlim_t> limits;
  for (rlim_t limit = 0; limit < largest; limit += 61) limits.push_back(limit);
  // The history is the largest file: its line meets the full disk at every
  // few bytes it would add.
  // The line of this use, but for its date, time and offset, which take
  // fixed widths.
  const std::size_t lineBytes =
      std::string("2026-12-06,14:05:00,+01:00,1,3,Barren Realms Elite,JOHN Q CALLER,413").size();
  for (std::size_t more = 0; more < lineBytes; more += 7) limits.push_back(history.size() + more);
  limits.push_back(history.size() + lineBytes - 1);
  for (const rlim_t limit : limits) {
    SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
    EXPECT_EQ(runOnAFullDisk(dir.path(), limit), 1);
    EXPECT_EQ(states(), (std::vector<std::string>(6, "old")));
    EXPECT_EQ(dir.listing(), files);
  }
  // With the line on disk the door list's replacement records the use; a
  // line end the disk then refuses, whole or half, is the next run's to end.
  for (const std::size_t lineEnd : {0, 1}) {
    SCOPED_TRACE(std::to_string(lineEnd) + " byte of the line end on disk");
    dir.write("data/history.csv", history);
    dir.write("data/tavrell.dat", doorList);
    EXPECT_EQ(runOnAFullDisk(dir.path(), history.size() + lineBytes + lineEnd), 0);
    EXPECT_EQ(states(), (std::vector<std::string>(6, "new")));
    EXPECT_EQ(dir.read("data/history.csv").size(), history.size() + lineBytes + lineEnd);
    const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const testing::HistoryLines settled = testing::historyLines(dir.read("data/history.csv"));
    EXPECT_EQ(settled.unterminated, "");
    const std::vector<int> doorThree = testing::usesOfDoor(settled, 3);
    EXPECT_EQ(doorThree, testing::countsFrom(doorThree.front(), doorThree.back()));
    // Door 3's count stands on line 15 of the door list.
    const std::string list = dir.read("data/tavrell.dat");
    std::size_t at = 0;
    for (int line = 1; line < 15; ++line) at = list.find("\r\n", at) + 2;
    EXPECT_EQ(doorThree.back(), std::stoi(list.substr(at)));
  }
}

// What reaches the disk, in order, as the system call tracer sees it: every
// file flushed and the use's line appended to the history and flushed, the
// menus and their copies renamed, their folder flushed, then the door list
// renamed, the history's line ended, and the door list's folder flushed.
TEST_F(AllOrNothing, FoldersAreFlushedAfterTheirRenamesTheDoorListsLast) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs strace";
  const auto result = runProgram("/bin/sh",
                                 {"-c",
                                  // The leak checker cannot work under a tracer.
                                  "ASAN_OPTIONS=detect_leaks=0 exec strace -f -y -qq -o trace "
                                  "-e trace=rename,renameat,renameat2,fsync,pwrite64 \"$0\" '*03'",
                                  TAVRELL_EXE},
                                 dir.path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::size_t lineBytes = dir.read("data/history.csv").size() - history.size() - 2;
  const std::string root = std::filesystem::canonical(dir.path()).string();
  std::vector<std::string> calls;
  std::string trace = dir.read("trace");
  for (std::size_t at = 0; at < trace.size();) {
    std::size_t end = trace.find('\n', at);
    if (end == std::string::npos) end = trace.size();
    std::string line = trace.substr(at, end - at);
    at = end + 1;
    line.erase(0, line.find_first_not_of("0123456789 "));  // the process id
    for (std::size_t r = line.find(root); r != std::string::npos; r = line.find(root)) {
      line.erase(r, root.size() + 1);
    }
    if (line.compare(0, 6, "fsync(") == 0) line.erase(6, line.find('<') - 6);  // the descriptor
    if (line.compare(0, 9, "pwrite64(") == 0) {
      // The file and the number of bytes: pwrite64(<file>, 2 bytes)
      const std::size_t file = line.find('<');
      const std::size_t bytesEnd = line.rfind(", ");
      const std::size_t bytesStart = line.rfind(", ", bytesEnd - 1) + 2;
      line = "pwrite64(" + line.substr(file, line.find('>') + 1 - file) + ", " +
             line.substr(bytesStart, bytesEnd - bytesStart) + " bytes)";
    }
    calls.push_back(line.substr(0, line.find(" = ")));
  }
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "fsync(<data/.tavrell.dat.tavrell-new>)",
                       "fsync(<menus/.DOORS.RIP.tavrell-new>)",
                       "fsync(<menus/.DOORS.TXT.tavrell-new>)",
                       "fsync(<menus/.DOORS.ANS.tavrell-new>)",
                       "fsync(<menus/.DOORS.MSG.tavrell-new>)",
                       "pwrite64(<data/history.csv>, " + std::to_string(lineBytes) + " bytes)",
                       "fsync(<data/history.csv>)",
                       "rename(\"menus/.DOORS.RIP.tavrell-new\", \"menus/DOORS.RIP\")",
                       "rename(\"menus/.DOORS.TXT.tavrell-new\", \"menus/DOORS.TXT\")",
                       "rename(\"menus/.DOORS.ANS.tavrell-new\", \"menus/DOORS.ANS\")",
                       "rename(\"menus/.DOORS.MSG.tavrell-new\", \"menus/DOORS.MSG\")",
                       "fsync(<menus>)",
                       "rename(\"data/.tavrell.dat.tavrell-new\", \"data/tavrell.dat\")",
                       "pwrite64(<data/history.csv>, 2 bytes)",
                       "fsync(<data>)",
                   }));
  std::filesystem::remove(dir.path() / "trace");
}
#endif

}  // namespace
}  // namespace tavrell
