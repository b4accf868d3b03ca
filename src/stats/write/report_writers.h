#pragma once

#include <string>
#include <string_view>

#include "stats/tally/usage_report.h"

namespace tavrell::stats {

/// What the report says about where its numbers come from, for every form.
struct ReportNotes {
  std::string source;     // "history.csv: 1,234 uses" or the door list's name
  std::string noHistory;  // the one line on how to get a history, when there is none
  std::string damaged;    // the warning about damaged lines, when there were any
  std::string wrapped;    // why a door list's count is shown as the menus show it
};

/// The tables for a terminal, aligned; with `colour`, in ANSI colours.
std::string textReport(const Report& report, const ReportNotes& notes, bool colour);

/// The same tables as CSV for a spreadsheet, one after another with an empty
/// line between them. A name taken from the files that begins with =, +, -,
/// @, a tab or a CR gets a leading ' so that no spreadsheet takes it for a
/// formula.
std::string csvReport(const Report& report);

/// The same tables as JSON.
std::string jsonReport(const Report& report, const ReportNotes& notes);

/// One standalone page: the tables, and the chart of a history, inline and
/// without script; nothing from outside. Everything taken from the files is
/// escaped.
std::string htmlReport(const Report& report, const ReportNotes& notes);

/// How the page's chart is drawn for one width of screen: its size in the
/// page's pixels and its text's size in them.
struct PageChartSize {
  const char* className;
  double width;
  double height;
  double fontSize;
};

/// The chart of uses per door per month as SVG markup for the page: stacked
/// bars, the scale and the months, a month not yet over lighter and marked
/// "so far". The legend is the page's.
std::string pageChart(const Report& report, const PageChartSize& size);

/// A text from the files as every form shows it: no control code (C0 and
/// DEL as the characters a DOS screen shows, C1 as "?") and no byte that is
/// no UTF-8 (U+FFFD).
std::string shownText(std::string_view text);

/// A text as a CSV value, quoted when it must be, guarded when it could be
/// taken for a formula.
std::string csvText(std::string_view text);
/// A text with &, <, >, " and ' written as entities.
std::string htmlEscaped(std::string_view text);
/// The columns a UTF-8 text takes in a terminal (one per character).
std::size_t columnsOf(std::string_view text);
/// "1,234,567".
std::string groupedNumber(std::uint64_t value);

}  // namespace tavrell::stats
