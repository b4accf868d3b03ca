// Whole runs of the built executable as a sysop makes them: help, three-digit
// numbers, runs that record nothing, files from other editors, and the
// diagnostics of the usual mistakes.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "console_texts.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::BANNER;
using testing::COMPLETE;
using testing::consoleLines;
using testing::HELP;
using testing::runProgram;
using testing::ScratchDir;
using testing::USAGE;

// The date and time lines of the minute `ahead` seconds from now.
std::string minuteFromNow(int ahead) {
  // The time is real, so a test has to allow for the minute turning while the program runs.
  const std::time_t now = std::time(nullptr) + ahead;
  char text[32];
  // Date and time are two lines of the door list, so the format carries the line end between them,
  // as in 12-06, CR LF, 14:05. That makes twelve characters, well within the buffer.
  std::strftime(text, sizeof text, "%m-%d\r\n%H:%M", std::localtime(&now));
  return text;
}

// Replaces the first occurrence only. When the text is missing the test is marked as failed and
// the text comes back unchanged, because replacing at npos would throw.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Each test works in its own scratch copy of the example installation, so the program may change
// files there without touching the source tree. doorList and dropFile keep the bytes as copied:
// tests compare against them to show that nothing changed, build variants from them, or write them
// back.
class SysopRun : public ::testing::Test {
 protected:
  SysopRun() {
    // The copy has to be recursive, since the door list, the menus and the drop file lie in
    // subfolders.
    std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs",
                          dir.path(), std::filesystem::copy_options::recursive);
    doorList = dir.read("data/tavrell.dat");
    dropFile = dir.read("node1/door.sys");
  }

  // Every file below the folder with its bytes.
  std::vector<std::pair<std::string, std::string>> snapshot() const {
    // Names are kept with the bytes, so comparing two snapshots reveals an added, removed or
    // renamed file as well as a changed one.
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : dir.listing()) files.emplace_back(name, dir.read(name));
    return files;
  }

  ScratchDir dir;
  std::string doorList;
  std::string dropFile;
};

TEST_F(SysopRun, HelpAndVersionReadAndWriteNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  const std::string version = std::string("tavrell ") + TAVRELL_VERSION + "\n";
  const std::vector<Case> cases = {
      {{"--help"}, HELP},       {{"-h"}, HELP}, {{"-?"}, HELP},
      {{"/?"}, HELP},           {{"-H"}, HELP}, {{"*03", "/NR", "--help"}, HELP},
      {{"--version"}, version},
  };
  // The same commands run in a folder without any configuration, which shows that help and version
  // do not depend on an installation.
  ScratchDir empty;
  const auto files = snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    for (const ScratchDir* folder : {&dir, &empty}) {
      const auto result = runProgram(TAVRELL_EXE, c.arguments, folder->path());
      EXPECT_EQ(result.out, consoleLines(c.out));
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.exitStatus, 0);
    }
    EXPECT_EQ(snapshot(), files);
    EXPECT_TRUE(empty.listing().empty());
  }
}

// A slip on the command line ends with the usage and exit status 2, before
// any file is read: with or without an installation, nothing changes.
TEST_F(SysopRun, AnUnknownOptionIsRefused) {
  ScratchDir empty;
  const auto files = snapshot();
  // The word to be refused stands last in each case, because the check below expects the
  // diagnostic to quote arguments.back(). In the last case -check is accepted with a single dash
  // and the refusal falls on --jsn.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--chek"}, {"--check", "--jsn"}, {"/XX"}, {"*03", "-check", "--jsn"}}) {
    SCOPED_TRACE(arguments.back());
    for (const ScratchDir* folder : {&dir, &empty}) {
      const auto result = runProgram(TAVRELL_EXE, arguments, folder->path());
      EXPECT_EQ(result.out, consoleLines(USAGE));
      // Searching backwards from position 0 can match only at the start, so this tests the
      // beginning of the message and leaves the suggestion after it open.
      EXPECT_EQ(result.err.rfind("tavrell: \"" + arguments.back() + "\" is not an option", 0), 0U)
          << result.err;
      EXPECT_EQ(result.exitStatus, 2);
    }
    EXPECT_EQ(snapshot(), files);
    EXPECT_TRUE(empty.listing().empty());
  }
}

// With LOG=, a failed run's diagnostic reaches the log with its date, after
// what the log held; a log that cannot be written is said once and changes
// neither the run nor its exit status.
TEST_F(SysopRun, TheLogKeepsTheDiagnosticWithItsDate) {
  // A path as diagnostics show it: on POSIX with the name it was found under.
  const auto shown = [](const std::string& dos, [[maybe_unused]] const std::string& found) {
#ifdef _WIN32
    return dos;
#else
    return found + " (from " + dos + ")";
#endif
  };
  // Kept without a LOG= line, so the second half can add a different one instead of a second one.
  const std::string config = dir.read("trcfg.001");
  dir.write("trcfg.001", config + "LOG=DATA\\TAVRELL.LOG\r\n");
  dir.write("data/tavrell.log", "an older line\r\n");
  // Without its drop file the door run must fail, which gives the log a failure to record.
  std::filesystem::remove(dir.path() / "node1" / "door.sys");
  const auto failed = runProgram(TAVRELL_EXE, {"*03", "#1"}, dir.path());
  EXPECT_EQ(failed.exitStatus, 1);
  const std::string log = dir.read("data/tavrell.log");
  const std::string line = log.substr(std::string("an older line\r\n").size());
  // "2027-01-02 14:05:09 node 1 *03 failed: cannot open ..."
  ASSERT_GE(line.size(), 20U) << log;
  // The real clock makes the digits unpredictable, so only the separators at positions 4, 7, 10,
  // 13 and 16 are checked: two dashes, a space and two colons.
  EXPECT_EQ(line.substr(4, 1) + line.substr(7, 1) + line.substr(10, 1) + line.substr(13, 1) +
                line.substr(16, 1),
            "-- ::")
      << line;
  // The date and time take 19 characters, so the fixed part starts at 19. The path shows how a
  // name is mapped on POSIX: the folder appears as it is spelled on disk, node1, while the missing
  // file keeps the configured spelling, DOOR.SYS.
  EXPECT_EQ(line.substr(19),
            " node 1 *03 failed: cannot open " + shown("NODE1\\DOOR.SYS", "node1/DOOR.SYS") +
                " for reading, the drop file on line 2 of trcfg.001: No such file or "
                "directory\r\n");
  EXPECT_EQ(log.rfind("an older line\r\n", 0), 0U);

  // The folder of this log does not exist, so appending must fail. The drop file is written back,
  // so that the log is the only thing wrong with the run.
  dir.write("trcfg.001", config + "LOG=NOWHERE\\TAVRELL.LOG\r\n");
  dir.write("node1/door.sys", dropFile);
  const auto warned = runProgram(TAVRELL_EXE, {"*99"}, dir.path());
  EXPECT_EQ(warned.exitStatus, 0);
  // The door's warning comes first, as it is what the program then tries to append; the complaint
  // about the log follows it.
  EXPECT_EQ(warned.err,
            consoleLines("tavrell: door 99 is not in the door list (12 doors): no use recorded\n"
                         "tavrell: cannot append to " +
                         shown("NOWHERE\\TAVRELL.LOG", "NOWHERE/TAVRELL.LOG") +
                         ", the log on line 8 of trcfg.001: No such file or directory; the "
                         "diagnostics of this run are only on standard error\n"));
  // The log still cannot be written, but this run has nothing to say, so the log is not tried and
  // standard error stays empty.
  const auto quiet = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
  EXPECT_EQ(quiet.exitStatus, 0);
  EXPECT_EQ(quiet.err, "");
}

// Node 123 has its own configuration and drop file, and door 100 of a full
// list is recorded: neither is taken for node 12 or door 10.
TEST_F(SysopRun, ThreeDigitNodeAndDoorNumbers) {
  std::string fullList = doorList;
  // The example list has 12 doors, and a door's number is its place in the list, so doors 13 to
  // 100 are added at six lines each.
  for (int door = 13; door <= 100; ++door) {
    fullList += "Door " + std::to_string(door) + "\r\n\r\n 0 \r\nYes\r\n\r\n\r\n";
  }
  dir.write("data/tavrell.dat", fullList);
  // Node 12 gets a complete configuration and a drop file of its own. Otherwise a program that cut
  // 123 down to 12 would fail on a missing file; here it would finish, and be caught by the wrong
  // caller's name or a changed drop file.
  dir.write("trcfg.012", "DATA\r\nNODE12\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\n");
  dir.write("trcfg.123", "DATA\r\nNODE123\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\n");
  dir.write("node12/door.sys", dropFile);
  const std::string caller123 = replaced(dropFile, "\r\nJOHN Q CALLER\r\n", "\r\nNODE ONE23\r\n");
  dir.write("node123/door.sys", caller123);

  // The minute may turn during the run, so the expected time is taken before it and again after
  // it, the second one second ahead. The recorded time must match one of the two.
  const std::string before = minuteFromNow(0);
  const auto result = runProgram(TAVRELL_EXE, {"*100", "#123", "/NR"}, dir.path());
  const std::string after = minuteFromNow(1);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.out.find("Door Number  100  Updated"), std::string::npos) << result.out;
  EXPECT_EQ(dir.read("node12/door.sys"), dropFile);
  // With /NR the drop file's RIP line is rewritten as GR, and only for the node that ran.
  EXPECT_EQ(dir.read("node123/door.sys"), replaced(caller123, "\r\nRIP\r\n", "\r\nGR\r\n"));
  const std::string unused = "Door 100\r\n\r\n 0 \r\nYes\r\n\r\n\r\n";
  const std::string recorded = dir.read("data/tavrell.dat");
  // Door 100 gains the caller's name, a count of 1 instead of 0, and the date and time. The
  // expectation inside runs only when the earlier minute does not match, so it reports a
  // difference just when neither minute fits.
  if (recorded !=
      replaced(fullList, unused, "Door 100\r\nNODE ONE23\r\n 1 \r\nYes\r\n" + before + "\r\n")) {
    EXPECT_EQ(recorded, replaced(fullList, unused,
                                 "Door 100\r\nNODE ONE23\r\n 1 \r\nYes\r\n" + after + "\r\n"));
  }
}

// Notepad's byte-order mark at the start of the configuration and the door
// list, and an editor's empty lines after the last door: the run reads
// through them and writes the door list back without either.
TEST_F(SysopRun, WhatEditorsAddToTheConfigurationAndTheDoorList) {
  // The byte-order mark in UTF-8, three bytes that would otherwise become part of the first value
  // in the file.
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string name;
    std::string configuration;
    std::string doorList;
  };
  const std::string configuration = dir.read("trcfg.001");
  const std::vector<Case> cases = {
      {"empty lines after the last door", configuration, doorList + "\r\n\r\n"},
      {"blank lines after the last door", configuration, doorList + "  \r\n\t\r\n"},
      {"byte-order marks", bom + configuration, bom + doorList},
      {"both", bom + configuration, bom + doorList + "\r\n"},
  };
  // A run on the unchanged files gives the menus that each edited variant must reproduce byte for
  // byte.
  ASSERT_EQ(runProgram(TAVRELL_EXE, {}, dir.path()).exitStatus, 0);
  const std::string rip = dir.read("menus/DOORS.RIP");
  const std::string text = dir.read("menus/DOORS.TXT");
  const std::string ansi = dir.read("menus/DOORS.ANS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, menus left by the previous run would satisfy the comparisons even if the new
    // run wrote none.
    for (const char* menu : {"DOORS.RIP", "DOORS.TXT", "DOORS.ANS", "DOORS.MSG"}) {
      std::filesystem::remove(dir.path() / "menus" / menu);
    }
    dir.write("trcfg.001", c.configuration);
    dir.write("data/tavrell.dat", c.doorList);
    const auto result = runProgram(TAVRELL_EXE, {}, dir.path());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    // Even this run without a door writes the list back in its plain form: the original bytes,
    // with no mark and no lines after door 12.
    EXPECT_EQ(dir.read("data/tavrell.dat"), doorList);
    EXPECT_EQ(dir.read("menus/DOORS.RIP"), rip);
    EXPECT_EQ(dir.read("menus/DOORS.TXT"), text);
    EXPECT_EQ(dir.read("menus/DOORS.ANS"), ansi);
    // The full listing also shows that no temporary file is left behind.
    EXPECT_EQ(dir.listing(),
              (std::vector<std::string>{"data/history.csv", "data/tavrell.dat", "data/tavrell.lck",
                                        "menus/.keep", "menus/DOORS.ANS", "menus/DOORS.MSG",
                                        "menus/DOORS.RIP", "menus/DOORS.TXT", "node1/door.sys",
                                        "trcfg.001"}));
  }
}

// A door run that records nothing still rebuilds the menus and exits 0, and
// says on standard error which door went uncounted and why.
TEST_F(SysopRun, ADoorRunThatRecordsNoUseWarns) {
  struct Case {
    std::vector<std::string> arguments;
    std::string warning;
  };
  // Door 99 lies beyond the 12 doors, while door 5 exists but is off line. The last two cases both
  // end up at door 0, but only the one without a *xx word gets the added advice, because *00 does
  // name a door.
  const std::vector<Case> cases = {
      {{"*99"}, "door 99 is not in the door list (12 doors): no use recorded"},
      {{"*05", "/NR"}, "door 5 is off line: no use recorded"},
      {{"*00"}, "door 0 is not in the door list (12 doors): no use recorded"},
      {{"trcfg.001"},
       "door 0 is not in the door list (12 doors): no use recorded; the command line has no "
       "*xx " +
           testing::NO_DOOR_ADVICE},
  };
  ASSERT_EQ(runProgram(TAVRELL_EXE, {}, dir.path()).exitStatus, 0);
  const std::string rip = dir.read("menus/DOORS.RIP");
  const std::string text = dir.read("menus/DOORS.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    // Removed so that the equal bytes below prove this run wrote the menus again.
    std::filesystem::remove(dir.path() / "menus" / "DOORS.RIP");
    std::filesystem::remove(dir.path() / "menus" / "DOORS.TXT");
    const auto result = runProgram(TAVRELL_EXE, c.arguments, dir.path());
    EXPECT_EQ(result.err, consoleLines("tavrell: " + c.warning + "\n"));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find(consoleLines(COMPLETE)), std::string::npos) << result.out;
    // The run completes and reports success, yet the door list keeps every byte, including its
    // counts.
    EXPECT_EQ(dir.read("data/tavrell.dat"), doorList);
    EXPECT_EQ(dir.read("menus/DOORS.RIP"), rip);
    EXPECT_EQ(dir.read("menus/DOORS.TXT"), text);
  }
}

#ifndef _WIN32
// With both streams in one log, the warning follows the run's console lines.
TEST_F(SysopRun, AWarningFollowsTheConsoleInOneStream) {
  // The shell receives the program as $0 and *99 as $@; the quotes keep *99 from being expanded as
  // a file pattern. The redirection joins both streams in the order written, and exec makes the
  // program's own exit status the one returned.
  const auto result =
      runProgram("/bin/sh", {"-c", "exec \"$0\" \"$@\" 2>&1", TAVRELL_EXE, "*99"}, dir.path());
  // Console text still sitting in a buffer when the warning is written would come out after it and
  // break this order.
  EXPECT_EQ(result.out.substr(result.out.find("\nDoor Number")),
            "\nDoor Number  99  Updated\n" + COMPLETE +
                "tavrell: door 99 is not in the door list (12 doors): no use recorded\n");
  EXPECT_EQ(result.exitStatus, 0);
}
#endif

// How this system shows a path it mapped: Linux as found, then as configured.
std::string shown(const std::string& dosPath, const std::string& mapped) {
#ifdef _WIN32
  (void)mapped;
  return dosPath;
#else
  return mapped + " (from " + dosPath + ")";
#endif
}

// A failed run names the line of the configuration to fix, or what is wrong
// with the door list as a whole.
TEST_F(SysopRun, DiagnosticsPointAtTheCause) {
  struct Case {
    std::string name;
    std::string configuration;
    std::vector<std::string> arguments;
    std::string diagnostic;
  };
  std::vector<Case> cases = {
      {"a RIP menu folder that does not exist, values split by commas",
       "DATA,NODE1\\DOOR.SYS\r\nNOWHERE\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\n",
       {},
       "cannot create " + shown("NOWHERE\\DOORS.RIP", "NOWHERE/DOORS.RIP") +
           ", the RIP menu on line 2 of trcfg.001: No such file or directory"},
      {"a copy of the text menu in a folder that does not exist",
       "DATA\r\nNODE1\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\nY\r\nANSI=NOWHERE\\DOORS.ANS\r\n",
       {},
       "cannot create " + shown("NOWHERE\\DOORS.ANS", "NOWHERE/DOORS.ANS") +
           ", the ANSI copy of the text menu on line 6 of trcfg.001: No such file or directory"},
      {"a missing data folder",
       "NODATA\r\nNODE1\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\n",
       {},
       "the data folder NODATA on line 1 of trcfg.001 does not exist"},
      {"a missing data folder in a door run",
       "\xEF\xBB\xBFNODATA\\SUB\r\nNODE1\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\n",
       {"*03"},
       "the data folder NODATA\\SUB on line 1 of trcfg.001 does not exist"},
      {"a drop file that does not exist",
       "DATA\r\nNODE9\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\n",
       {"*03"},
       "cannot open " + shown("NODE9\\DOOR.SYS", "NODE9/DOOR.SYS") +
           " for reading, the drop file on line 2 of trcfg.001: No such file or directory"},
      {"no configuration for the node",
       "",
       {"*03", "#7"},
       "cannot open trcfg.007 for reading, the configuration of node 7 in the current folder " +
           dir.path().string() + " (#nn chooses the node): No such file or directory"},
      {"an empty line where the drop file should be",
       "DATA\r\n\r\nM.RIP\r\nM.TXT\r\n",
       {"*03"},
       "line 2 of trcfg.001 is empty; it must hold the drop file path (field 2)"},
  };
#ifndef _WIN32
  // These two cases are added only off Windows, where drive letters and network shares have no
  // direct counterpart and the message has to say what to give instead.
  cases.push_back({"a drive letter on Linux",
                   "DATA\r\nC:\\BBS\\NODE1\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\n",
                   {"*03"},
                   "C:\\BBS\\NODE1\\DOOR.SYS, the drop file on line 2 of trcfg.001: drive "
                   "letters such as C: cannot be mapped on this system; give the path without "
                   "one"});
  // The data folder is first needed for its lock file, so the diagnostic names tavrell.lck
  // although the configuration gives only the folder.
  cases.push_back({"a network path on Linux",
                   "\\\\server\\bbs\\data\r\nNODE1\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\n",
                   {},
                   "\\\\server\\bbs\\data\\tavrell.lck, the lock file in the data folder "
                   "\\\\server\\bbs\\data on line 1 of trcfg.001: network (UNC) paths cannot be "
                   "opened on this system; give the folder where the share \\\\server\\bbs is "
                   "mounted instead"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed first, so that the case with an empty configuration really runs without the file and
    // not with the one left by the case before.
    std::filesystem::remove(dir.path() / "trcfg.001");
    if (!c.configuration.empty()) dir.write("trcfg.001", c.configuration);
    const auto result = runProgram(TAVRELL_EXE, c.arguments, dir.path());
    EXPECT_EQ(result.err, consoleLines("tavrell: " + c.diagnostic + "\n"));
    EXPECT_EQ(result.exitStatus, 1);
    // Some of these are door runs; a failed one must not count a use.
    EXPECT_EQ(dir.read("data/tavrell.dat"), doorList);
  }
}

TEST_F(SysopRun, ADoorListThatLacksALineSaysSo) {
  const std::string line = "SUSAN MILLER\r\n";
  dir.write("data/tavrell.dat", replaced(doorList, line, ""));
  const auto result = runProgram(TAVRELL_EXE, {"*03"}, dir.path());
  EXPECT_EQ(result.err, consoleLines("tavrell: " + shown("DATA\\tavrell.dat", "data/tavrell.dat") +
                                     ": 71 lines, not six for each door: door 2 \"Trade Wars "
                                     "2002\" from line 7 is the first whose use count (line 9) is "
                                     "no number but \"No \", so a line is missing or one too many "
                                     "in it or before it; the file ends inside door 12, after 5 of "
                                     "its six lines\n"));
  EXPECT_EQ(result.exitStatus, 1);
}

}  // namespace
}  // namespace tavrell
