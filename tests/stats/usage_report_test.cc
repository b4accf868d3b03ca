/*
 * Checks how door uses are counted into a report and how that report is written as text, CSV,
 * HTML, JSON and an SVG chart. Most counting tests build a door list with doorsNamed and pass
 * short Use rows to reportOf, which feeds them to a Tally and calls finish after the last add. The
 * report's day is passed in, so no result hangs on the clock. The writer tests skip the Tally:
 * they fill a Report by hand or call the escaping functions directly. The tests share no state,
 * only the helpers at the top.
 */
#include "stats/tally/usage_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stats/write/report_writers.h"

namespace tavrell::stats {
namespace {

// A door's number is its place in the list, counted from 1: with {"Chess", "Go"}, uses of door 2
// belong to "Go". The order of the names therefore decides which row a use lands in.
DoorTable doorsNamed(std::vector<std::string> names) {
  DoorTable table;
  for (std::string& name : names) {
    DoorEntry entry;
    entry.name = table.keep(std::move(name));
    table.entries.push_back(std::move(entry));
  }
  return table;
}

// One history record in short form. The node has a default and stands last, so rows that do not
// care about it can stop after the caller.
struct Use {
  const char* date;
  int hour;
  int door;
  const char* caller;
  const char* node = "1";
};

// The dates must be real ones in the form YYYY-MM-DD, since the parsed days are dereferenced
// without a check.
Report reportOf(const DoorTable& doors, const std::vector<Use>& uses, const Filters& filters = {},
                bool callersLeftOut = false, const char* today = "2026-12-06") {
  Tally tally(doors, filters, *parseDay(today), callersLeftOut);
  for (const Use& use : uses) {
    HistoryRecord record;
    const long day = *parseDay(use.date);
    // The day is printed back to YYYY-MM-DD, so the year, month and day sit at fixed places:
    // offsets 0, 5 and 8.
    const std::string date = dateOfDay(day);
    record.when.year = std::stoi(date.substr(0, 4));
    record.when.month = std::stoi(date.substr(5, 2));
    record.when.day = std::stoi(date.substr(8, 2));
    record.when.hour = use.hour;
    record.door = use.door;
    // Differs from the names in the door lists, so a test can see whether a row took its name from
    // the list or from the record.
    record.doorName = "from the history";
    record.caller = use.caller;
    record.node = use.node;
    tally.add(record);
  }
  return tally.finish();
}

TEST(Days, CountFromTheEpochBothWays) {
  // 2000 had a leap day although it is a century year, 2100 has none, and 1969-12-31 lies before
  // day 0, where the count turns negative.
  for (const char* date : {"1970-01-01", "2000-02-29", "2026-12-06", "2100-03-01", "1969-12-31"}) {
    EXPECT_EQ(dateOfDay(*parseDay(date)), date);
  }
  EXPECT_EQ(*parseDay("1970-01-02"), 1);
  EXPECT_EQ(*parseDay("2026-03-01") - *parseDay("2026-02-28"), 1);
  // Refused are a day the month does not have, a day of one digit and text after a complete date.
  EXPECT_FALSE(parseDay("2026-02-29"));
  EXPECT_FALSE(parseDay("2026-12-6"));
  EXPECT_FALSE(parseDay("2026-12-06,x"));
}

// The windows end at the report's day: the last 30 days are that day and
// the 29 before it.
TEST(Tally, CountsTheWindowsTheCallersAndTheLastUse) {
  const DoorTable doors = doorsNamed({"Chess", "Caf\x82"});
  // Counted back from 2026-12-06, the Chess uses lie 0, 29, 30, 60 and 365 days away, at the
  // windows' edges. Days 0 and 29 make last30, day 30 alone makes previous30, and day 365 is just
  // outside last365. Door 3's use, 364 days back, is just inside.
  const Report report = reportOf(doors, {{"2026-12-06", 23, 1, "ANNA"},
                                         {"2026-11-07", 8, 1, "BEN"},
                                         {"2026-11-06", 9, 1, "anna"},
                                         {"2026-10-07", 9, 1, "ANNA"},
                                         {"2025-12-06", 9, 1, "ANNA"},
                                         {"2025-12-07", 9, 3, "CY"}});
  // Two listed doors and door 3, which the list lacks. A listed door without uses keeps its row,
  // and the unlisted one follows the list.
  ASSERT_EQ(report.doors.size(), 3U);
  const DoorRow& chess = report.doors[0];
  EXPECT_EQ(chess.name, "Chess");
  EXPECT_EQ(chess.last30, 2U);
  EXPECT_EQ(chess.previous30, 1U);  // 30 days before the report's day; 60 is too far
  EXPECT_EQ(chess.last365, 4U);
  EXPECT_EQ(chess.all, 5U);
  EXPECT_EQ(chess.callers, 3U);  // the name's letter case tells callers apart
  EXPECT_EQ(chess.lastUse, "2026-12-06 23:00");
  // Two uses against one before: (2 - 1) / 1 is +100%.
  EXPECT_EQ(trendText(chess), "+100%");
  EXPECT_EQ(report.doors[1].name, "Caf\xC3\xA9");  // the door list's name, in UTF-8
  EXPECT_EQ(report.doors[1].all, 0U);
  EXPECT_EQ(report.doors[2].name, "from the history");  // a door no longer listed
  EXPECT_EQ(report.doors[2].last365, 1U);
  EXPECT_EQ(report.uses, 6U);
  EXPECT_EQ(report.byHour[9], 4U);
  EXPECT_EQ(report.byWeekday[6], 2U);  // 2026-12-06 and 2025-12-07 are Sundays
}

TEST(Tally, TrendOfTheLastThirtyDaysAgainstTheThirtyBefore) {
  // With nothing in the earlier window there is no percentage to work out, so the text is empty or
  // "new". Otherwise it is the change relative to the earlier window: 5 against 4 is +25%, and 2
  // against 3 is -33.3%, shown as -33%.
  const struct {
    std::uint64_t last30;
    std::uint64_t previous30;
    std::string trend;
  } cases[] = {{0, 0, ""}, {3, 0, "new"}, {0, 4, "-100%"}, {5, 4, "+25%"}, {2, 3, "-33%"}};
  for (const auto& c : cases) {
    DoorRow row;
    row.last30 = c.last30;
    row.previous30 = c.previous30;
    EXPECT_EQ(trendText(row), c.trend);
  }
}

TEST(Tally, FiltersCountOnlyTheirUses) {
  const DoorTable doors = doorsNamed({"Chess", "Go"});
  // Each filter value matches some rows and misses others, so a filter that was ignored would give
  // 4. Both date limits include their own day: since 12-03 keeps the 3rd and 4th, until 12-01
  // keeps the 1st.
  const std::vector<Use> uses = {{"2026-12-01", 1, 1, "ANNA", "1"},
                                 {"2026-12-02", 2, 2, "BEN", "2"},
                                 {"2026-12-03", 3, 2, "Anna", "1"},
                                 {"2026-12-04", 4, 1, "CY", "2"}};
  // Starts from default Filters and applies one change, so a case spells out only the fields it
  // sets.
  const auto with = [](auto set) {
    Filters filters;
    set(filters);
    return filters;
  };
  const struct {
    const char* what;
    Filters filters;
    std::uint64_t uses;
  } cases[] = {
      {"door", with([](Filters& f) { f.door = 2; }), 2},
      {"caller, letter case aside", with([](Filters& f) { f.caller = "anna"; }), 2},
      {"node", with([](Filters& f) { f.node = "2"; }), 2},
      {"since", with([](Filters& f) { f.since = parseDay("2026-12-03"); }), 2},
      {"until", with([](Filters& f) { f.until = parseDay("2026-12-01"); }), 1},
      {"all at once", with([](Filters& f) {
         f.door = 2;
         f.caller = "ANNA";
         f.node = "1";
         f.since = parseDay("2026-12-03");
       }),
       1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reportOf(doors, uses, c.filters).uses, c.uses) << c.what;
  }
  // A door filter drops the other doors' rows as well, though without a filter an unused listed
  // door keeps its row.
  EXPECT_EQ(reportOf(doors, uses, with([](Filters& f) { f.door = 2; })).doors.size(), 1U);
}

TEST(Tally, TheTenBusiestCallersAndTheChartsBusiestDoors) {
  DoorTable doors = doorsNamed({"A", "B", "C", "D", "E", "F", "G"});
  std::vector<Use> uses;
  static const char* const CALLERS[] = {"C00", "C01", "C02", "C03", "C04", "C05",
                                        "C06", "C07", "C08", "C09", "C10", "C11"};
  // Caller number c makes c + 1 uses, spread over the doors from the first on, so C11 has 12 and
  // door A is the busiest with 17.
  for (int caller = 0; caller < 12; ++caller) {
    for (int n = 0; n <= caller; ++n)
      uses.push_back({"2026-11-15", 1, 1 + (n % 7), CALLERS[caller]});
  }
  // Brings C00 to 2 uses, level with C01; both stay below C02's 3 and so outside the ten. The
  // September date also leaves October without uses, yet it must still appear among the months.
  uses.push_back({"2026-09-15", 1, 7, "C00"});
  const Report report = reportOf(doors, uses);
  ASSERT_EQ(report.topCallers.size(), 10U);
  EXPECT_EQ(report.topCallers[0].name, "C11");
  EXPECT_EQ(report.topCallers[0].uses, 12U);
  EXPECT_EQ(report.topCallers[9].name, "C02");
  EXPECT_EQ(report.months, (std::vector<std::string>{"2026-09", "2026-10", "2026-11"}));
  ASSERT_EQ(report.series.size(), CHART_DOORS + 1);
  EXPECT_EQ(report.series[0].name, "A");
  EXPECT_EQ(report.series.back().name, "Other doors");
  // The doors without a series of their own are summed in the last one, so the series together
  // must hold as many uses as the report.
  std::uint64_t charted = 0;
  for (const ChartSeries& series : report.series) {
    for (const std::uint64_t count : series.perMonth) charted += count;
  }
  EXPECT_EQ(charted, report.uses);
  EXPECT_TRUE(reportOf(doors, uses, {}, true).topCallers.empty());
}

// A month is over on its last day; only the report's own month can be not
// yet over.
TEST(Tally, TheChartsLastMonthIsMarkedWhileItIsNotOver) {
  const DoorTable doors = doorsNamed({"Chess"});
  // The chart ends at the last month with a use, not at the report's month. A report of 2026-12-06
  // with uses in November only has one month, and that month is over.
  const struct {
    const char* today;
    std::vector<Use> uses;
    std::size_t months;
    bool soFar;
  } cases[] = {
      {"2026-12-06", {{"2026-11-10", 1, 1, "A"}, {"2026-12-05", 1, 1, "A"}}, 2, true},
      {"2026-12-01", {{"2026-12-01", 1, 1, "A"}}, 1, true},
      {"2026-12-31", {{"2026-11-10", 1, 1, "A"}, {"2026-12-05", 1, 1, "A"}}, 2, false},
      {"2027-01-02", {{"2026-11-10", 1, 1, "A"}, {"2026-12-05", 1, 1, "A"}}, 2, false},
      {"2026-12-06", {{"2026-11-10", 1, 1, "A"}}, 1, false},
      {"2024-02-28", {{"2024-02-10", 1, 1, "A"}}, 1, true},  // a leap year's February
  };
  for (const auto& c : cases) {
    const Report report = reportOf(doors, c.uses, {}, false, c.today);
    EXPECT_EQ(report.months.size(), c.months) << c.today;
    EXPECT_EQ(report.lastMonthSoFar, c.soFar) << c.today;
  }
}

// The page's chart, whole: the scale's lines and numbers, a bar stacked
// from two series, the month not yet over lighter and said so, and a name
// that could end the markup never in it (the legend is the page's).
TEST(Writers, ThePagesChartDrawsTheMonthsAndMarksTheOneNotYetOver) {
  Report report;
  report.months = {"2026-11", "2026-12"};
  // The plot runs from y 252 up to 12, 240 units for a scale of 15, so one use is 16 units high.
  // November's 10 is 160 high, with the 5 stacked on it at 80; December's 4 is 64. December's zero
  // draws no bar at all.
  report.series = {{"<b>A</b>", {10, 4}}, {"Other doors", {5, 0}}};
  report.lastMonthSoFar = true;
  // The whole string is compared, so a change in rounding, attribute order or line breaks fails
  // here too.
  EXPECT_EQ(pageChart(report, {"chart narrow", 340, 300, 16}),
            "<svg class=\"chart narrow\" viewBox=\"0 0 340 300\" font-size=\"16\" role=\"img\" "
            "aria-label=\"Uses per door per month, stacked by door\">\n"
            "<line x1=\"35.2\" x2=\"328\" y1=\"252\" y2=\"252\" stroke=\"#ddd\"/>"
            "<text x=\"29.9\" y=\"257.3\" text-anchor=\"end\">0</text>\n"
            "<line x1=\"35.2\" x2=\"328\" y1=\"172\" y2=\"172\" stroke=\"#ddd\"/>"
            "<text x=\"29.9\" y=\"177.3\" text-anchor=\"end\">5</text>\n"
            "<line x1=\"35.2\" x2=\"328\" y1=\"92\" y2=\"92\" stroke=\"#ddd\"/>"
            "<text x=\"29.9\" y=\"97.3\" text-anchor=\"end\">10</text>\n"
            "<line x1=\"35.2\" x2=\"328\" y1=\"12\" y2=\"12\" stroke=\"#ddd\"/>"
            "<text x=\"29.9\" y=\"17.3\" text-anchor=\"end\">15</text>\n"
            "<rect x=\"57.2\" y=\"92\" width=\"102.5\" height=\"160\" fill=\"#0073b3\"/>"
            "<rect x=\"57.2\" y=\"12\" width=\"102.5\" height=\"80\" fill=\"#999999\"/>"
            "<text x=\"108.4\" y=\"272.8\" text-anchor=\"middle\">2026-11</text>\n"
            "<rect x=\"203.6\" y=\"188\" width=\"102.5\" height=\"64\" fill=\"#0073b3\" "
            "fill-opacity=\"0.4\" class=\"so-far\"/>"
            "<text x=\"254.8\" y=\"272.8\" text-anchor=\"middle\">2026-12</text>"
            "<text x=\"254.8\" y=\"292\" text-anchor=\"middle\" class=\"so-far\">so far</text>\n"
            "<line x1=\"35.2\" x2=\"328\" y1=\"252\" y2=\"252\" stroke=\"#555\"/>\n"
            "</svg>\n");
}

TEST(Writers, EscapeWhatTheFilesHold) {
  // In CSV, text starting with =, +, - or @ gets a leading apostrophe, because a spreadsheet would
  // read it as a formula. Text with a comma or a double quote is then put in quotes, with inner
  // quotes doubled. Control codes are replaced first, so a leading tab becomes a visible sign and
  // needs no apostrophe. The literals around "CR" are split because C is a hex digit and would be
  // read into the \xAA before it.
  const struct {
    std::string text;
    std::string csv;
    std::string html;
  } cases[] = {
      {"Chess", "Chess", "Chess"},
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\"",
       "=HYPERLINK(&quot;http://x&quot;)"},
      {"+1", "'+1", "+1"},
      {"-2", "'-2", "-2"},
      {"@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"},
      // No control code, as a DOS screen shows C0 and DEL, C1 as "?", and
      // U+FFFD for what is no UTF-8.
      {"\tTAB", "\xE2\x97\x8BTAB", "\xE2\x97\x8BTAB"},
      {"\rCR",
       "\xE2\x99\xAA"
       "CR",
       "\xE2\x99\xAA"
       "CR"},
      {"\x1B[2J\x07\x7F", "\xE2\x86\x90[2J\xE2\x80\xA2\xE2\x8C\x82",
       "\xE2\x86\x90[2J\xE2\x80\xA2\xE2\x8C\x82"},
      {"C1 \xC2\x9B\xC2\x85, raw \x9B", "\"C1 ??, raw \xEF\xBF\xBD\"", "C1 ??, raw \xEF\xBF\xBD"},
      {"=\x1B]8;;x\x07", "'=\xE2\x86\x90]8;;x\xE2\x80\xA2", "=\xE2\x86\x90]8;;x\xE2\x80\xA2"},
      {"Caf\xC3\xA9 \xC3", "Caf\xC3\xA9 \xEF\xBF\xBD", "Caf\xC3\xA9 \xEF\xBF\xBD"},
      {"A, B", "\"A, B\"", "A, B"},
      {"<script>alert(1)</script>", "<script>alert(1)</script>",
       "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"<img src=x onerror='alert(1)'>", "<img src=x onerror='alert(1)'>",
       "&lt;img src=x onerror=&#39;alert(1)&#39;&gt;"},
      {"Tom & Jerry", "Tom & Jerry", "Tom &amp; Jerry"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(csvText(c.text), c.csv) << c.text;
    EXPECT_EQ(htmlEscaped(c.text), c.html) << c.text;
  }
}

// The terminal gets no control code, and JSON escapes each as \u.
TEST(Writers, NoControlCodeReachesTheTerminalAndJsonEscapesThem) {
  Report report;
  report.fromHistory = true;
  DoorRow row;
  row.number = 1;
  // Holds ESC, BEL and DEL, then a C1 code in valid UTF-8 (C2 9B), then the same byte alone, which
  // is not UTF-8. The last two must come out differently.
  row.name = "A\x1B[31m\x07\x7F\xC2\x9B\x9B";
  row.all = 1;
  row.lastUse = "2026-12-01 10:00";
  report.doors.push_back(row);
  report.topCallers.push_back({"B\x1B]0;x\x07", 1});
  const std::string text = textReport(report, {}, false);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    EXPECT_TRUE((b >= 0x20 && b != 0x7F) || b == '\n') << i;
    // UTF-8 writes the C1 codes as C2 80 to C2 9F, so the byte after C2 must be A0 or more.
    // Looking one past the last byte is allowed in a std::string and gives a zero, which fails the
    // check.
    if (b == 0xC2) {
      EXPECT_GE(static_cast<unsigned char>(text[i + 1]), 0xA0) << i;
    }
  }
  EXPECT_NE(text.find("A\xE2\x86\x90[31m\xE2\x80\xA2\xE2\x8C\x82?\xEF\xBF\xBD"), std::string::npos)
      << text;
  // JSON keeps the codes as escapes where the text report swaps them for signs; only the stray
  // byte becomes U+FFFD in both.
  const std::string json = jsonReport(report, {});
  EXPECT_NE(json.find("\"A\\u001b[31m\\u0007\\u007f\\u009b\xEF\xBF\xBD\""), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"B\\u001b]0;x\\u0007\""), std::string::npos) << json;
}

// Months far apart cost only the months used, and every caller's doors are
// told apart per door, whatever the number of callers.
TEST(Tally, MonthsFarApartAndCallersOfManyDoors) {
  // The door list is a temporary, gone once the report is made, so the checks below must not need
  // it. The use of door 101 is dropped altogether: 4 of the 5 uses count, and A has 3 instead of
  // 4.
  const Report report = reportOf(doorsNamed({"Chess", "Poker"}),
                                 {{"1980-01-01", 1, 1, "A"},
                                  {"2026-12-01", 2, 1, "B"},
                                  {"2026-12-02", 3, 2, "A"},
                                  {"2026-12-03", 4, 2, "A"},
                                  {"2026-12-03", 4, 101, "A"}});  // no door list numbers it
  EXPECT_EQ(report.uses, 4U);
  ASSERT_EQ(report.doors.size(), 2U);
  EXPECT_EQ(report.doors[0].callers, 2U);
  // A used Poker twice but is one caller.
  EXPECT_EQ(report.doors[1].callers, 1U);
  // From 1980-01 to 2026-12 is 564 months; the chart holds CHART_MONTHS of them, ending with the
  // newest.
  EXPECT_EQ(report.months.size(), CHART_MONTHS);
  EXPECT_EQ(report.months.back(), "2026-12");
  ASSERT_EQ(report.topCallers.size(), 2U);
  EXPECT_EQ(report.topCallers[0].name, "A");
  EXPECT_EQ(report.topCallers[0].uses, 3U);
}

// Past the callers a report tells apart, uses still count in every number
// but the callers'.
TEST(Tally, CallersPastTheLimitCountButAreNotToldApart) {
  const DoorTable doors = doorsNamed({"Chess"});
  Tally tally(doors, {}, *parseDay("2026-12-06"), false);
  HistoryRecord record;
  record.when = {2026, 12, 1, 10, 0, 0, 0};
  record.door = 1;
  record.node = "1";
  // The loop runs one past the limit, so exactly one caller, the last, finds no place.
  for (std::size_t i = 0; i <= CALLERS_TOLD; ++i) {
    const std::string caller = "CALLER " + std::to_string(i);
    record.caller = caller;
    tally.add(record);
  }
  // A caller already told apart goes on being counted after the limit is reached, which gives
  // CALLER 7 its second use and the top place.
  record.caller = "CALLER 7";
  tally.add(record);
  const Report report = tally.finish();
  EXPECT_EQ(report.uses, CALLERS_TOLD + 2);
  EXPECT_EQ(report.doors[0].all, CALLERS_TOLD + 2);
  EXPECT_EQ(report.doors[0].callers, CALLERS_TOLD);
  EXPECT_EQ(report.usesOfCallersNotTold, 1U);
  ASSERT_FALSE(report.topCallers.empty());
  EXPECT_EQ(report.topCallers[0].name, "CALLER 7");
  EXPECT_EQ(report.topCallers[0].uses, 2U);
}

}  // namespace
}  // namespace tavrell::stats
