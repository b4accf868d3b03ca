// tavrell --check on an in-memory installation: the whole report, as text
// and as JSON, and the proof that it changes nothing.

#include "program/check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/run_options.h"
#include "console_texts.h"
#include "fake_platform.h"
#include "program/run_sequence.h"

namespace tavrell {
namespace {

std::string dropFile(const std::string& caller, const std::string& speed,
                     const std::string& graphics) {
  std::vector<std::string> lines(20, "0");
  lines[0] = "COM1:";
  lines[1] = speed;
  lines[4] = "19200";
  lines[9] = caller;
  lines[19] = graphics;
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// An installation of two nodes that share the data folder DATA and the menu paths M\D.RIP and
// M\D.TXT. Node 1 has a caller, node 2 has no drop file, and both count as ready. GoogleTest makes
// a new fixture for each test, so a file or an unwritable path set in one test does not reach the
// next.
class CheckOfAnInstallation : public ::testing::Test {
 protected:
  CheckOfAnInstallation() {
    // The report refers to these lines by number: 1 the data folder, 2 the drop file, 3 the RIP
    // menu, 4 the text menu, 5 the clear-screen flag, 6 a menu copy as KIND=path. Lines appended
    // by a test therefore start at 7.
    platform.files["trcfg.001"] =
        "DATA\r\nN1\\DOOR.SYS\r\nM\\D.RIP\r\nM\\D.TXT\r\nY\r\nANSI=M\\D.ANS\r\n";
    platform.files["trcfg.002"] = "DATA\r\nN2\\DOOR.SYS\r\nM\\D.RIP\r\nM\\D.TXT\r\n";
    platform.files["N1\\DOOR.SYS"] = dropFile("ANN SMITH", "38400", "RIP");
    // Six lines a door: name, last caller, use count, RIP flag, date, time. "** OFF LINE **" in
    // the caller's place is what makes door 2 the one in "2 doors, 1 off line (2)". Its blank date
    // and time are accepted, as they belong to a door never used.
    platform.files["DATA\\tavrell.dat"] =
        "Chess\r\nBOB\r\n 4 \r\nYes\r\n12-01\r\n10:00\r\n"
        "Poker\r\n** OFF LINE **\r\n 0 \r\nNo \r\n\r\n\r\n";
    // Taken once the installation is complete. A test that edits platform.files afterwards must
    // take it again before it calls expectUntouched, or its own edit is reported as a change made
    // by the check.
    before = platform.files;
  }

  // Takes the options as the text of a command line, so the tests cover the parsing too:
  // "--check", "/check" and "--CHECK" all ask for the check.
  int check(const std::string& tail) { return runCheck(platform, deriveRunOptions(tail)); }

  // Nothing written, locked or removed.
  void expectUntouched() {
    // Comparing the whole map catches a changed byte as well as a file added or removed, for
    // instance a lock file DATA\tavrell.lck left behind.
    EXPECT_EQ(platform.files, before);
    EXPECT_TRUE(platform.events.empty());
    EXPECT_TRUE(platform.lockLikePaths.empty());
    EXPECT_TRUE(platform.openForWrite.empty());
  }

  FakePlatform platform;
  // The files as they should still be after the check. Some tests also use it as the starting
  // point for platforms of their own.
  std::map<std::string, std::string> before;
};

// Pins the whole report of a sound installation, so a changed word, line or order shows here. Node
// 2 has no drop file and is ready all the same, since a drop file is there just while a caller is
// on. An output is "replaced" if the installation holds it, as the door list is, and "a new file"
// otherwise, as the menus and the history are.
TEST_F(CheckOfAnInstallation, EveryNodeReadyOneFactALine) {
  EXPECT_EQ(check("--check"), EXIT_RUN_OK);
  EXPECT_EQ(platform.consoleText,
            "checked as user sysop, group sysop\n"
            "node 1 (trcfg.001)\n"
            "  trcfg.001: data folder DATA, drop file N1\\DOOR.SYS, RIP menu M\\D.RIP, text menu "
            "M\\D.TXT, clear screen, 1 copy\n"
            "  N1\\DOOR.SYS, the drop file on line 2 of trcfg.001: 20 lines\n"
            "  drop file kind: DOOR.SYS by its name, DOOR.SYS by its content\n"
            "  caller a door run would record: \"ANN SMITH\" (line 10)\n"
            "  speed \"38400\" (line 2), graphics mode \"RIP\" (line 20)\n"
            "  /NR would change line 20 from \"RIP\" to \"GR\"\n"
            "  /BD would change line 2 from \"38400\" to \"19200\"\n"
            "  DATA\\tavrell.dat: 2 doors, 1 off line (2), reads back whole\n"
            "  M\\D.RIP, the RIP menu on line 3 of trcfg.001: a new file\n"
            "  M\\D.TXT, the text menu on line 4 of trcfg.001: a new file\n"
            "  M\\D.ANS, the ANSI copy of the text menu on line 6 of trcfg.001: a new file\n"
            "  DATA\\tavrell.dat, the door list in the data folder on line 1 of trcfg.001: "
            "replaced\n"
            "  DATA\\history.csv, the history in the data folder on line 1 of trcfg.001: a new "
            "file, with the door list's mode and group\n"
            "  DATA\\tavrell.lck: none yet; the first run makes it\n"
            "node 1: ready\n"
            "node 2 (trcfg.002)\n"
            "  trcfg.002: data folder DATA, drop file N2\\DOOR.SYS, RIP menu M\\D.RIP, text menu "
            "M\\D.TXT, no clear screen\n"
            "  N2\\DOOR.SYS, the drop file on line 2 of trcfg.002: none now, as while no caller "
            "is on node 2; the host writes it before a door\n"
            "  DATA\\tavrell.dat: 2 doors, 1 off line (2), reads back whole\n"
            "  M\\D.RIP, the RIP menu on line 3 of trcfg.002: a new file\n"
            "  M\\D.TXT, the text menu on line 4 of trcfg.002: a new file\n"
            "  DATA\\tavrell.dat, the door list in the data folder on line 1 of trcfg.002: "
            "replaced\n"
            "  DATA\\history.csv, the history in the data folder on line 1 of trcfg.002: a new "
            "file, with the door list's mode and group\n"
            "  DATA\\tavrell.lck: none yet; the first run makes it\n"
            "node 2: ready\n"
            "every node ready (2 nodes)\n");
  // Diagnostics go out through warnings, apart from the report, so a check without a problem must
  // leave this empty.
  EXPECT_TRUE(platform.warnings.empty());
  expectUntouched();
}

// Plants one fault in each node, to show that the first does not end the check and that each is
// counted for its own node.
TEST_F(CheckOfAnInstallation, EachProblemOnTheConsoleAndAsTheRunsDiagnostic) {
  platform.files["trcfg.002"] = "DATA\r\nN1\\DOOR.SYS\r\nM\\D2.RIP\r\nM\\D2.TXT\r\n";
  platform.unwritable.insert("M\\D.ANS");
  // Taken after trcfg.002 was replaced, so that expectUntouched measures the check and not the
  // edit above.
  before = platform.files;
  EXPECT_EQ(check("/check"), EXIT_RUN_FAILED);
  // In the order of the nodes, and without the "problem: " that the report puts before each, so
  // one text serves for both the diagnostics and the report.
  const std::vector<std::string> problems = {
      "cannot create M\\D.ANS, the ANSI copy of the text menu on line 6 of trcfg.001: Permission "
      "denied (its folder must exist and the run's user must be allowed to write in it; or "
      "correct the path on line 6 of trcfg.001)",
      "the drop file N1\\DOOR.SYS on line 2 of trcfg.002 names the same file as the drop file of "
      "node 1 on line 2 of trcfg.001: a caller on one node would be recorded for the other; give "
      "each node the path where the host writes its own drop file"};
  EXPECT_EQ(platform.warnings, problems);
  // A reference, not a copy: it shows whatever the platform's text holds at the time, also after a
  // clear.
  const std::string& console = platform.consoleText;
  // The node's verdict must follow its problem directly, which also proves that no second problem
  // stands between the two.
  EXPECT_NE(console.find("\n  problem: " + problems[0] + "\nnode 1: not ready, 1 problem\n"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("\n  problem: " + problems[1] + "\nnode 2: not ready, 1 problem\n"),
            std::string::npos)
      << console;
  EXPECT_TRUE(console.ends_with("\nnot ready: 2 of 2 nodes\n")) << console;
  expectUntouched();

  // On a terminal that shows both, each problem once: in the report.
  const std::string report = console;
  // The first report was copied into a string of its own, so both outputs can be emptied and what
  // follows comes from the second run alone.
  platform.consoleText.clear();
  platform.warnings.clear();
  // With one screen for both outputs the diagnostics are held back, and the report and the exit
  // status stay as they were.
  platform.oneScreen = true;
  EXPECT_EQ(check("/check"), EXIT_RUN_FAILED);
  EXPECT_EQ(platform.consoleText, report);
  EXPECT_TRUE(platform.warnings.empty());
}

// The findings of each fault, as the check words them; the node is not
// ready, and the check exits 1, unless the finding is only a note.
TEST_F(CheckOfAnInstallation, FindingsOfEachFault) {
  // One fault: a file of the sound installation is replaced, or one is added, and a line of the
  // report is expected.
  struct Case {
    std::string name;
    std::string file;
    std::string bytes;  // empty: the file is removed
    // The report's line up to its end, with "problem: " or "note: " in front where it has one. A
    // plain fact has neither.
    std::string finding;
    // Settles both the exit status and whether a diagnostic is expected. It is false for notes and
    // plain facts, which leave the node ready.
    bool problem;
  };
  const Case cases[] = {
      {"a door list that ends inside an entry", "DATA\\tavrell.dat",
       "Chess\r\nBOB\r\n 4 \r\nYes\r\n12-01\r\n",
       "problem: DATA\\tavrell.dat: 5 lines, not six for each door: the file ends inside door 1 "
       "\"Chess\" from line 1, after 5 of its six lines, so a line is missing or one too many in "
       "it or before it",
       true},
      // A run writes such a name between quotes again, so it reads back whole.
      {"a name with blanks between quotes", "DATA\\tavrell.dat",
       "\" Chess \"\r\nBOB\r\n 4 \r\nYes\r\n12-01\r\n10:00\r\n",
       "DATA\\tavrell.dat: 1 door, 0 off line, reads back whole", false},
      {"a use count that is not a number", "DATA\\tavrell.dat",
       "Chess\r\nBOB\r\nabc\r\nYes\r\n12-01\r\n10:00\r\n",
       "problem: DATA\\tavrell.dat, line 3 (door 1, its use count): the use count \"abc\" is not "
       "a number: a run reads it as 0 and writes that back; write the count in digits, 0 for a "
       "door never used",
       true},
      {"a RIP flag the menus would show as it stands", "DATA\\tavrell.dat",
       "Chess\r\nBOB\r\n 4 \r\nRIP\r\n12-01\r\n10:00\r\n",
       "problem: DATA\\tavrell.dat, line 4 (door 1, its RIP flag): the RIP flag \"RIP\" is "
       "neither Yes nor No: the menus show \"RIP\" in the Rip column; write Yes or No",
       true},
      {"two doors of one name", "DATA\\tavrell.dat",
       "Chess\r\n\r\n 0 \r\nYes\r\n\r\n\r\nChess\r\n\r\n 0 \r\nNo\r\n\r\n\r\n",
       "note: DATA\\tavrell.dat: doors 1, 2 have the same name \"Chess\"; callers cannot tell them "
       "apart in the menus",
       false},
      {"a door list saved as UTF-8 by Notepad", "DATA\\tavrell.dat",
       "\xEF\xBB\xBF"
       "Caf\xC3\xA9\r\nBOB\r\n 4 \r\nYes\r\n12-01\r\n10:00\r\n"
       "Trade\xE2\x84\xA2 Wars\r\n\r\n 0 \r\nNo \r\n\r\n\r\n",
       "problem: DATA\\tavrell.dat: lines 1, 7 (\"Caf\xC3\xA9\", \"Trade\xE2\x84\xA2 Wars\") were "
       "saved "
       "as UTF-8; the run reads the door list in the DOS code page "
       "(CP437), so the menus and the history would show each letter beyond ASCII as two or "
       "three others: save the door list in the DOS code page, or write the names in plain ASCII",
       true},
      {"a CP437 name", "DATA\\tavrell.dat", "Caf\x82\r\nBOB\r\n 4 \r\nYes\r\n12-01\r\n10:00\r\n",
       "  DATA\\tavrell.dat: 1 door, 0 off line, reads back whole", false},
      {"a DOOR32.SYS named DOOR.SYS", "N1\\DOOR.SYS",
       "2\r\n5\r\n38400\r\nHost\r\n7\r\nAnn Smith\r\nannie\r\n50\r\n58\r\n1\r\n1\r\n",
       "problem: N1\\DOOR.SYS, the drop file on line 2 of trcfg.001, is by its name a DOOR.SYS but "
       "holds a DOOR32.SYS (its line 1 is \"2\" and it has 11 lines): set the host's drop-file "
       "type to DOOR.SYS, or give the path of the host's DOOR32.SYS on line 2 of trcfg.001",
       true},
      {"a caller without a name", "N1\\DOOR.SYS", dropFile("", "38400", "RIP"),
       "note: N1\\DOOR.SYS, the drop file on line 2 of trcfg.001: the caller's name (line 10) is "
       "empty, so a use would be recorded without one",
       false},
      {"a clear-screen flag a run takes for no", "trcfg.001",
       "DATA\r\nN1\\DOOR.SYS\r\nM\\D.RIP\r\nM\\D.TXT\r\nYes\r\n",
       "problem: \"Yes\" on line 5 of trcfg.001 is not Y or N: a run takes only Y, in either case, "
       "for a clear screen, so each menu page starts without one; write Y for a clear screen, or N "
       "for none",
       true},
      {"a DOOR.SYS of blank lines (an empty one is a node without a caller)", "N1\\DOOR.SYS",
       "\r\n\r\n",
       "problem: N1\\DOOR.SYS, the drop file on line 2 of trcfg.001: no caller's name: it is "
       "empty (set the host to write a whole DOOR.SYS for the door, or name the drop file it "
       "writes)",
       true},
      {"a DOOR.SYS of 5 lines", "N1\\DOOR.SYS", "COM1:\r\n38400\r\n8\r\n1\r\n19200\r\n",
       "problem: N1\\DOOR.SYS, the drop file on line 2 of trcfg.001: no caller's name: it has 5 "
       "lines, and a DOOR.SYS holds the caller's name on line 10 (set the host to write a whole "
       "DOOR.SYS for the door, or name the drop file it writes)",
       true},
      {"a copy of an unknown kind", "trcfg.001",
       "DATA\r\nN1\\DOOR.SYS\r\nM\\D.RIP\r\nM\\D.TXT\r\nAMIGA=M\\D.AMI\r\n",
       "problem: \"AMIGA=M\\D.AMI\" on line 5 of trcfg.001 asks for a menu copy of an unknown kind "
       "\"AMIGA\"; the kinds are ANSI, SYNCHRONET, PCBOARD, MYSTIC, WWIV, RENEGADE, SYNCHRONET-RIP",
       true},
      {"node 2's menu over node 1's drop file", "trcfg.002",
       "DATA\r\nN2\\DOOR.SYS\r\nN1\\door.sys\r\nM\\D.TXT\r\n",
       "problem: the drop file N1\\DOOR.SYS on line 2 of trcfg.001 names the same file as the RIP "
       "menu of node 2 on line 3 of trcfg.002: a run of node 2 would replace this node's drop "
       "file; correct one of the two lines",
       true},
      {"a trcfg that no node reads", "trcfg.0001", "DATA\r\n",
       "note: trcfg.0001 is no node's configuration: node N reads trcfg.NNN, N in at least three "
       "digits (trcfg.001), #nn chooses it",
       false},
  };
  // A platform of its own for each case, started from the sound installation, so the fault of one
  // case cannot add a finding to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fresh;
    fresh.files = before;
    if (c.bytes.empty()) {
      fresh.files.erase(c.file);
    } else {
      // Replaces a file the installation has, or adds one it lacks, as with trcfg.0001.
      fresh.files[c.file] = c.bytes;
    }
    // Copied after the fault is in place, so the comparison at the end shows what the check
    // changed and not the fault itself.
    const auto files = fresh.files;
    const int status = runCheck(fresh, deriveRunOptions("--check"));
    EXPECT_EQ(status, c.problem ? EXIT_RUN_FAILED : EXIT_RUN_OK);
    // The added line end makes the finding reach the end of its line: further words after it in
    // the report would fail the test.
    EXPECT_NE(fresh.consoleText.find(c.finding + "\n"), std::string::npos) << fresh.consoleText;
    // Cuts at the first ": ", so "problem: DATA\tavrell.dat: 5 lines" becomes "DATA\tavrell.dat: 5
    // lines" and the later colon stays. The result is used for problems alone.
    const std::string diagnostic = c.finding.substr(c.finding.find(": ") + 2);
    // The whole list is compared, so a fault that raised a second problem, or the same one twice,
    // would fail here. For a note the list must be empty.
    EXPECT_EQ(fresh.warnings,
              c.problem ? std::vector<std::string>{diagnostic} : std::vector<std::string>{});
    EXPECT_EQ(fresh.files, files);
    EXPECT_TRUE(fresh.events.empty());
  }
}

// The history grows at its end: the file itself must be writable, and a
// missing one is made in its folder.
TEST_F(CheckOfAnInstallation, TheHistoryIsAppendedTo) {
  // Node 2 shares the data folder but keeps no history, so the unwritable file below must count
  // against node 1 alone and give one diagnostic, not two.
  platform.files["trcfg.002"] = "DATA\r\nN2\\DOOR.SYS\r\nM\\D.RIP\r\nM\\D.TXT\r\nHISTORY=OFF\r\n";
  // "date,time" is 9 bytes and CR LF makes 11, the size expected below in both the JSON and the
  // text report.
  platform.files["DATA\\history.csv"] = "date,time\r\n";
  platform.unwritable.insert("DATA\\history.csv");
  before = platform.files;
  EXPECT_EQ(check("--check"), EXIT_RUN_FAILED);
  EXPECT_EQ(
      platform.warnings,
      std::vector<std::string>{
          "cannot open DATA\\history.csv for appending, the history in the data folder on line "
          "1 of trcfg.001: Permission denied (the run's user must be allowed to write it, or to "
          "make it in its folder; or correct the path on line 1 of trcfg.001, or HISTORY=OFF)"});
  // "history: off" directly before "node 2: ready" shows that the file node 1 fails on is no
  // concern of a node that has it switched off.
  EXPECT_NE(platform.consoleText.find("\n  history: off (HISTORY=OFF)\nnode 2: ready\n"),
            std::string::npos)
      << platform.consoleText;
  // Its size is told all the same.
  platform.consoleText.clear();
  EXPECT_EQ(check("--check --json"), EXIT_RUN_FAILED);
  // A file that cannot be written can still be measured, so its size comes along with
  // "appendable": false.
  EXPECT_NE(platform.consoleText.find("\"bytes\": 11, \"appendable\": false}"), std::string::npos)
      << platform.consoleText;
  // With the refusal lifted the same file is fit to append to, which shows that the permission was
  // the one obstacle.
  platform.unwritable.clear();
  platform.consoleText.clear();
  EXPECT_EQ(check("--check"), EXIT_RUN_OK);
  EXPECT_NE(platform.consoleText.find("  DATA\\history.csv, the history in the data folder on line "
                                      "1 of trcfg.001: appended to, 11 bytes\n"),
            std::string::npos)
      << platform.consoleText;
  // Covers all three checks of this test. The set of unwritable paths is not part of the files, so
  // clearing it does not disturb the comparison.
  expectUntouched();
}

// The check says whom it looks as. Root's answers are not a host's user's:
// without --user it says so and names the data folder's owner; with it, it
// looks as that user; a user other than root cannot look as another.
TEST_F(CheckOfAnInstallation, TheUserItChecksFor) {
  // One way to run the check: the account it runs under, the owner of the data folder, the command
  // line, and what the report then says of the user.
  struct Case {
    std::string name;
    bool asRoot;
    std::string folderOwner;
    std::string tail;
    std::string firstLine;
    std::string note;  // empty: none about the user
  };
  // Shared by both notes for root, which differ in their advice: a folder owned by bbs gives a
  // name to put after --user, while a folder owned by root tells nothing about the host's user and
  // leaves NAME.
  const std::string asRoot =
      "note: checked as root, whom no permission stops: a host that runs tavrell as another user "
      "may see other results; ";
  // The last case passes --user without being root, and is accepted because the name is the
  // account's own. The same option with another name is refused further down.
  const Case cases[] = {
      {"root, the data folder the BBS user's", true, "bbs", "--check",
       "checked as user root, "
       "group root",
       asRoot + "the data folder DATA of node 1 belongs to bbs, likely the host's user: tavrell "
                "--check --user bbs"},
      {"root, the data folder root's", true, "root", "--check", "checked as user root, group root",
       asRoot + "check as the host's user: tavrell --check --user NAME"},
      {"root as the BBS user", true, "bbs", "--check --user bbs", "checked as user bbs, group bbs",
       ""},
      {"the BBS user as itself", false, "bbs", "/CHECK /USER sysop",
       "checked as user sysop, group sysop", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fresh;
    fresh.files = before;
    fresh.folderOwner = c.folderOwner;
    // In order: the user's name, its groups, whether it is root, and a remark on what the system
    // keeps from the check, empty here. Otherwise the platform's own account stays, sysop in group
    // sysop.
    if (c.asRoot) fresh.account = {"root", {"root"}, true, {}};
    // A note about the user does not make a node unready, so the status is the same in all four
    // cases.
    EXPECT_EQ(runCheck(fresh, deriveRunOptions(c.tail)), EXIT_RUN_OK);
    EXPECT_TRUE(fresh.consoleText.starts_with(c.firstLine + "\nnode 1 (trcfg.001)\n"))
        << fresh.consoleText;
    // The line end in front matters: this note starts its line, while a node's own notes are
    // indented by two blanks.
    const std::size_t note = fresh.consoleText.find("\nnote: checked as");
    if (c.note.empty()) {
      EXPECT_EQ(note, std::string::npos) << fresh.consoleText;
    } else {
      // The note has to stand after the last node and directly before the closing verdict, as it
      // concerns the whole check and not one node.
      EXPECT_NE(fresh.consoleText.find("\n" + c.note + "\nevery node ready (2 nodes)\n"),
                std::string::npos)
          << fresh.consoleText;
    }
    EXPECT_EQ(fresh.files, before);
  }
  // Where the system keeps something from the check (Windows), it says so.
  FakePlatform windows;
  windows.files = before;
  // An account without groups and with a remark. The first line then has no ", group" part, and
  // the remark becomes a note before the verdict.
  windows.account = {"SYSOP", {}, false, "on this system the check answers for SYSOP alone"};
  EXPECT_EQ(runCheck(windows, deriveRunOptions("--check")), EXIT_RUN_OK);
  EXPECT_TRUE(windows.consoleText.starts_with("checked as user SYSOP\nnode 1"))
      << windows.consoleText;
  EXPECT_NE(windows.consoleText.find("\nnote: on this system the check answers for SYSOP alone\n"
                                     "every node ready (2 nodes)\n"),
            std::string::npos)
      << windows.consoleText;

  // What the check cannot do ends it before it looks.
  const std::pair<std::string, std::string> refused[] = {
      {"--check --user bbs", "cannot check as bbs: only root can take on another user"},
      {"--check --user", "--user needs the name of the host's user: tavrell --check --user NAME"},
  };
  for (const auto& [tail, diagnostic] : refused) {
    FakePlatform fresh;
    fresh.files = before;
    // The options are derived inside the call, so the test holds whether the parsing or the check
    // itself refuses. Either way the text of the failure is the whole diagnostic.
    EXPECT_EQ(testing::failureOf([&] { runCheck(fresh, deriveRunOptions(tail)); }), diagnostic);
    // Not even the "checked as" line may be out, since the refusal comes before the check has
    // begun its report.
    EXPECT_EQ(fresh.consoleText, "");
  }
}

// A history whose tail has no line end, or whose lines end otherwise than
// in CR LF, is named with what the next door run does; the node stays ready.
TEST_F(CheckOfAnInstallation, NamesAHistoryTailAndLineEndsWithWhatTheNextRunDoes) {
  const std::string header = "date,time,utc_offset,node,door,door_name,caller,uses";
  // Agrees with door 1 of the fixture: Chess, BOB, 4 uses, 12-01 at 10:00. The door list keeps
  // neither year nor seconds, so the 2026 and the 33 have nothing there to be compared with.
  // Change the door list above and this line must follow.
  const std::string held = "2026-12-01,10:00:33,+01:00,1,1,Chess,BOB,4";  // the door list's
  // The part that the notes on node 1's history have in common. It serves to find them in the
  // report and is then cut off.
  const std::string name =
      "  note: DATA\\history.csv, the history in the data folder on line 1 of trcfg.001: ";
  const struct {
    // The bytes of history.csv. The tail "2026-12-01,10:05:00,+01:00,1,1,Chess,ANN,5" is 42 bytes
    // and "# archived" is 10, the sizes the notes give. The two NUL bytes are made by count, since
    // a literal appended as a C string would end at the first of them.
    std::string history;
    // In the order of the report, without the common beginning. A file that ends in a bare CR gets
    // two, one for its last line and one for its line ends as a whole.
    std::vector<std::string> notes;
  } cases[] = {
      {header + "\r\n" + held + "\r\n", {}},
      {header + "\r\n" + held,
       {"its last line has no line end, and the door list holds that use: the next door run "
        "ends the line and keeps it"}},
      {header + "\r\n2026-12-01,10:05:00,+01:00,1,1,Chess,ANN,5",
       {"its last line has no line end and is a use the door list lacks, from a run stopped "
        "while it recorded it (42 bytes): the next door run removes it"}},
      {header + "\r\n" + held + "\r\n# archived",
       {"it ends in 10 bytes without a line end that are no line a run wrote: the next door run "
        "keeps them, ends them and starts its own line after them"}},
      {header + "\r\n" + held + std::string(2, '\0'),
       {"its last line is followed by 2 bytes without a line end: the next door run ends the "
        "line after its last value and keeps those bytes on a line of their own"}},
      {header + "\n" + held + "\n",
       {"its lines end in LF alone, not CR LF: tavrell-stats reads them as lines, and door runs "
        "append theirs with CR LF"}},
      {header + "\r" + held + "\r",
       {"its last line ends in a CR alone: the next door run adds the LF",
        "its lines end in CR alone, not CR LF: tavrell-stats reads them as lines, and door runs "
        "append theirs with CR LF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.history);
    // These cases share the fixture's platform, so the file, the snapshot and the console text are
    // all set anew in each round.
    platform.files["DATA\\history.csv"] = c.history;
    before = platform.files;
    platform.consoleText.clear();
    // "#1" keeps the check to node 1. Node 2 has the same data folder and would report on the same
    // history.
    EXPECT_EQ(check("--check #1"), EXIT_RUN_OK);
    std::vector<std::string> notes;
    // Gathers the text of each matching note, from the end of the common beginning up to the line
    // end. Searching on from at + 1 moves past the match just taken, so the loop ends at the last
    // one.
    for (std::size_t at = platform.consoleText.find(name); at != std::string::npos;
         at = platform.consoleText.find(name, at + 1)) {
      const std::size_t start = at + name.size();
      notes.push_back(
          platform.consoleText.substr(start, platform.consoleText.find('\n', start) - start));
    }
    // Comparing whole lists also fails on a note too many, which matters for the first case: a
    // well-formed history must give none.
    EXPECT_EQ(notes, c.notes) << platform.consoleText;
    expectUntouched();
  }
}

// A last date or time no run wrote is named, made harmless.
TEST_F(CheckOfAnInstallation, NamesADateOrTimeThatIsNoneARunWrote) {
  platform.files["DATA\\tavrell.dat"] =
      "Chess\r\nBOB\r\n 4 \r\nYes\r\n=HYPERLINK(x)\r\n\x1B[2J\r\n"
      "Poker\r\nANN\r\n 1 \r\nNo \r\n13-01\r\n10:00\r\n"
      "Go\r\nANN\r\n 1 \r\nNo \r\n12-31\r\n23:59\r\n";
  before = platform.files;
  // Asked of node 2, which reads the same door list through its own configuration and has no drop
  // file to add findings.
  EXPECT_EQ(check("--check #2"), EXIT_RUN_FAILED);
  // Both this text and the one for times end in a line end, so joined together they require the
  // three problems on consecutive lines with the verdict right after them.
  const std::string date =
      " is not MM-DD: the menus show it as it stands until the door's next use; write MM-DD "
      "(12-06), or leave the line empty for a door never used\n";
  const std::string time =
      " is not HH:MM: the menus show it as it stands until the door's next use; write HH:MM "
      "(14:05), or leave the line empty for a door never used\n";
  // The escape byte 1B is shown as the arrow that CP437 has in its place, here in its UTF-8 bytes
  // \xE2\x86\x90. The reader can see what is in the line, and the terminal gets no control
  // sequence.
  EXPECT_NE(
      platform.consoleText.find(
          "  problem: DATA\\tavrell.dat, line 5 (door 1, its date): the date "
          "\"=HYPERLINK(x)\"" +
          date +
          "  problem: DATA\\tavrell.dat, line 6 (door 1, its time): the time "
          "\"\xE2\x86\x90[2J\"" +
          time + "  problem: DATA\\tavrell.dat, line 11 (door 2, its date): the date \"13-01\"" +
          date + "node 2: not ready, 3 problems\n"),
      std::string::npos)
      << platform.consoleText;
  // An escape sequence in the door list never reaches the sysop's terminal.
  EXPECT_EQ(platform.consoleText.find('\x1B'), std::string::npos);
  expectUntouched();
}

// The log is appended to as the history is, by a run that fails too: one
// the run's user cannot write is a problem, as it would lose a diagnostic.
TEST_F(CheckOfAnInstallation, TheLogIsAppendedTo) {
  platform.files["trcfg.001"] += "LOG=LOGS\\TAVRELL.LOG\r\n";
  platform.files["trcfg.002"] += "LOG=DATA\\TAVRELL.LOG\r\n";
  // 38 characters and CR LF make the 40 bytes expected once the file can be written.
  platform.files["LOGS\\TAVRELL.LOG"] = "2027-01-02 14:05:09 node 1 *05: a line\r\n";
  // Concerns node 1's log alone. Node 2 names another file, not there yet, which is reported as "a
  // new file" and raises no problem.
  platform.unwritable.insert("LOGS\\TAVRELL.LOG");
  before = platform.files;
  EXPECT_EQ(check("--check"), EXIT_RUN_FAILED);
  EXPECT_EQ(platform.warnings,
            std::vector<std::string>{
                "cannot append to LOGS\\TAVRELL.LOG, the log on line 7 of trcfg.001: "
                "Permission denied (the run's user must be allowed to write it, or to make it in "
                "its folder; or correct the path on line 7 of trcfg.001)"});
  // Besides the problem, the list of outputs has its own line for the log, worded as a fact and
  // without the reason.
  EXPECT_NE(platform.consoleText.find(
                "\n  LOGS\\TAVRELL.LOG, the log on line 7 of trcfg.001: cannot be appended to\n"),
            std::string::npos)
      << platform.consoleText;
  EXPECT_NE(platform.consoleText.find(
                "\n  DATA\\TAVRELL.LOG, the log on line 5 of trcfg.002: a new file\n"),
            std::string::npos)
      << platform.consoleText;
  platform.unwritable.clear();
  platform.consoleText.clear();
  EXPECT_EQ(check("--check"), EXIT_RUN_OK);
  EXPECT_NE(platform.consoleText.find("\n  LOGS\\TAVRELL.LOG, the log on line 7 of trcfg.001: "
                                      "appended to, 40 bytes\n"),
            std::string::npos)
      << platform.consoleText;
  expectUntouched();
}

// An empty platform, without the fixture's files. Having no node to check is a failure, not a
// check passed for want of faults.
TEST(CheckOfNoInstallation, NoNodeConfigurationIsAProblem) {
  FakePlatform platform;
  EXPECT_EQ(runCheck(platform, deriveRunOptions("--check")), EXIT_RUN_FAILED);
  const std::string problem =
      "no node configuration (trcfg.NNN) in the current folder C:\\BBS: a run of node 1 reads "
      "trcfg.001 "
      "here, #nn chooses another node";
  // The problem belongs to no node, so it is not indented, and the verdict counts it apart from
  // the nodes: "0 of 0 nodes, and 1 problem".
  EXPECT_EQ(platform.consoleText, "checked as user sysop, group sysop\nproblem: " + problem +
                                      "\nnot ready: 0 of 0 nodes, and 1 problem\n");
  EXPECT_EQ(platform.warnings, std::vector<std::string>{problem});
}

// With "*xx" the one node of the command line, and what that run would
// write for the door: its lines of the door list and its menu rows.
TEST_F(CheckOfAnInstallation, OneDoorShowsWhatItsRunWouldWrite) {
  // With a door named and no "#nn", the check keeps to node 1. That is why the report must not
  // mention node 2.
  EXPECT_EQ(check("--check *01 /NR"), EXIT_RUN_OK);
  const std::string& console = platform.consoleText;
  EXPECT_EQ(console.find("node 2"), std::string::npos);
  // "/NR" of this command line: the drop file is an output of this run too.
  EXPECT_NE(console.find("\n  this run rewrites the drop file: line 20 \"RIP\" to \"GR\"\n"
                         "  N1\\DOOR.SYS, the drop file on line 2 of trcfg.001: replaced\n"),
            std::string::npos)
      << console;
  // Worked from the fixture: the use count 4 becomes 5, and BOB gives way to ANN SMITH from the
  // drop file. 12-06 and 14:05 stand in none of the installation's files and so come from the
  // platform. The same values must appear in the door list's line and in both menu rows.
  EXPECT_NE(console.find(
                "\n  door 1 in the door list after the run: Chess | ANN SMITH |  5  | "
                "Yes | 12-06 | 14:05\n"
                "  RIP menu row 1: !|1U0K78H87S0W00<>Chess                    ANN SMITH           "
                "    5  Yes  12-06   14:05<>S1^M\n"
                "  text menu row 1: @0B@ \u2502  @0F@1 Chess                   ANN SMITH    "
                "           5  Yes  12-06  14:05@0B@ \u2502\n"
                "node 1: ready\n"),
            std::string::npos)
      << console;
  // The lines above are a forecast: the door list still holds BOB and 4, and the drop file still
  // says "RIP".
  expectUntouched();
}

// Names and rows are CP437, as the menus show them: the report and its JSON
// give them as those characters, never as the raw bytes.
TEST_F(CheckOfAnInstallation, NamesAndRowsAreShownAsTheMenusShowThem) {
  platform.files["N1\\DOOR.SYS"] = dropFile("J\x9ARGEN M\x81LLER", "38400", "RIP");
  platform.files["DATA\\tavrell.dat"] =
      "Caf\x82\r\nBOB\r\n 4 \r\nYes\r\n12-01\r\n10:00\r\nCaf\x82\r\nBOB\r\n 4 \r\nYes\r\n\r\n\r\n";
  before = platform.files;
  EXPECT_EQ(check("--check *01"), EXIT_RUN_OK);
  const std::string& console = platform.consoleText;
  // One text for each way a name reaches the report: the caller from the drop file, the door
  // list's line, a menu row and a note.
  for (const std::string shown :
       {"  caller a door run would record: \"J\u00DCRGEN M\u00FCLLER\" (line 10)\n",
        "  door 1 in the door list after the run: Caf\u00E9 | J\u00DCRGEN M\u00FCLLER |",
        "  text menu row 1: @0B@ \u2502  @0F@1 Caf\u00E9 ",
        "  note: DATA\\tavrell.dat: doors 1, 2 have the same name \"Caf\u00E9\";"}) {
    EXPECT_NE(console.find(shown), std::string::npos) << shown << "\n" << console;
  }
  // The reference console follows the platform's text, so after this the expectations look at the
  // JSON and not at the report before it.
  platform.consoleText.clear();
  EXPECT_EQ(check("--check --json *01"), EXIT_RUN_OK);
  EXPECT_NE(console.find("\"caller\": \"J\u00DCRGEN M\u00FCLLER\""), std::string::npos) << console;
  EXPECT_NE(console.find("\"line\": \"@0B@ \u2502  @0F@1 Caf\u00E9 "), std::string::npos)
      << console;
  EXPECT_EQ(console.find("\u00B3"), std::string::npos) << console;
  expectUntouched();
}

// Doors for which the run would record nothing. An off-line door is an expected state and gives a
// note, while a door number beyond the list is a problem. Node 2's absent drop file is accepted in
// a check without a door, but with "*01" it is a problem, because that run has to read the caller
// from it.
TEST_F(CheckOfAnInstallation, OneDoorThatRecordsNoUse) {
  struct Case {
    std::string tail;
    int status;
    std::string finding;
  };
  const Case cases[] = {
      {"--check *02", EXIT_RUN_OK, "  note: door 2 is off line: no use recorded\n"},
      {"--check *09", EXIT_RUN_FAILED,
       "  problem: door 9 is not in the door list (2 doors): no use recorded\n"},
      // No caller on node 2: its run would fail now.
      {"--check *01 #2", EXIT_RUN_FAILED,
       "  problem: cannot open N2\\DOOR.SYS for reading, the drop file on line 2 of trcfg.002: No "
       "such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    FakePlatform fresh;
    fresh.files = before;
    EXPECT_EQ(runCheck(fresh, deriveRunOptions(c.tail)), c.status);
    EXPECT_NE(fresh.consoleText.find(c.finding), std::string::npos) << fresh.consoleText;
    EXPECT_EQ(fresh.files, before);
  }
}

// The configuration ends after its first line, so the drop file path, field 2, is missing. The
// whole JSON is pinned, including empty lists, which are written as [] and not left out. The
// problem stands under its node and the outer list stays empty, yet the outer "ready" is false as
// well.
TEST(CheckAsJson, TheSameFactsWithTheirFields) {
  FakePlatform platform;
  platform.files["trcfg.003"] = "DATA\r\n";
  EXPECT_EQ(runCheck(platform, deriveRunOptions("--check --json #3")), EXIT_RUN_FAILED);
  EXPECT_EQ(platform.consoleText,
            "{\n"
            "  \"ready\": false,\n"
            "  \"user\": \"sysop\",\n"
            "  \"groups\": [\"sysop\"],\n"
            "  \"nodes\": [\n"
            "    {\n"
            "      \"node\": 3,\n"
            "      \"configuration\": \"trcfg.003\",\n"
            "      \"ready\": false,\n"
            "      \"facts\": [\n"
            "        {\"topic\": \"configuration\", \"text\": \"trcfg.003: cannot be read\", "
            "\"file\": \"trcfg.003\", \"reads\": false}\n"
            "      ],\n"
            "      \"problems\": [\n"
            "        \"trcfg.003: drop file path (field 2): the file ends before this value\"\n"
            "      ],\n"
            "      \"notes\": []\n"
            "    }\n"
            "  ],\n"
            "  \"problems\": [],\n"
            "  \"notes\": []\n"
            "}\n");
}

TEST_F(CheckOfAnInstallation, JsonGivesEachFactItsFields) {
  EXPECT_EQ(check("--CHECK --JSON"), EXIT_RUN_OK);
  // The text of the fact is the same as in the report, with its quotes escaped for JSON. The
  // fields beside it repeat the outcome, so a program need not take the sentence apart.
  EXPECT_NE(platform.consoleText.find(
                "{\"topic\": \"/NR\", \"text\": \"/NR would change line 20 from \\\"RIP\\\" to "
                "\\\"GR\\\"\", \"changes\": true, \"to\": \"GR\"}"),
            std::string::npos)
      << platform.consoleText;
  // "off_line" holds the number of the door, as a string, and not how many there are: one door is
  // off line here, and it is door 2. "doors" is a count and stands as a number.
  EXPECT_NE(platform.consoleText.find(
                "\"doors\": 2, \"off_line\": \"2\", \"reads_back\": true, \"findings\": 0}"),
            std::string::npos);
}

}  // namespace
}  // namespace tavrell
