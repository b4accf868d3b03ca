// tavrell-stats run as a sysop runs it, on real files.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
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
const std::string IMG_CALLER = "<img src=x onerror=\"document.title='owned'\">";
const std::string FORMULA_DOOR = "=cmd|' /C calc'!A0";

class StatsRun : public ::testing::Test {
 protected:
  StatsRun() {
    dir.write("data/tavrell.dat", FORMULA_DOOR +
                                      "\r\nX\r\n 3 \r\nYes\r\n12-06\r\n10:00\r\n"
                                      "Chess\r\nY\r\n 9 \r\nNo \r\n12-05\r\n09:00\r\n");
    dir.write("data/history.csv", HEADER + "2026-12-06,10:00:00,+01:00,1,1," + FORMULA_DOOR +
                                      ",\"" + quoted(SCRIPT_CALLER) + "\",3\r\n" +
                                      "2026-12-05,09:00:00,+01:00,2,2,Chess,\"" +
                                      quoted(IMG_CALLER) + "\",9\r\n" +
                                      "2026-12-04,09:00:00,+01:00,2,2,Chess,@SUM(A1),8\r\n");
  }

  static std::string quoted(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out;
  }

  testing::ProcessResult stats(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--until", "2026-12-06"});
    arguments.push_back((dir.path() / "data").string());
    return runProgram(TAVRELL_STATS_EXE, arguments, dir.path());
  }

  ScratchDir dir;
};

TEST_F(StatsRun, TheFormsHoldTheSameNumbers) {
  const auto json = stats({"--json"});
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(report["uses"], 3);
  ASSERT_EQ(report["doors"].size(), 2U);
  EXPECT_EQ(report["doors"][0]["name"], FORMULA_DOOR);
  EXPECT_EQ(report["doors"][1]["uses_30_days"], 2);
  EXPECT_EQ(report["doors"][1]["callers"], 2);
  EXPECT_EQ(report["doors"][1]["last_use"], "2026-12-05 09:00");
  EXPECT_EQ(report["top_callers"].size(), 3U);

  const auto csv = stats({"--csv"});
  ASSERT_EQ(csv.exitStatus, 0) << csv.err;
  EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n\r\n") + 2),
            "door,name,uses_30_days,uses_365_days,uses_all,callers,last_use,previous_30_days,"
            "trend\r\n"
            "1,'=cmd|' /C calc'!A0,1,1,1,1,2026-12-06 10:00,0,new\r\n"
            "2,Chess,2,2,2,2,2026-12-05 09:00,0,new\r\n");
  // A caller's formula is a text in the spreadsheet too.
  EXPECT_NE(csv.out.find("\r\n3,'@SUM(A1),1\r\n"), std::string::npos) << csv.out;

  const auto text = stats({});
  ASSERT_EQ(text.exitStatus, 0) << text.err;
  EXPECT_NE(
      text.out.find(testing::consoleLines("  2  Chess                               2         2    "
                                          "     2        2  2026-12-05 09:00  new\n")),
      std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find('\x1b'), std::string::npos);  // no colours into a pipe
}

TEST_F(StatsRun, NoCallersLeavesEveryNameOut) {
  const std::string page = (dir.path() / "page.html").string();
  std::vector<std::string> outputs;
  for (const char* form : {"--json", "--csv", "--no-color"}) {
    const auto result = stats({"--no-callers", form, "--html", page});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    outputs.push_back(result.out);
    outputs.push_back(dir.read("page.html"));
  }
  for (const std::string& output : outputs) {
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
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, testing::consoleLines("tavrell-stats: " + (dir.path() / "data").string() +
                                              "\\history.csv: 3 damaged lines skipped (lines 5, "
                                              "6, 7)\n"));
  EXPECT_EQ(nlohmann::json::parse(result.out)["uses"], 4);
}

TEST_F(StatsRun, WithoutAHistoryTheDoorListAloneAndHowToGetOne) {
  std::filesystem::remove(dir.path() / "data/history.csv");
  const auto result = stats({});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.out.find(testing::consoleLines(
                "No history yet (" + (dir.path() / "data").string() +
                "\\history.csv): tavrell appends each use to it from its next door run on.\n")),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(testing::consoleLines(
                "  2  Chess                                9  12-05 09:00  Y\n")),
            std::string::npos)
      << result.out;

  dir.write("trcfg.001", "DATA\r\nNODE1\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\nHISTORY=OFF\r\n");
  const auto off = runProgram(TAVRELL_STATS_EXE, {"trcfg.001"}, dir.path());
  ASSERT_EQ(off.exitStatus, 0) << off.err;
  EXPECT_NE(off.out.find("No history: HISTORY=OFF in trcfg.001;"), std::string::npos) << off.out;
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
  EXPECT_EQ(text.out.substr(0, text.out.find('\n') + 1),
            testing::consoleLines("Door use, data\\history.csv: 3 uses, 2026-12-04 to 2026-12-06; "
                                  "the last 30 days end 2026-12-06\n"));
  const auto json = runProgram(TAVRELL_STATS_EXE, {"--json", data}, dir.path());
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, testing::consoleLines("{\n").size()), testing::consoleLines("{\n"));
  EXPECT_NE(json.out.find("\"source\": \"data\\\\history.csv: 3 uses"), std::string::npos)
      << json.out;
}

// The help offers what this build can do, and on Windows "/?" asks for it.
TEST_F(StatsRun, TheHelpOffersWhatTheBuildCanDo) {
  const auto help = runProgram(TAVRELL_STATS_EXE, {"--help"}, dir.path());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.out.find("usage: tavrell-stats "), 0U) << help.out;
  EXPECT_EQ(help.out.find("--png") != std::string::npos, bool(TAVRELL_STATS_CHARTS));
  EXPECT_EQ(help.out.find("--svg") != std::string::npos, bool(TAVRELL_STATS_CHARTS));
  EXPECT_NE(help.out.find(testing::consoleLines(
                TAVRELL_STATS_CHARTS
                    ? "  --html FILE     one standalone page with the tables and the chart\n"
                    : "  --html FILE     one standalone page with the tables\n")),
            std::string::npos)
      << help.out;
#ifdef _WIN32
  EXPECT_EQ(help.out.find('\n'), help.out.find("\r\n") + 1);  // every line ends in CR LF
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
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_NE(missing.err.find("tavrell-stats: cannot open "), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");

  const auto nowhere = runProgram(TAVRELL_STATS_EXE, {"no-such-folder"}, dir.path());
  EXPECT_EQ(nowhere.exitStatus, 1);
  EXPECT_EQ(nowhere.err,
            testing::consoleLines("tavrell-stats: no-such-folder is neither a folder nor a node "
                                  "configuration trcfg.NNN\n"));

  const auto badDate = runProgram(TAVRELL_STATS_EXE, {"--since", "12-06-2026"}, dir.path());
  EXPECT_EQ(badDate.exitStatus, 2);
  EXPECT_EQ(badDate.err.substr(0, badDate.err.find('\n') + 1),
            testing::consoleLines(
                "tavrell-stats: --since wants a date as YYYY-MM-DD, not \"12-06-2026\"\n"));
}

#if TAVRELL_STATS_CHARTS
TEST_F(StatsRun, TheChartIsAPictureOfTheRightSize) {
  const auto result = stats({"--png", "chart.png", "--svg", "chart.svg"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string png = dir.read("chart.png");
  ASSERT_GT(png.size(), 24U);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x01\xf4", 8));  // 800 x 500
  const std::string svg = dir.read("chart.svg");
  EXPECT_NE(svg.find("width=\"800\""), std::string::npos);
  // Names are drawn as glyphs: none of their text reaches the XML.
  EXPECT_EQ(svg.find("calc"), std::string::npos);
  EXPECT_EQ(svg.find("<script"), std::string::npos);
}
#endif

}  // namespace
}  // namespace tavrell
