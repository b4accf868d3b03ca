// tavrell-stats run as a sysop runs it, on real files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch.h"

namespace tavrell {
namespace {

using testing::runProgram;
using testing::ScratchDir;

const std::string HEADER = "date,time,utc_offset,node,door,door_name,caller,uses\r\n";

// Callers choose their names, and a sysop's door names may hold anything.
const std::string SCRIPT_CALLER = "<script>document.title='owned'</script>";
// Its double quotes have to be written in three ways: doubled in CSV, with a backslash in JSON and
// as &quot; in the page.
const std::string IMG_CALLER = "<img src=x onerror=\"document.title='owned'\">";
// A leading "=" makes a spreadsheet take a cell for a formula. The CSV output puts an apostrophe
// ahead of it, while the JSON keeps the name as it is.
const std::string FORMULA_DOOR = "=cmd|' /C calc'!A0";

// Two doors and three uses: door 1 used once, door 2 twice by two callers. The door list's own
// counts, 3 and 9, differ from what the history gives, 1 and 2, so the numbers in a report tell
// which of the two files they came from.
class StatsRun : public ::testing::Test {
 protected:
  StatsRun() {
    // Six lines for each door: name, last caller, count, a Yes or No, date without a year, and
    // time. The blanks around the counts must not keep them from being read as numbers.
    dir.write("data/tavrell.dat", FORMULA_DOOR +
                                      "\r\nX\r\n 3 \r\nYes\r\n12-06\r\n10:00\r\n"
                                      "Chess\r\nY\r\n 9 \r\nNo \r\n12-05\r\n09:00\r\n");
    // Each line is one use; the last column (3, 9, 8) is not added up, so the reports say 3 uses
    // in all. The lines run from the newest to the oldest, and the range must still come out as
    // 2026-12-04 to 2026-12-06.
    dir.write("data/history.csv", HEADER + "2026-12-06,10:00:00,+01:00,1,1," + FORMULA_DOOR +
                                      ",\"" + quoted(SCRIPT_CALLER) + "\",3\r\n" +
                                      "2026-12-05,09:00:00,+01:00,2,2,Chess,\"" +
                                      quoted(IMG_CALLER) + "\",9\r\n" +
                                      "2026-12-04,09:00:00,+01:00,2,2,Chess,@SUM(A1),8\r\n");
  }

  // Doubles each double quote for a quoted CSV field, so a"b becomes a""b. The quotes around the
  // field are left to the place that uses it.
  static std::string quoted(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out;
  }

  // A file of the data folder as the report names it: as this system does.
  std::string inData(const std::string& name) const {
#ifdef _WIN32
    return (dir.path() / "data").string() + "\\" + name;
#else
    return (dir.path() / "data" / name).string();
#endif
  }

  // A configured path as the report names it: as written on Windows, as
  // found on Linux.
  static std::string hostForm(const std::string& configured, const std::string& found) {
#ifdef _WIN32
    (void)found;
    return configured;
#else
    (void)configured;
    return found;
#endif
  }

  // Runs the program with --until first and the data folder last. The fixed end date keeps the 30
  // and 365 day counts the same whatever day the test runs on. An --until among `arguments` comes
  // after the fixed one and must win, which a case further down relies on.
  testing::ProcessResult stats(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--until", "2026-12-06"});
    arguments.push_back((dir.path() / "data").string());
    return runProgram(TAVRELL_STATS_EXE, arguments, dir.path());
  }

  // A new folder for each test, filled by the constructor, so a test may overwrite or remove the
  // files without touching another test.
  ScratchDir dir;
};

TEST_F(StatsRun, TheFormsHoldTheSameNumbers) {
  const auto json = stats({"--json"});
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  const std::string doors = json.out.substr(json.out.find("  \"doors\""));
  // The keys come in alphabetical order, so "first_day" is what ends the part compared. A new key
  // that sorts between the two would land in this text and fail it.
  EXPECT_EQ(doors.substr(0, doors.find("  \"first_day\"")),
            testing::consoleLines("  \"doors\": [\n"
                                  "    {\n"
                                  "      \"callers\": 1,\n"
                                  "      \"door\": 1,\n"
                                  "      \"last_use\": \"2026-12-06 10:00\",\n"
                                  "      \"name\": \"=cmd|' /C calc'!A0\",\n"
                                  "      \"previous_30_days\": 0,\n"
                                  "      \"trend\": \"new\",\n"
                                  "      \"uses_30_days\": 1,\n"
                                  "      \"uses_365_days\": 1,\n"
                                  "      \"uses_all\": 1\n"
                                  "    },\n"
                                  "    {\n"
                                  "      \"callers\": 2,\n"
                                  "      \"door\": 2,\n"
                                  "      \"last_use\": \"2026-12-05 09:00\",\n"
                                  "      \"name\": \"Chess\",\n"
                                  "      \"previous_30_days\": 0,\n"
                                  "      \"trend\": \"new\",\n"
                                  "      \"uses_30_days\": 2,\n"
                                  "      \"uses_365_days\": 2,\n"
                                  "      \"uses_all\": 2\n"
                                  "    }\n"
                                  "  ],\n"));
  // Callers with the same count are ordered by name, not by their place in the history: "<i"
  // before "<s", and "<" before "@". The comparison runs to the end of the output, so "uses" must
  // be the last key when there is no warning.
  EXPECT_EQ(json.out.substr(json.out.find("  \"top_callers\"")),
            testing::consoleLines(
                "  \"top_callers\": [\n"
                "    {\n"
                "      \"caller\": \"<img src=x onerror=\\\"document.title='owned'\\\">\",\n"
                "      \"uses\": 1\n"
                "    },\n"
                "    {\n"
                "      \"caller\": \"<script>document.title='owned'</script>\",\n"
                "      \"uses\": 1\n"
                "    },\n"
                "    {\n"
                "      \"caller\": \"@SUM(A1)\",\n"
                "      \"uses\": 1\n"
                "    }\n"
                "  ],\n"
                "  \"uses\": 3\n"
                "}\n"));

  const auto csv = stats({"--csv"});
  ASSERT_EQ(csv.exitStatus, 0) << csv.err;
  // The door table ends at the first blank line; the 2 keeps the line end of its last row. CSV has
  // CR LF on every system, so the expected text does not go through consoleLines.
  EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n\r\n") + 2),
            "door,name,uses_30_days,uses_365_days,uses_all,callers,last_use,previous_30_days,"
            "trend\r\n"
            "1,'=cmd|' /C calc'!A0,1,1,1,1,2026-12-06 10:00,0,new\r\n"
            "2,Chess,2,2,2,2,2026-12-05 09:00,0,new\r\n");
  // A caller's formula is a text in the spreadsheet too.
  EXPECT_NE(csv.out.find("\r\n3,'@SUM(A1),1\r\n"), std::string::npos) << csv.out;

  const auto text = stats({});
  ASSERT_EQ(text.exitStatus, 0) << text.err;
  // The trend is "new" because door 2 has no use in the 30 days before the last 30, the same 0
  // that the JSON gives as previous_30_days.
  EXPECT_NE(text.out.find(testing::consoleLines(
                "  2  Chess                               2         2         2        2  "
                "2026-12-05 09:00  new\n"
                "Trend: the last 30 days against the 30 before them; new where those had "
                "none.\n")),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find('\x1b'), std::string::npos);  // no colours into a pipe
}

TEST_F(StatsRun, NoCallersLeavesEveryNameOut) {
  const std::string page = (dir.path() / "page.html").string();
  std::vector<std::string> outputs;
  // The plain text report needs no option of its own, so --no-color takes the place of the form in
  // the third run.
  for (const char* form : {"--json", "--csv", "--no-color"}) {
    const auto result = stats({"--no-callers", form, "--html", page});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    outputs.push_back(result.out);
    // Each run writes the page over the last one, so it has to be read before the next run starts.
    outputs.push_back(dir.read("page.html"));
  }
  for (const std::string& output : outputs) {
    // Pieces of all three callers' names. They are searched for in the whole output, so the page's
    // fixed text must not hold them either: even a word such as "description" contains "script"
    // and would fail here.
    for (const std::string& name : {std::string("@SUM"), std::string("script"),
                                    std::string("onerror"), std::string("owned")}) {
      EXPECT_EQ(output.find(name), std::string::npos) << name << " in:\n" << output;
    }
  }
}

TEST_F(StatsRun, ThePageEscapesEveryName) {
  const auto result = stats({"--html", (dir.path() / "page.html").string()});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string page = dir.read("page.html");
  // First the raw markup must be absent, then its escaped form present. The absence alone would
  // also hold for a page that had dropped the names.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img src=x"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;document.title=&#39;owned&#39;&lt;/script&gt;"),
            std::string::npos);
  EXPECT_NE(page.find("&lt;img src=x onerror=&quot;"), std::string::npos);
  EXPECT_EQ(page.find("src=\"http"), std::string::npos);  // nothing from outside
}

TEST_F(StatsRun, DamagedLinesAreSkippedCountedAndNamed) {
  dir.write("data/history.csv", dir.read("data/history.csv") + "2026-12-05,09:00\r\nnonsense\r\n" +
                                    "2026-02-30,09:00:00,+01:00,2,2,Chess,A,1\r\n2026-12-03,09:00:"
                                    "00,+01:00,2,2,Chess,B,7\r\n");
  const auto result = stats({"--json"});
  // Damaged lines do not fail the run. They are reported on standard error and again in the JSON,
  // and the rest is counted.
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, testing::consoleLines("tavrell-stats: " + inData("history.csv") +
                                              ": 3 damaged lines skipped (lines 5, 6, 7)\n"));
  std::string historyInJson;  // a Windows path's backslashes escaped
  for (const char c : inData("history.csv"))
    historyInJson += c == '\\' ? "\\\\" : std::string(1, c);
  // "warning" sorts after "uses", so here it closes the object, and the text compared runs to the
  // end of the output.
  const std::string damagedUses = "  \"uses\": 4,\n  \"warning\": \"" + historyInJson +
                                  ": 3 damaged lines skipped (lines 5, 6, 7)\"\n}\n";
  EXPECT_EQ(result.out.substr(result.out.find("  \"uses\": 4")),
            testing::consoleLines(damagedUses));
}

TEST_F(StatsRun, WithoutAHistoryTheDoorListAloneAndHowToGetOne) {
  std::filesystem::remove(dir.path() / "data/history.csv");
  const auto result = stats({});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.out.find(testing::consoleLines(
                "No history yet (" + inData("history.csv") +
                "): tavrell appends each use to it from its next door run on.\n")),
            std::string::npos)
      << result.out;
  // The 9 is the door list's own count, where the history gave 2, and the date has no year because
  // the list holds none.
  EXPECT_NE(result.out.find(testing::consoleLines(
                "  2  Chess                                9  12-05 09:00  Y\n")),
            std::string::npos)
      << result.out;

  dir.write("trcfg.001", "DATA\r\nNODE1\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\nHISTORY=OFF\r\n");
  // Run directly, since stats() always names the data folder and the HISTORY setting stands only
  // in trcfg.001.
  const auto off = runProgram(TAVRELL_STATS_EXE, {"trcfg.001"}, dir.path());
  ASSERT_EQ(off.exitStatus, 0) << off.err;
  // The history file is missing just as before, but the reason given is now the setting, not that
  // no use has been recorded yet.
  EXPECT_NE(off.out.find("No history: HISTORY=OFF in trcfg.001;"), std::string::npos) << off.out;
}

// The door list's date and time are the sysop's text, like the names: no
// formula cell, no control code on the terminal.
TEST_F(StatsRun, WithoutAHistoryTheDoorListsDateAndTimeAreFilteredLikeTheNames) {
  std::filesystem::remove(dir.path() / "data/history.csv");
  dir.write("data/tavrell.dat", "Chess\r\nX\r\n 3 \r\nYes\r\n=HYPERLINK(\"x\")\r\n\x1B[2J\x9B\r\n");
  const auto csv = stats({"--csv"});
  ASSERT_EQ(csv.exitStatus, 0) << csv.err;
  // Control bytes come out as the characters code page 437 shows for them, written in UTF-8: 0x1B
  // as U+2190, a left arrow, and 0x9B as U+00A2, the cent sign. Date and time form one field. It
  // begins with "=", so it gets the apostrophe, and it holds double quotes, so it is enclosed in
  // quotes with its own doubled.
  EXPECT_EQ(csv.out,
            "door,name,uses_all,last_use,last_caller\r\n"
            "1,Chess,3,\"'=HYPERLINK(\"\"x\"\") \xE2\x86\x90[2J\xC2\xA2\",X\r\n");
  const auto text = stats({});
  ASSERT_EQ(text.exitStatus, 0) << text.err;
  // The terminal needs no apostrophe ahead of the "=", but the control bytes are replaced just as
  // in the CSV.
  EXPECT_NE(text.out.find(testing::consoleLines("  1  Chess                                3  "
                                                "=HYPERLINK(\"x\") \xE2\x86\x90[2J\xC2\xA2  X\n")),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find('\x1B'), std::string::npos);
}

// A folder given as cmd completes it, with a separator at its end, names
// its files once; the JSON's lines end as the text's do.
TEST_F(StatsRun, AFolderEndingInASeparatorNamesItsFilesOnce) {
#ifdef _WIN32
  const std::string data = "data\\";
#else
  const std::string data = "data/";
#endif
  const auto text = runProgram(TAVRELL_STATS_EXE, {"--until", "2026-12-06", data}, dir.path());
  ASSERT_EQ(text.exitStatus, 0) << text.err;
  const std::string files = hostForm("data\\tavrell.dat", "data/tavrell.dat") + " and " +
                            hostForm("data\\history.csv", "data/history.csv");
  // A separator added to the one already typed would show up in this line, as in
  // data//history.csv.
  EXPECT_EQ(text.out.substr(0, text.out.find('\n') + 1),
            testing::consoleLines("Door use, " + files +
                                  ": 3 uses, 2026-12-04 to 2026-12-06; the last 30 days end "
                                  "2026-12-06\n"));
  const auto json = runProgram(TAVRELL_STATS_EXE, {"--json", data}, dir.path());
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  // On Windows the first line has to be "{" with CR LF, so the JSON goes through the same line end
  // conversion as the text.
  EXPECT_EQ(json.out.substr(0, testing::consoleLines("{\n").size()), testing::consoleLines("{\n"));
  // The backslashes are doubled twice, once for C++ and once for JSON. No --until is given in this
  // run, and the comparison stops after the count, ahead of the dates.
  EXPECT_NE(json.out.find("\"source\": \"" +
                          hostForm("data\\\\tavrell.dat and data\\\\history.csv",
                                   "data/tavrell.dat and data/history.csv") +
                          ": 3 uses"),
            std::string::npos)
      << json.out;
}

// The help offers what this build can do, and on Windows "/?" asks for it.
TEST_F(StatsRun, TheHelpOffersWhatTheBuildCanDo) {
  const auto help = runProgram(TAVRELL_STATS_EXE, {"--help"}, dir.path());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.out.find("usage: tavrell-stats "), 0U) << help.out;
  // An equality, so it works both ways: a build with charts must list the option, and a build
  // without them must not mention it.
  EXPECT_EQ(help.out.find("--png") != std::string::npos, bool(TAVRELL_STATS_CHARTS));
  EXPECT_EQ(help.out.find("--svg") != std::string::npos, bool(TAVRELL_STATS_CHARTS));
  EXPECT_NE(help.out.find(testing::consoleLines(
                "  --html FILE     one standalone page with the tables and the chart\n")),
            std::string::npos)
      << help.out;
#ifdef _WIN32
  EXPECT_EQ(help.out.find('\n'), help.out.find("\r\n") + 1);  // every line ends in CR LF
  // In CR LF text a blank line has a CR between its two line feeds, so two line feeds in a row
  // mean that a blank line lost its CR.
  EXPECT_EQ(help.out.find("\n\n"), std::string::npos);
  EXPECT_NE(help.out.find("README.txt says more.\r\n"), std::string::npos);
  EXPECT_EQ(help.out.find("(1)"), std::string::npos);  // no manual page on Windows
  const auto asked = runProgram(TAVRELL_STATS_EXE, {"/?"}, dir.path());
  EXPECT_EQ(asked.exitStatus, 0);
  EXPECT_EQ(asked.out, help.out);
#endif
}

TEST_F(StatsRun, AMissingFileOrABadOptionEndsIt) {
  std::filesystem::remove(dir.path() / "data/tavrell.dat");
  const auto missing = stats({});
  // A file or place that can't be read ends with status 1, a command line that can't be followed
  // with status 2.
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_NE(missing.err.find("tavrell-stats: cannot open "), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
  // The history is still there and readable, yet no part of a report may come out once the door
  // list fails.
  EXPECT_EQ(missing.out, "");

  const auto nowhere = runProgram(TAVRELL_STATS_EXE, {"no-such-folder"}, dir.path());
  EXPECT_EQ(nowhere.exitStatus, 1);
  EXPECT_EQ(nowhere.err, testing::consoleLines(
                             "tavrell-stats: no-such-folder does not exist; give the installation "
                             "folder (with trcfg.NNN), the data folder (with tavrell.dat), a "
                             "trcfg.NNN or a history file\n"));

  const auto badDate = runProgram(TAVRELL_STATS_EXE, {"--since", "12-06-2026"}, dir.path());
  EXPECT_EQ(badDate.exitStatus, 2);
  // The usage text follows the diagnostic, so only the first line is compared.
  EXPECT_EQ(badDate.err.substr(0, badDate.err.find('\n') + 1),
            testing::consoleLines(
                "tavrell-stats: --since wants a date as YYYY-MM-DD, not \"12-06-2026\"\n"));
}

// The first line of a plain report, which names the files read.
// The first line, without its line end (CR LF on Windows).
std::string headingOf(const std::string& out) {
  // Without a line feed, find gives npos and the whole text is taken. The check for an empty line
  // comes first because back() must not be called on an empty string.
  std::string line = out.substr(0, out.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

TEST_F(StatsRun, EveryPlaceASysopNamesIsRead) {
  dir.write("trcfg.001", "DATA\r\nNODE1\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\n");
  // The same uses in a folder with no door list beside them, so the count stays the same and the
  // heading has to mention what is lacking.
  dir.write("alone/history.csv", dir.read("data/history.csv"));
  // Writing an empty file is what makes the folder. The runs started from it show that a full path
  // is read the same way from any current folder.
  dir.write("elsewhere/x", "");
  const std::string root = dir.path().string();
  const std::string data = (dir.path() / "data").string();
  const auto in = [](const std::filesystem::path& folder, const char* name) {
    return (folder / name).string();  // with this system's separator
  };
  const std::string counts = ": 3 uses, 2026-12-04 to 2026-12-06; the last 30 days end 2026-12-06";
  // Reached through a configuration, the files are named as the configuration leads to them and
  // the configuration is named too. Reached through a folder or a file, they are named by the path
  // given, as in byFolder.
  const std::string byConfig = "Door use, " + hostForm("DATA\\tavrell.dat", "data/tavrell.dat") +
                               " and " + hostForm("DATA\\history.csv", "data/history.csv") +
                               " of trcfg.001" + counts;
  const std::string byFolder =
      "Door use, " + in(data, "tavrell.dat") + " and " + in(data, "history.csv") + counts;
  struct Case {
    // Holds one argument or none; with none the program reads the current folder.
    std::vector<std::string> place;
    std::filesystem::path from;
    std::string heading;
  };
  // Naming the history or the door list brings in the other file beside it, so both give the same
  // heading as their folder does. Only the folder "alone" has nothing to add.
  const std::vector<Case> cases = {
      {{}, dir.path(), byConfig},  // the installation folder, current
      {{root}, dir.path() / "elsewhere", byConfig},
      {{root + "/trcfg.001"}, dir.path() / "elsewhere", byConfig},
      {{"data"},
       dir.path(),
       "Door use, " + in("data", "tavrell.dat") + " and " + in("data", "history.csv") + counts},
      {{data}, dir.path() / "elsewhere", byFolder},
      {{data + "/history.csv"}, dir.path() / "elsewhere", byFolder},
      {{data + "/tavrell.dat"}, dir.path() / "elsewhere", byFolder},
      {{root + "/alone/history.csv"},
       dir.path() / "elsewhere",
       "Door use, " + in(dir.path() / "alone", "history.csv") +
           " (no door list tavrell.dat beside it)" + counts},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--until", "2026-12-06"};
    // stats() can't be used here: it adds the data folder itself, and two places to read are a
    // command line error.
    arguments.insert(arguments.end(), c.place.begin(), c.place.end());
    const auto result = runProgram(TAVRELL_STATS_EXE, arguments, c.from);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(headingOf(result.out), c.heading);
  }

  // An installation folder without node 1: its lowest node is read.
  dir.write("nodes/trcfg.010", "..\\NOWHERE\r\nNODE1\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\n");
  // trcfg.010 was written first and leads to a folder that does not exist, so choosing it in place
  // of trcfg.002 could not give the heading expected below.
  dir.write("nodes/trcfg.002", "..\\DATA\r\nNODE1\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\n");
  const auto lowest = runProgram(TAVRELL_STATS_EXE, {"--until", "2026-12-06", "nodes"}, dir.path());
  EXPECT_EQ(lowest.exitStatus, 0) << lowest.err;
  // "..\DATA" is taken from the folder of the configuration, not from the current one: seen from
  // "nodes" it is the data folder, while seen from the current folder it would lie outside the
  // scratch folder.
  EXPECT_EQ(headingOf(lowest.out),
            "Door use, " + hostForm("..\\DATA\\tavrell.dat", "../data/tavrell.dat") + " and " +
                hostForm("..\\DATA\\history.csv", "../data/history.csv") + " of trcfg.002" +
                counts);

  // A folder holding both a door list and a node configuration is read as
  // the data folder, and the heading says so by the files it names.
  dir.write("data/trcfg.001", "NOWHERE\r\nNODE1\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\n");
  // Read as an installation, this folder would lead to NOWHERE, which is not there, so the run
  // could not give the heading of the data folder.
  const auto both = runProgram(TAVRELL_STATS_EXE, {"--until", "2026-12-06", data}, dir.path());
  EXPECT_EQ(both.exitStatus, 0) << both.err;
  EXPECT_EQ(headingOf(both.out), byFolder);
}

TEST_F(StatsRun, ACommandLineErrorExitsTwoWithTheUsage) {
  struct Case {
    std::vector<std::string> arguments;
    std::string diagnostic;
  };
  // A date is judged by its form first and by the calendar second, so 12-06-2026 and 2026-02-30
  // get different messages. The calendar messages give the length of the month: February has 28
  // days in 2026 and 2027, as neither is a leap year.
  const std::vector<Case> cases = {
      {{"--frob"}, "unknown option --frob"},
      {{"--door", "x"}, "--door wants a whole number, not \"x\""},
      {{"--door"}, "--door wants a value"},
      {{"data", "data"}, "one place to read at most: a folder, a trcfg.NNN or a history file"},
      {{"--since", "12-06-2026"}, "--since wants a date as YYYY-MM-DD, not \"12-06-2026\""},
      {{"--since", "2026-02-30"}, "--since 2026-02-30 is not a calendar date: 2026-02 has 28 days"},
      {{"--until", "2027-02-29"}, "--until 2027-02-29 is not a calendar date: 2027-02 has 28 days"},
      {{"--until", "2026-04-31"}, "--until 2026-04-31 is not a calendar date: 2026-04 has 30 days"},
      {{"--until", "2026-13-01"},
       "--until 2026-13-01 is not a calendar date: there is no month 13"},
      {{"--csv", "--json"}, "--csv and --json exclude each other"},
  };
  for (const Case& c : cases) {
    const auto result = runProgram(TAVRELL_STATS_EXE, c.arguments, dir.path());
    // The scratch folder holds no trcfg.NNN here, and cases such as --frob name no place. Status 2
    // therefore shows that the command line is judged before a place to read is looked for.
    EXPECT_EQ(result.exitStatus, 2) << c.diagnostic;
    // Everything ahead of the usage must be the diagnostic, so a second message before it would
    // fail the comparison.
    EXPECT_EQ(result.err.substr(0, result.err.find("usage: ")),
              testing::consoleLines("tavrell-stats: " + c.diagnostic + "\n"));
    EXPECT_NE(result.err.find("usage: tavrell-stats"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(StatsRun, WhatMatchesNothingIsWarnedOfAndTheReportMadeAllTheSame) {
  const std::string history = (dir.path() / "data" / "history.csv").string();
  const std::string doorList = (dir.path() / "data" / "tavrell.dat").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string warnings;
  };
  // Doors are numbered from 1, so 0 is as unknown as 7 in a list of two. The last case asks for
  // @sum(a1) where the history has @SUM(A1), so a caller is found in either letter case.
  const std::vector<Case> cases = {
      {{"--door", "7"}, "door 7 is not in the door list " + doorList + " (2 doors)\n"},
      {{"--door", "0"}, "door 0 is not in the door list " + doorList + " (2 doors)\n"},
      {{"--since", "2026-12-06", "--until", "2026-12-05"},
       "--since 2026-12-06 is after --until 2026-12-05: no use can be counted\n"},
      {{"--caller", "NOBODY"}, "--caller \"NOBODY\" matches no use in " + history + "\n"},
      {{"--node", "3"}, "--node 3 matches no use in " + history + "\n"},
      // Found in the history, though not with the other filters.
      {{"--caller", "@sum(a1)", "--door", "1", "--node", "2"}, ""},
  };
  for (const Case& c : cases) {
    const auto result = stats(c.arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    std::string expected;
    // Puts the program's name ahead of each warning. Every warning in a case must end in "\n":
    // without one, find gives npos, npos + 1 wraps to 0, and the loop starts over without end.
    for (std::size_t at = 0; at < c.warnings.size();) {
      const std::size_t end = c.warnings.find('\n', at) + 1;
      expected += "tavrell-stats: " + c.warnings.substr(at, end - at);
      at = end;
    }
    EXPECT_EQ(result.err, testing::consoleLines(expected));
    // With position 0, rfind can match at the start only, so the report has to begin with these
    // words in spite of the warnings.
    EXPECT_EQ(result.out.rfind("Door use, ", 0), 0U) << result.out;
  }

  std::filesystem::remove(dir.path() / "data/history.csv");
  // One line answers both --caller and the --until that stats() adds. It names --node and --since
  // as well, though neither was given.
  const auto noHistory = stats({"--caller", "ANNA"});
  EXPECT_EQ(noHistory.exitStatus, 0);
  EXPECT_EQ(noHistory.err,
            testing::consoleLines("tavrell-stats: --caller, --node, --since and --until count uses "
                                  "of the history, and there is none: the door list alone is "
                                  "shown\n"));
}

TEST_F(StatsRun, AHistoryWhoseFolderIsMissingIsSaidToFailEveryDoorRun) {
  // The folder LOGS is not made, but the data folder and its door list are there, so the report
  // can still show the list and exits with 0.
  dir.write("trcfg.001",
            "DATA\r\nNODE1\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\nHISTORY=LOGS\\history.csv\r\n");
  const auto result = runProgram(TAVRELL_STATS_EXE, {"trcfg.001"}, dir.path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // Up to the first blank line: the heading and the note, without the table. On Linux DATA is
  // shown as the folder found, "data", while LOGS stays as written, since no such folder exists.
  EXPECT_EQ(result.out.substr(0, result.out.find(testing::consoleLines("\n\n"))),
            testing::consoleLines(
                "Door use, " + hostForm("DATA\\tavrell.dat", "data/tavrell.dat") +
                " of trcfg.001: the door list alone\n"
                "No history: the folder LOGS of the history " +
                hostForm("LOGS\\history.csv", "LOGS/history.csv") +
                " on line 5 of trcfg.001 does not exist, so every door run fails until it is "
                "made."));
}

TEST_F(StatsRun, AWrappedCountIsShownAsTheMenusShowIt) {
  std::filesystem::remove(dir.path() / "data/history.csv");
  // The count is a signed 16 bit number, so the use after 32767 makes it -32768. Chess has just
  // wrapped, Go has gone on from there up to -9999, and Dice stands at the last value before the
  // wrap.
  dir.write("data/tavrell.dat",
            "Chess\r\nA\r\n-32768\r\nNo\r\n12-05\r\n09:00\r\n"
            "Go\r\nB\r\n-9999\r\nNo\r\n12-05\r\n09:00\r\n"
            "Dice\r\nC\r\n32767\r\nNo\r\n12-05\r\n09:00\r\n");
  const auto text = stats({});
  ASSERT_EQ(text.exitStatus, 0) << text.err;
  const std::string doorList = (dir.path() / "data" / "tavrell.dat").string();
  // From the second line on, past the heading. -32768 is below the limit of -10000 and shows as
  // Reset; -9999 is one above it and stays a number. Only the count that has not wrapped is long
  // enough here to show the comma between thousands.
  EXPECT_EQ(text.out.substr(text.out.find('\n') + 1),
            testing::consoleLines(
                "No history yet (" + (dir.path() / "data" / "history.csv").string() +
                "): tavrell appends each use to it from its next door run on.\n"
                "The use counts of doors 1, 2 have passed 32767 and gone on from -32768, as a "
                "door run counts; shown as the menus show them (Reset from -10000 on), since "
                "the uses they stand for are not known. Write 0 as the count in " +
                doorList +
                " to count again from nothing.\n"
                "\n"
                "  #  Door                              Uses  Last use     Last caller\n"
                "  1  Chess                            Reset  12-05 09:00  A\n"
                "  2  Go                               -9999  12-05 09:00  B\n"
                "  3  Dice                            32,767  12-05 09:00  C\n"));
  const auto csv = stats({"--csv"});
  // The CSV keeps the count as stored, with neither Reset nor a comma, so a spreadsheet gets a
  // plain number.
  EXPECT_EQ(csv.out,
            "door,name,uses_all,last_use,last_caller\r\n"
            "1,Chess,-32768,12-05 09:00,A\r\n"
            "2,Go,-9999,12-05 09:00,B\r\n"
            "3,Dice,32767,12-05 09:00,C\r\n");
  // The doors keep their stored counts here too, but the total is that of Dice alone, 32767. The
  // counts of doors 1 and 2 stand for an unknown number of uses and are left out of the sum.
  const std::string json = stats({"--json"}).out;
  EXPECT_NE(json.find(testing::consoleLines("      \"name\": \"Chess\",\n"
                                            "      \"uses_all\": -32768\n")),
            std::string::npos)
      << json;
  // The uses known.
  EXPECT_EQ(json.substr(json.find("  \"uses\"")), testing::consoleLines("  \"uses\": 32767\n}\n"));
  EXPECT_NE(json.find("\"count_note\": \"The use counts of doors 1, 2 have passed 32767"),
            std::string::npos)
      << json;
}

// The page may go on the board's web site: it names the files it read by
// their names alone, whatever the sysop typed.
TEST_F(StatsRun, ThePageNamesFilesWithoutTheirPaths) {
  dir.write("data/history.csv", dir.read("data/history.csv") + "nonsense\r\n");
  const std::string page = (dir.path() / "page.html").string();
  // The data folder and the page are both given by full path, so either one could find its way
  // into the page.
  const auto result = stats({"--no-callers", "--html", page});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string withHistory = dir.read("page.html");
  EXPECT_NE(
      withHistory.find("<p>tavrell.dat and history.csv: 3 uses, 2026-12-04 to 2026-12-06; "
                       "the last 30 days end 2026-12-06</p>\n"
                       "<p class=\"note\">history.csv: 1 damaged line skipped (line 5)</p>\n"),
      std::string::npos)
      << withHistory;

  std::filesystem::remove(dir.path() / "data/history.csv");
  ASSERT_EQ(stats({"--html", page}).exitStatus, 0);
  const std::string withoutHistory = dir.read("page.html");
  EXPECT_NE(withoutHistory.find("<p>tavrell.dat: the door list alone</p>\n<p class=\"note\">No "
                                "history yet (history.csv): tavrell appends each use to it from "
                                "its next door run on.</p>\n"),
            std::string::npos)
      << withoutHistory;
  // The page without a history has a note of its own that names the file, so both pages are
  // searched for paths.
  for (const std::string& shown : {withHistory, withoutHistory}) {
    EXPECT_EQ(shown.find(dir.path().string()), std::string::npos);
    EXPECT_EQ(shown.find("data/"), std::string::npos);
  }
}

// Hours and weekdays as bars in the page's tables, as long as their counts
// against the busiest, with no script to draw them.
TEST_F(StatsRun, ThePageDrawsHoursAndWeekdaysAsBars) {
  const std::string page = (dir.path() / "page.html").string();
  ASSERT_EQ(stats({"--html", page}).exitStatus, 0);
  const std::string html = dir.read("page.html");
  // The bars are scaled within their own table. At 09:00 there are 2 uses, the most of any hour,
  // so 10:00 with 1 gets 50.0% and 11:00 with none 0.0%. Sunday, 2026-12-06, has a single use but
  // still 100.0%, since no weekday has more. December holds all 3 uses and is marked "so far"
  // because the report ends on its sixth day.
  for (const char* row :
       {"<tr><td>09:00</td><td class=\"n\">2</td><td class=\"bar\"><span "
        "style=\"width:100.0%\"></span></td></tr>\n",
        "<tr><td>10:00</td><td class=\"n\">1</td><td class=\"bar\"><span "
        "style=\"width:50.0%\"></span></td></tr>\n",
        "<tr><td>11:00</td><td class=\"n\">0</td><td class=\"bar\"><span "
        "style=\"width:0.0%\"></span></td></tr>\n",
        "<tr><td>Sunday</td><td class=\"n\">1</td><td class=\"bar\"><span "
        "style=\"width:100.0%\"></span></td></tr>\n",
        "<tr class=\"so-far\"><td>2026-12 so far</td><td class=\"n\">3</td><td class=\"bar\"><span "
        "style=\"width:100.0%\"></span></td></tr>\n"}) {
    EXPECT_NE(html.find(row), std::string::npos) << row;
  }
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

#if TAVRELL_STATS_CHARTS
TEST_F(StatsRun, TheChartIsAPictureOfTheRightSize) {
  // The program runs in the scratch folder, so these relative names land where dir.read looks for
  // them.
  const auto result = stats({"--png", "chart.png", "--svg", "chart.svg"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string png = dir.read("chart.png");
  // The 24 bytes are the 8 of the signature, 4 each for the first chunk's length and type, and 4
  // each for width and height. An ASSERT stops the test here, as substr throws when its start lies
  // past the end.
  ASSERT_GT(png.size(), 24U);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The length is given because the literal starts with a zero byte, where a plain C string would
  // end. PNG stores the high byte first: 0x0320 is 3 * 256 + 32 = 800.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x03\x20", 8));  // 800 x 800
  const std::string svg = dir.read("chart.svg");
  EXPECT_NE(svg.find("width=\"800\""), std::string::npos);
  // Names are drawn as glyphs: none of their text reaches the XML.
  EXPECT_EQ(svg.find("calc"), std::string::npos);
  EXPECT_EQ(svg.find("<script"), std::string::npos);
}

// A byte that is no UTF-8 in one name costs the legend nothing: every name
// is drawn, the byte as U+FFFD.
TEST_F(StatsRun, TheLegendDrawsEveryNameWhateverItsBytes) {
  // Draws the chart with `name` as a door's name and returns the number of <use elements, each of
  // which places one glyph. Door 3 is not in the door list, so its name can come from the history
  // only.
  const auto glyphs = [&](const std::string& name) {
    // Replaces the whole history, so one call leaves nothing to the next. The name goes into the
    // quoted field as it is and must not hold a double quote.
    dir.write("data/history.csv", HEADER + "2026-12-06,10:00:00,+01:00,1,3,\"" + name +
                                      "\",A,3\r\n2026-12-05,09:00:00,+01:00,2,2,Chess,B,9\r\n");
    const auto result = stats({"--svg", "chart.svg"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const std::string svg = dir.read("chart.svg");
    std::size_t uses = 0;
    for (std::size_t at = svg.find("<use"); at != std::string::npos;
         at = svg.find("<use", at + 1)) {
      ++uses;
    }
    return uses;
  };
  // Both names are ten characters long if each odd byte becomes exactly one. A name dropped, or
  // cut off at the bad byte, would leave the first chart with fewer glyphs than the second.
  EXPECT_EQ(glyphs("Ch\xFFss \x1B[1m"), glyphs("Ch?ss ?[1m"));
}
#endif

}  // namespace
}  // namespace tavrell
