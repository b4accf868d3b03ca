// tavrell --check on an in-memory installation: the whole report, as text
// and as JSON, and the proof that it changes nothing.

#include "program/check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/run_options.h"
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

class CheckOfAnInstallation : public ::testing::Test {
 protected:
  CheckOfAnInstallation() {
    platform.files["trcfg.001"] =
        "DATA\r\nN1\\DOOR.SYS\r\nM\\D.RIP\r\nM\\D.TXT\r\nY\r\nANSI=M\\D.ANS\r\n";
    platform.files["trcfg.002"] = "DATA\r\nN2\\DOOR.SYS\r\nM\\D.RIP\r\nM\\D.TXT\r\n";
    platform.files["N1\\DOOR.SYS"] = dropFile("ANN SMITH", "38400", "RIP");
    platform.files["DATA\\tavrell.dat"] =
        "Chess\r\nBOB\r\n 4 \r\nYes\r\n12-01\r\n10:00\r\n"
        "Poker\r\n** OFF LINE **\r\n 0 \r\nNo \r\n\r\n\r\n";
    before = platform.files;
  }

  int check(const std::string& tail) { return runCheck(platform, deriveRunOptions(tail)); }

  // Nothing written, locked or removed.
  void expectUntouched() {
    EXPECT_EQ(platform.files, before);
    EXPECT_TRUE(platform.events.empty());
    EXPECT_TRUE(platform.lockLikePaths.empty());
    EXPECT_TRUE(platform.openForWrite.empty());
  }

  FakePlatform platform;
  std::map<std::string, std::string> before;
};

TEST_F(CheckOfAnInstallation, EveryNodeReadyOneFactALine) {
  EXPECT_EQ(check("--check"), EXIT_RUN_OK);
  EXPECT_EQ(platform.consoleText,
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
  EXPECT_TRUE(platform.warnings.empty());
  expectUntouched();
}

TEST_F(CheckOfAnInstallation, EachProblemOnTheConsoleAndAsTheRunsDiagnostic) {
  platform.files["trcfg.002"] = "DATA\r\nN1\\DOOR.SYS\r\nM\\D2.RIP\r\nM\\D2.TXT\r\n";
  platform.unwritable.insert("M\\D.ANS");
  before = platform.files;
  EXPECT_EQ(check("/check"), EXIT_RUN_FAILED);
  const std::vector<std::string> problems = {
      "cannot create M\\D.ANS, the ANSI copy of the text menu on line 6 of trcfg.001: Permission "
      "denied (its folder must exist and the run's user must be allowed to write in it; or "
      "correct the path on line 6 of trcfg.001)",
      "the drop file N1\\DOOR.SYS on line 2 of trcfg.002 names the same file as the drop file of "
      "node 1 on line 2 of trcfg.001: a caller on one node would be recorded for the other; give "
      "each node the path where the host writes its own drop file"};
  EXPECT_EQ(platform.warnings, problems);
  const std::string& console = platform.consoleText;
  EXPECT_NE(console.find("\n  problem: " + problems[0] + "\nnode 1: not ready, 1 problem\n"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("\n  problem: " + problems[1] + "\nnode 2: not ready, 1 problem\n"),
            std::string::npos)
      << console;
  EXPECT_TRUE(console.ends_with("\nnot ready: 2 of 2 nodes\n")) << console;
  expectUntouched();
}

// The findings of each fault, as the check words them; the node is not
// ready, and the check exits 1, unless the finding is only a note.
TEST_F(CheckOfAnInstallation, FindingsOfEachFault) {
  struct Case {
    std::string name;
    std::string file;
    std::string bytes;  // empty: the file is removed
    std::string finding;
    bool problem;
  };
  const Case cases[] = {
      {"a door list that ends inside an entry", "DATA\\tavrell.dat",
       "Chess\r\nBOB\r\n 4 \r\nYes\r\n12-01\r\n",
       "problem: DATA\\tavrell.dat: 5 lines: an entry lacks a line; each entry is six lines", true},
      {"a name whose blanks between quotes the next run drops", "DATA\\tavrell.dat",
       "\" Chess \"\r\nBOB\r\n 4 \r\nYes\r\n12-01\r\n10:00\r\n",
       "problem: DATA\\tavrell.dat: entry 1, name: \" Chess \" would read back as \"Chess\" once a "
       "run has written the door list (blanks at either end of a value are dropped when it is "
       "read); write it without them",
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
       "\"AMIGA\"; the kinds are ANSI, SYNCHRONET, PCBOARD, MYSTIC, WWIV, RENEGADE",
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fresh;
    fresh.files = before;
    if (c.bytes.empty()) {
      fresh.files.erase(c.file);
    } else {
      fresh.files[c.file] = c.bytes;
    }
    const auto files = fresh.files;
    const int status = runCheck(fresh, deriveRunOptions("--check"));
    EXPECT_EQ(status, c.problem ? EXIT_RUN_FAILED : EXIT_RUN_OK);
    EXPECT_NE(fresh.consoleText.find(c.finding + "\n"), std::string::npos) << fresh.consoleText;
    const std::string diagnostic = c.finding.substr(c.finding.find(": ") + 2);
    EXPECT_EQ(fresh.warnings,
              c.problem ? std::vector<std::string>{diagnostic} : std::vector<std::string>{});
    EXPECT_EQ(fresh.files, files);
    EXPECT_TRUE(fresh.events.empty());
  }
}

// The history grows at its end: the file itself must be writable, and a
// missing one is made in its folder.
TEST_F(CheckOfAnInstallation, TheHistoryIsAppendedTo) {
  platform.files["trcfg.002"] = "DATA\r\nN2\\DOOR.SYS\r\nM\\D.RIP\r\nM\\D.TXT\r\nHISTORY=OFF\r\n";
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
  EXPECT_NE(platform.consoleText.find("\n  history: off (HISTORY=OFF)\nnode 2: ready\n"),
            std::string::npos)
      << platform.consoleText;
  platform.unwritable.clear();
  platform.consoleText.clear();
  EXPECT_EQ(check("--check"), EXIT_RUN_OK);
  EXPECT_NE(platform.consoleText.find("  DATA\\history.csv, the history in the data folder on line "
                                      "1 of trcfg.001: appended to, 11 bytes\n"),
            std::string::npos)
      << platform.consoleText;
  expectUntouched();
}

TEST(CheckOfNoInstallation, NoNodeConfigurationIsAProblem) {
  FakePlatform platform;
  EXPECT_EQ(runCheck(platform, deriveRunOptions("--check")), EXIT_RUN_FAILED);
  const std::string problem =
      "no node configuration (trcfg.NNN) in the current folder C:\\BBS: a run of node 1 reads "
      "trcfg.001 "
      "here, #nn chooses another node";
  EXPECT_EQ(platform.consoleText,
            "problem: " + problem + "\nnot ready: 0 of 0 nodes, and 1 problem\n");
  EXPECT_EQ(platform.warnings, std::vector<std::string>{problem});
}

// With "*xx" the one node of the command line, and what that run would
// write for the door: its lines of the door list and its menu rows.
TEST_F(CheckOfAnInstallation, OneDoorShowsWhatItsRunWouldWrite) {
  EXPECT_EQ(check("--check *01 /NR"), EXIT_RUN_OK);
  const std::string& console = platform.consoleText;
  EXPECT_EQ(console.find("node 2"), std::string::npos);
  // "/NR" of this command line: the drop file is an output of this run too.
  EXPECT_NE(console.find("\n  this run rewrites the drop file: line 20 \"RIP\" to \"GR\"\n"
                         "  N1\\DOOR.SYS, the drop file on line 2 of trcfg.001: replaced\n"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find(
                "\n  door 1 in the door list after the run: Chess | ANN SMITH |  5  | "
                "Yes | 12-06 | 14:05\n"
                "  RIP menu row 1: !|1U0K78H87S0W00<>Chess                    ANN SMITH           "
                "    5  Yes  12-06   14:05<>S1^M\n"
                "  text menu row 1: @0B@ \xB3  @0F@1 Chess                   ANN SMITH    "
                "           5  Yes  12-06  14:05@0B@ \xB3\n"
                "node 1: ready\n"),
            std::string::npos)
      << console;
  expectUntouched();
}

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

TEST(CheckAsJson, TheSameFactsWithTheirFields) {
  FakePlatform platform;
  platform.files["trcfg.003"] = "DATA\r\n";
  EXPECT_EQ(runCheck(platform, deriveRunOptions("--check --json #3")), EXIT_RUN_FAILED);
  EXPECT_EQ(platform.consoleText,
            "{\n"
            "  \"ready\": false,\n"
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
  EXPECT_NE(platform.consoleText.find(
                "{\"topic\": \"/NR\", \"text\": \"/NR would change line 20 from \\\"RIP\\\" to "
                "\\\"GR\\\"\", \"changes\": true, \"to\": \"GR\"}"),
            std::string::npos)
      << platform.consoleText;
  EXPECT_NE(platform.consoleText.find("\"doors\": 2, \"off_line\": \"2\", \"reads_back\": true}"),
            std::string::npos);
}

}  // namespace
}  // namespace tavrell
