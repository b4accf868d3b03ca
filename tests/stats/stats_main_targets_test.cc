// tavrell-stats's output files: never over what the report reads or what
// its installation keeps, and never left half written.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "example_installation.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::runProgram;

#ifndef _WIN32

// Replaces from left to right and goes on searching behind the inserted text, so a `to` that
// contains `from` is not replaced again. `from` must not be empty: an empty one is found at every
// position and the loop would not end.
std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// An example installation with a second name for two files the report reads: a symbolic link to
// the history and a hard link to the door list. Both names end in .html, so only the file behind
// the name tells that it is taken.
class StatsTargets : public ::testing::Test {
 protected:
  StatsTargets() {
    // The target is kept as text and read from the folder that holds the link, so it leads into
    // this installation wherever the test was started.
    std::filesystem::create_symlink("data/history.csv", place.path() / "history-link.html");
    // A hard link's target is looked up at once from the current folder, so it needs the full
    // path.
    std::filesystem::create_hard_link(place.path() / "data/tavrell.dat",
                                      place.path() / "copy.html");
  }
  // Constructed before the constructor's body runs, so the folder is there for the links. Each
  // test gets its own.
  testing::ExampleInstallation place;
};

TEST_F(StatsTargets, AFileReadOrKeptIsRefusedAndEveryInputStaysAsItWas) {
  struct Case {
    std::vector<std::string> options;
    int exitStatus;
    // "{dir}" for the installation's folder, "{place}" for where the report
    // found the data folder
    std::string err;
  };
  // The middle part of the refusals. A case adds the name suggested: the refused one with its
  // ending changed to that of the option, or with "-new" where it already ends in .html, as
  // copy.html becomes copy-new.html.
  const std::string kept = "; nothing was written: name another file, such as ";
  // The path after the option is spelled as typed, the one in parentheses as the report knows the
  // file: menus/doors.rip is refused on account of menus/DOORS.RIP.
  const std::vector<Case> cases = {
    {{"--html", "data/history.csv"},
     2,
     "--html {dir}/data/history.csv: that is the history in the data folder"
     "{place} ({dir}/data/history.csv)" +
         kept + "{dir}/data/history.html"},
    {{"--html", "data/History.CSV"},
     2,
     "--html {dir}/data/History.CSV: that is the history in the data folder"
     "{place} ({dir}/data/history.csv)" +
         kept + "{dir}/data/History.html"},
    {{"--html", "data/tavrell.dat"},
     2,
     "--html {dir}/data/tavrell.dat: that is the door list in the data folder"
     "{place} ({dir}/data/tavrell.dat)" +
         kept + "{dir}/data/tavrell.html"},
    {{"--html", "trcfg.001"},
     2,
     "--html {dir}/trcfg.001: that is the configuration trcfg.001 of a node ({dir}/trcfg.001)" +
         kept + "{dir}/trcfg.html"},
    {{"--html", "node1/door.sys"},
     2,
     "--html {dir}/node1/door.sys: that is the drop file on line 2 of trcfg.001 "
     "({dir}/node1/door.sys)" +
         kept + "{dir}/node1/door.html"},
    {{"--html", "menus/doors.rip"},
     2,
     "--html {dir}/menus/doors.rip: that is the RIP menu on line 3 of trcfg.001 "
     "({dir}/menus/DOORS.RIP)" +
         kept + "{dir}/menus/doors.html"},
    {{"--html", "menus/DOORS.MSG"},
     2,
     "--html {dir}/menus/DOORS.MSG: that is the SYNCHRONET copy of the text menu on line 7 of "
     "trcfg.001 ({dir}/menus/DOORS.MSG)" +
         kept + "{dir}/menus/DOORS.html"},
    {{"--html", "history-link.html"},
     2,
     "--html {dir}/history-link.html: that is the history in the data folder"
     "{place} ({dir}/data/history.csv)" +
         kept + "{dir}/history-link-new.html"},
    {{"--html", "copy.html"},
     2,
     "--html {dir}/copy.html: that is the door list in the data folder{place} "
     "({dir}/data/tavrell.dat)" +
         kept + "{dir}/copy-new.html"},
    {{"--html", "menus"},
     2,
     "--html {dir}/menus: it is a folder; name a file in it, such as {dir}/menus/doors.html"},
    {{"--html", "reports/doors.html"},
     2,
     "--html {dir}/reports/doors.html: the folder {dir}/reports does not exist; nothing was "
     "written: make it, or name a file in a folder that does"},
    {{"--html", "/dev/full"}, 1, "cannot write /dev/full: No space left on device"},
#if TAVRELL_STATS_CHARTS
    {{"--svg", "chart.svg", "--html", "CHART.svg"},
     2,
     "--html {dir}/CHART.svg: --svg names the same file" + kept + "{dir}/CHART.html"},
    {{"--png", "data/tavrell.dat"},
     2,
     "--png {dir}/data/tavrell.dat: that is the door list in the data folder"
     "{place} ({dir}/data/tavrell.dat)" +
         kept + "{dir}/data/tavrell.png"},
#endif
  };
  // File contents by name. Comparing the whole map shows a file added or left behind as well as
  // one changed.
  const auto before = place.files();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.options.back());
    for (const std::string source : {"data", "trcfg.001"}) {
      std::vector<std::string> arguments = test.options;
      arguments.push_back(source);
      const auto result = runProgram(TAVRELL_STATS_EXE, arguments, place.path());
      EXPECT_EQ(result.exitStatus, test.exitStatus) << source;
      const std::string found = source == "data" ? "" : " on line 1 of trcfg.001";
      EXPECT_EQ(result.err, "tavrell-stats: " +
                                replacedAll(replacedAll(test.err, "{dir}", place.path().string()),
                                            "{place}", found) +
                                "\n")
          << source;
      EXPECT_EQ(place.files(), before) << source;
      // Status 2 is a refusal ahead of any report. /dev/full is not refused but fails in the
      // writing, with status 1, so its standard output is not compared.
      if (test.exitStatus == 2) {
        EXPECT_EQ(result.out, "") << source;  // no report either
      }
    }
  }
}

TEST_F(StatsTargets, AFileOfAnotherInstallationIsRefusedToo) {
  testing::ExampleInstallation other;
  const auto before = other.files();
  // The page is aimed at `other` while the report reads the data folder of `place`, so the refusal
  // can't rest on the list of files this run reads.
  const auto result =
      runProgram(TAVRELL_STATS_EXE,
                 {"--html", (other.path() / "data/HISTORY.CSV").string(), "data"}, place.path());
  EXPECT_EQ(result.exitStatus, 2);
  // HISTORY.CSV was typed, but the message must give the file's own spelling, history.csv, below
  // the other installation's folder.
  EXPECT_NE(result.err.find(": that is the history in the data folder on line 1 of trcfg.001 (" +
                            (other.path() / "data/history.csv").string() + ")"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(other.files(), before);
}

TEST_F(StatsTargets, ADashIsStandardOutput) {
  const auto before = place.files();
  const auto page = runProgram(TAVRELL_STATS_EXE, {"--html", "-", "data"}, place.path());
  ASSERT_EQ(page.exitStatus, 0) << page.err;
  // 15 characters and the line end: the page must start at the first byte, with nothing printed
  // ahead of it.
  EXPECT_EQ(page.out.substr(0, 16), "<!DOCTYPE html>\n");
  EXPECT_NE(page.out.find("Legend of the Red Dragon"), std::string::npos);
  EXPECT_EQ(page.out.find("Most frequent callers\n"), std::string::npos);  // the page alone
  EXPECT_EQ(place.files(), before);

  const auto both = runProgram(TAVRELL_STATS_EXE, {"--csv", "--html", "-", "data"}, place.path());
  EXPECT_EQ(both.exitStatus, 2);
  // Only the first line is compared; what follows the diagnostic is left open.
  EXPECT_EQ(both.err.substr(0, both.err.find('\n') + 1),
            "tavrell-stats: --csv and --html - both want standard output; name a file for one\n");
  EXPECT_EQ(place.files(), before);
}

TEST_F(StatsTargets, AFailingOrCutWriteLeavesTheOldFileWholeAndNoHalfFile) {
  place.dir.write("page.html", "the page of last week\n");
  const auto before = place.files();
  const std::vector<std::string> arguments{"--html", "page.html", "data"};
  // The page takes more than 4096 bytes, so the write breaks off part way. With SIGXFSZ ignored
  // the program gets an error back and can still clean up, so the folder must be exactly as
  // before.
  EXPECT_EQ(testing::runWithFileSizeLimit(TAVRELL_STATS_EXE, arguments, place.path(), 4096,
                                          testing::PastTheLimit::WRITE_FAILS),
            1);
  EXPECT_EQ(place.files(), before);
  EXPECT_EQ(testing::runWithFileSizeLimit(TAVRELL_STATS_EXE, arguments, place.path(), 4096,
                                          testing::PastTheLimit::RUN_ENDS),
            128 + SIGXFSZ);
  // The signal leaves no chance to clean up and a partial file may remain, so here only the old
  // page is compared, not the whole folder.
  EXPECT_EQ(place.dir.read("page.html"), "the page of last week\n");

  // The next report replaces the page and takes what the cut one left.
  const auto done = runProgram(TAVRELL_STATS_EXE, arguments, place.path());
  ASSERT_EQ(done.exitStatus, 0) << done.err;
  auto after = place.files();
  EXPECT_EQ(after.at("page.html").substr(0, 15), "<!DOCTYPE html>");
  // The page is the one file meant to differ. It is taken out of both maps, so that any other
  // difference, such as a leftover of the cut run, fails the comparison.
  after.erase("page.html");
  auto untouched = before;
  untouched.erase("page.html");
  EXPECT_EQ(after, untouched);
}

TEST_F(StatsTargets, APageThroughALinkReplacesWhatTheLinkLeadsToAndKeepsItsModeAndOwner) {
  place.dir.write("web/doors.html", "old\n");
  const std::string page = (place.path() / "web/doors.html").string();
  // Only root may give a file to another owner, so the owner is checked only then. The numbers
  // need no account behind them.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(page.c_str(), 1234, 4321), 0);
  }
  // Mode 0640. A new file under the common umask 022 would get 0644, so this mode has to be
  // carried over from the old page.
  std::filesystem::permissions(place.path() / "web/doors.html",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read);
  std::filesystem::create_symlink("web/doors.html", place.path() / "doors.html");
  const auto result = runProgram(TAVRELL_STATS_EXE, {"--html", "doors.html", "data"}, place.path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // Replacing the link itself would leave a plain file here and the old text in web/doors.html.
  EXPECT_TRUE(std::filesystem::is_symlink(place.path() / "doors.html"));
  EXPECT_EQ(place.dir.read("web/doors.html").substr(0, 15), "<!DOCTYPE html>");
  EXPECT_EQ(std::filesystem::status(place.path() / "web/doors.html").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  if (root) {
    // The word struct is needed, since stat is also the name of the function called below.
    struct stat replaced {};
    ASSERT_EQ(::stat(page.c_str(), &replaced), 0);
    EXPECT_EQ(replaced.st_uid, 1234U);
    EXPECT_EQ(replaced.st_gid, 4321U);
  }
}

#endif

// On both systems: a history under another letter case is refused, as the
// system's own folding (Windows) or the run's lookup (POSIX) finds it; an
// old page is replaced whole.
TEST(StatsTargetsOnEverySystem, AnotherLetterCaseIsTheSameFileAndAnOldPageIsReplaced) {
  // Made here because the StatsTargets fixture with its links is not built on Windows.
  testing::ExampleInstallation place;
  const auto before = place.files();
  for (const std::string source : {"data", "trcfg.001"}) {
    const auto refused =
        runProgram(TAVRELL_STATS_EXE, {"--html", "data/HISTORY.CSV", source}, place.path());
    EXPECT_EQ(refused.exitStatus, 2) << source;
    // Only this part of the message is compared, as the paths around it are written differently on
    // the two systems.
    EXPECT_NE(refused.err.find(": that is the history in the data folder"), std::string::npos)
        << refused.err;
    EXPECT_EQ(place.files(), before) << source;
  }
  place.dir.write("doors.html", "the page of last week\n");
  const auto page = runProgram(TAVRELL_STATS_EXE, {"--html", "doors.html", "data"}, place.path());
  ASSERT_EQ(page.exitStatus, 0) << page.err;
  auto after = place.files();
  EXPECT_EQ(after.at("doors.html").substr(0, 15), "<!DOCTYPE html>");
  // The page is new since the snapshot. Without it the maps must be equal, so no temporary file
  // may stay behind.
  after.erase("doors.html");
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace tavrell
