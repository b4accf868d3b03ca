// A run and the check on two copies of one broken installation: the check
// names each problem in the very words of the run's failure, with at most
// a remedy after it, so that a sysop who reads one finds the other.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "scratch.h"

namespace tavrell {
namespace {

using testing::runProgram;
using testing::ScratchDir;

// One way to break the example installation, and how to compare the two programs on it. The
// constructor's defaults let a table row stop after its name and setup; such a row runs as the
// current user and is compared by the run's first diagnostic.
struct Breakage {
  Breakage(std::string what, std::function<void(const ScratchDir&)> breaking, std::string word = {},
           bool another = false)
      : name(std::move(what)),
        setUp(std::move(breaking)),
        pick(std::move(word)),
        asAnotherUser(another) {}

  std::string name;
  std::function<void(const ScratchDir&)> setUp;
  std::string pick;    // a word of the run's diagnostic to compare; empty: its first
  bool asAnotherUser;  // whose permissions root's would pass
};

// The new line goes straight after the last byte of the file, so the file must already end in a
// line end; otherwise the setting would join the one before it.
void appendToConfiguration(const ScratchDir& dir, const std::string& line) {
  dir.write("trcfg.001", dir.read("trcfg.001") + line + "\r\n");
}

// remove does nothing for a name that is not there, and create_directories makes whatever is
// absent on the way, so this also works for a file the installation does not have yet. A folder
// that still holds something cannot be replaced this way: remove would throw.
void replaceByFolder(const ScratchDir& dir, const std::string& name) {
  std::filesystem::remove(dir.path() / name);
  std::filesystem::create_directories(dir.path() / name);
}

std::vector<Breakage> breakages() {
  std::vector<Breakage> all = {
      {"a missing data folder",
       [](const ScratchDir& dir) { std::filesystem::remove_all(dir.path() / "data"); }},
      {"a file as the data folder",
       [](const ScratchDir& dir) {
         std::filesystem::remove_all(dir.path() / "data");
         dir.write("data", "x");
       }},
      {"a door list that does not read back",
       [](const ScratchDir& dir) {
         // Drops the last line. The final CR LF starts at size - 2, so a search from size - 3
         // finds the one before it, and + 2 keeps that one. With "a\r\nb\r\n" (6 bytes) the search
         // starts at 3, finds 1, and "a\r\n" remains. The list must end in CR LF for this to cut
         // exactly one line.
         const std::string list = dir.read("data/tavrell.dat");
         dir.write("data/tavrell.dat", list.substr(0, list.rfind("\r\n", list.size() - 3) + 2));
       }},
      {"DOOR32.SYS content in door.sys",
       [](const ScratchDir& dir) {
         dir.write("node1/door.sys", "2\r\n5\r\n38400\r\nSynchronet\r\n7\r\nJohn Caller\r\n");
       }},
      {"a missing menu folder",
       [](const ScratchDir& dir) { std::filesystem::remove_all(dir.path() / "menus"); }},
      {"a folder as the RIP menu",
       [](const ScratchDir& dir) { replaceByFolder(dir, "menus/DOORS.RIP"); }},
      {"a missing history folder",
       [](const ScratchDir& dir) { appendToConfiguration(dir, "HISTORY=LOGS\\USES.CSV"); }},
      {"a folder as the history",
       [](const ScratchDir& dir) { replaceByFolder(dir, "data/history.csv"); }},
      {"a folder as the lock file",
       [](const ScratchDir& dir) { replaceByFolder(dir, "data/tavrell.lck"); }},
      // The log takes a run's diagnostics; where it cannot, the run says so.
      {"a missing log folder beside a missing menu folder",
       [](const ScratchDir& dir) {
         // The removed menu folder gives the run a diagnostic to log; the word at the end of the
         // row then picks the log's own failure instead of the menu's.
         std::filesystem::remove_all(dir.path() / "menus");
         appendToConfiguration(dir, "LOG=LOGS\\TAVRELL.LOG");
       },
       "the log"},
      {"a folder as the log beside a missing menu folder",
       [](const ScratchDir& dir) {
         std::filesystem::remove_all(dir.path() / "menus");
         appendToConfiguration(dir, "LOG=DATA\\TAVRELL.LOG");
         std::filesystem::create_directories(dir.path() / "data/TAVRELL.LOG");
       },
       "the log"},
  };
#ifndef _WIN32
  // The returned function holds a copy of the name, because the string passed in is gone by the
  // time the test calls it. The old file goes first: mkfifo fails on a name that exists.
  const auto fifo = [](const std::string& name) {
    return [name](const ScratchDir& dir) {
      std::filesystem::remove(dir.path() / name);
      ::mkfifo((dir.path() / name).c_str(), 0666);
    };
  };
  // Everything open to everyone but `name`, which is `mode`.
  const auto closed = [](const std::string& name, int mode) {
    // The order counts. The file is made if absent, so that there is something to deny; the walk
    // then opens everything, and the wanted mode is set last, since the walk would otherwise
    // overwrite it.
    return [name, mode](const ScratchDir& dir) {
      if (!dir.exists(name)) dir.write(name, "");
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        ::chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
      }
      ::chmod(dir.path().c_str(), 0777);
      ::chmod((dir.path() / name).c_str(), mode);
    };
  };
  const std::vector<Breakage> posix = {
      {"a FIFO as the text menu", fifo("menus/DOORS.TXT")},
      {"a FIFO as the history", fifo("data/history.csv")},
      {"a FIFO as the lock file", fifo("data/tavrell.lck")},
      {"a link as the lock file",
       [](const ScratchDir& dir) {
         // A relative target is resolved from the link's own folder, so this one points to
         // "planted" beside the data folder, still within the scratch directory.
         std::filesystem::create_symlink("../planted", dir.path() / "data/tavrell.lck");
       }},
      {"a menu folder the run's user may not write", closed("menus", 0555), "", true},
      {"a history the run's user may not write", closed("data/history.csv", 0444), "", true},
      {"a lock file the run's user may not write", closed("data/tavrell.lck", 0444), "", true},
      {"a log the run's user may not write beside a missing menu folder",
       [closed](const ScratchDir& dir) {
         appendToConfiguration(dir, "LOG=DATA\\TAVRELL.LOG");
         // closed returns a function, which is called here at once on this copy. It also makes the
         // log as an empty file if there is none.
         closed("data/TAVRELL.LOG", 0444)(dir);
         std::filesystem::remove_all(dir.path() / "menus");
       },
       "the log", true},
  };
  all.insert(all.end(), posix.begin(), posix.end());
#else
  // The read-only attribute, which a run heeds itself. (Where the system
  // refuses it, as to the log and the lock file, Wine as root does not.)
  const auto readOnly = [](const std::string& name) {
    return [name](const ScratchDir& dir) {
      if (!dir.exists(name)) dir.write(name, "");
      using std::filesystem::perms;
      // Takes off only the write bits and leaves the others; on Windows a file with no write
      // permission is one with the read-only attribute.
      std::filesystem::permissions(dir.path() / name,
                                   perms::owner_write | perms::group_write | perms::others_write,
                                   std::filesystem::perm_options::remove);
    };
  };
  const std::vector<Breakage> windows = {
      {"a read-only RIP menu", readOnly("menus/DOORS.RIP")},
      {"a read-only history", readOnly("data/history.csv")},
  };
  all.insert(all.end(), windows.begin(), windows.end());
#endif
  return all;
}

// The lines of standard error, each without "tavrell: " and its line end.
std::vector<std::string> diagnostics(const std::string& err) {
  std::vector<std::string> lines;
  // A last line without a line end runs to the end of the text; start then lies past the size and
  // the loop ends. "tavrell: a\r\ntavrell: b" gives "a" and "b". A line without the prefix is kept
  // whole.
  for (std::size_t start = 0; start < err.size();) {
    std::size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    std::string_view line = std::string_view(err).substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with("tavrell: ")) line.remove_prefix(9);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

testing::ProcessResult run(const ScratchDir& dir, const std::vector<std::string>& arguments,
                           bool asAnotherUser) {
#ifndef _WIN32
  // Only root needs to change: any other user already meets the permissions the row sets.
  if (asAnotherUser && ::geteuid() == 0) {
    // setpriv takes its own options first, then the program, then that program's arguments, so the
    // arguments must be appended after the executable. Clearing the groups keeps root's
    // supplementary groups from granting access.
    std::vector<std::string> asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                         TAVRELL_EXE};
    asNobody.insert(asNobody.end(), arguments.begin(), arguments.end());
    return runProgram("/usr/bin/setpriv", asNobody, dir.path());
  }
#endif
  (void)asAnotherUser;
  return runProgram(TAVRELL_EXE, arguments, dir.path());
}

TEST(RunAndCheck, TheCheckNamesEachProblemInTheRunsWords) {
  // What a run adds to its log's failure, which the check has no need of.
  static constexpr std::string_view LOG_TAIL =
      "; the diagnostics of this run are only on standard error";
  for (const Breakage& breakage : breakages()) {
    SCOPED_TRACE(breakage.name);
    // Two copies, because a run may change its installation before it fails; the check must see
    // the breakage exactly as it was set up.
    ScratchDir ran;
    ScratchDir checked;
    for (const ScratchDir* dir : {&ran, &checked}) {
      std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs",
                            dir->path(), std::filesystem::copy_options::recursive);
      breakage.setUp(*dir);
    }
    const auto door = run(ran, {"*03"}, breakage.asAnotherUser);
    // These are the statuses setpriv gives when it cannot start the program. The skip ends the
    // whole test, not just this breakage; the rows that need another user stand last in the table,
    // so the others have been compared by then.
    if (door.exitStatus == 126 || door.exitStatus == 127) {
      GTEST_SKIP() << "user 65534 cannot run " << TAVRELL_EXE << ": " << door.err;
    }
    EXPECT_EQ(door.exitStatus, 1) << door.out;
    std::string failure;
    for (const std::string& line : diagnostics(door.err)) {
      // An empty word is found in every line, so the first diagnostic is taken; "the log" passes
      // over earlier lines that do not contain it.
      if (line.find(breakage.pick) != std::string::npos) {
        failure = line.ends_with(LOG_TAIL) ? line.substr(0, line.size() - LOG_TAIL.size()) : line;
        break;
      }
    }
    ASSERT_FALSE(failure.empty()) << door.err;

    const auto check = run(checked, {"--check"}, breakage.asAnotherUser);
    EXPECT_EQ(check.exitStatus, 1) << check.out;
    bool found = false;
    for (const std::string& problem : diagnostics(check.err)) {
      // Either the same words, or the same words with a remedy in parentheses. The " (" is part of
      // the comparison, so a problem that merely begins like the failure and goes on differently
      // does not count.
      found = found || problem == failure || problem.starts_with(failure + " (");
    }
    EXPECT_TRUE(found) << "the run: " << failure << "\nthe check:\n" << check.err;
    // Writable again, so that each copy can go.
    for (const ScratchDir* dir : {&ran, &checked}) {
      // Permissions are set through links, so a link that leads nowhere gives an error; it is
      // dropped here rather than thrown, and the walk goes on.
      std::error_code ignored;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir->path())) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
  }
}

}  // namespace
}  // namespace tavrell
