/*
 * Builds the report as one HTML page by joining strings. htmlReport writes the head, the
 * stylesheet and the notes, then adds the chart of months, the table of doors and, with a history,
 * the tables of callers, hours and weekdays. Months, hours and weekdays share barTable, which
 * draws its bars as spans with a width in per cent. Text from the report goes through htmlEscaped,
 * mostly by way of cell. The class names written here and by pageChart have to match the selectors
 * in STYLE.
 */
#include <algorithm>
#include <cstdio>

#include "stats/write/chart_layout.h"
#include "stats/write/report_writers.h"

namespace tavrell::stats {
namespace {

// Escapes the text itself, so callers pass it raw; text escaped beforehand would show its
// entities. With number set, the cell gets the class that aligns it to the right.
std::string cell(const std::string& text, bool number = false) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + htmlEscaped(text) + "</td>";
}

// Writes the names as they are, without escaping, so it is meant for literals such as those its
// callers pass.
std::string headRow(std::initializer_list<const char*> names) {
  std::string row = "<tr>";
  for (const char* name : names) row += std::string("<th>") + name + "</th>";
  return row + "</tr>\n";
}

// The chart is drawn twice, for a wide screen and for a phone's, each with
// its text at the page's size when shown; the page's width picks one.
constexpr std::string_view STYLE =
    "body{font-family:system-ui,sans-serif;font-size:16px;margin:1em;color:#222;background:#fff}"
    "h1{font-size:1.4em}h2{font-size:1.1em;margin-top:1.5em}p{overflow-wrap:anywhere}"
    ".scroll{overflow-x:auto}table{border-collapse:collapse}"
    "th,td{padding:.25em .6em;border-bottom:1px solid #ddd;text-align:left;white-space:nowrap}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}p.note{color:#555}"
    "table.bars{width:100%;max-width:40em}td.bar{width:100%;min-width:6em}td.bar "
    "span{display:block;height:.9em;background:#0073b3}"
    "tr.so-far td{color:#666}tr.so-far td.bar span{opacity:.45}"
    "svg.chart{display:block;width:100%;height:auto}svg.chart text{fill:#333}"
    "svg.wide{max-width:800px}svg.narrow{display:none;max-width:560px}"
    "@media (max-width:859px){svg.wide{display:none}svg.narrow{display:block}}"
    "ul.legend{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:.25em 1.5em}"
    "span.swatch{display:inline-block;width:.9em;height:.9em;margin-right:.4em;"
    "vertical-align:-.1em}";

// The second word of each class name ties the chart to the rules in STYLE that show one and hide
// the other at 859px. The wide chart's 800 units equal its max-width there, so at full size its
// 16-unit text matches the page's 16px.
constexpr PageChartSize WIDE_CHART{"chart wide", 800, 400, 16};
constexpr PageChartSize NARROW_CHART{"chart narrow", 340, 300, 16};

// A bar in a table's cell, as long against the cell as `value` against `most`.
std::string barCell(std::uint64_t value, std::uint64_t most) {
  // As value is at most most, the longest text is "100.0", which fits with room to spare. 37
  // against 148 gives "25.0", and a table without uses gives "0.0" instead of dividing by zero.
  char width[16];
  std::snprintf(width, sizeof width, "%.1f",
                most == 0 ? 0.0 : static_cast<double>(value) * 100.0 / static_cast<double>(most));
  return std::string("<td class=\"bar\"><span style=\"width:") + width + "%\"></span></td>";
}

// A table of counts with a bar each, without script: hours, weekdays, months.
std::string barTable(const char* id, const char* label, const std::vector<std::string>& labels,
                     const std::uint64_t* values, std::size_t soFarRow = SIZE_MAX) {
  // values is a bare pointer and must hold one number for each label. The check for empty labels
  // keeps the end of the range from being read.
  const std::uint64_t most = labels.empty() ? 0 : *std::max_element(values, values + labels.size());
  std::string table = std::string("<div class=\"scroll\"><table class=\"bars\" id=\"") + id +
                      "\">\n<tr><th>" + label + "</th><th>Uses</th><th></th></tr>\n";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // soFarRow is SIZE_MAX by default, which no row's index reaches, so no row is marked unless
    // the caller asks for one.
    table += (i == soFarRow ? "<tr class=\"so-far\">" : "<tr>") + cell(labels[i]) +
             cell(groupedNumber(values[i]), true) + barCell(values[i], most) + "</tr>\n";
  }
  return table + "</table></div>\n";
}

// The chart, its legend and its months as a table, the month not yet over
// marked in each.
std::string monthChart(const Report& report) {
  // Both charts go into the page and the stylesheet shows one of them. There must be at least one
  // month, which htmlReport checks before it calls.
  std::string page = "<h2>Uses per door per month</h2>\n" + pageChart(report, WIDE_CHART) +
                     pageChart(report, NARROW_CHART) + "<ul class=\"legend\">\n";
  // Takes the series in the report's order and their colours from seriesColour, as pageChart does,
  // so each swatch matches its bars.
  for (std::size_t s = 0; s < report.series.size(); ++s) {
    const ChartColour& colour = seriesColour(report, s);
    // Room for the #, six digits and the closing zero. Adding 0.5 rounds to the nearest step: the
    // first colour, 0.00, 0.45, 0.70, becomes 0, 115, 179 and so #0073b3, the blue that STYLE
    // gives the bars in tables.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", static_cast<unsigned>(colour.r * 255 + 0.5),
                  static_cast<unsigned>(colour.g * 255 + 0.5),
                  static_cast<unsigned>(colour.b * 255 + 0.5));
    page += std::string("<li><span class=\"swatch\" style=\"background:") + hex + "\"></span>" +
            htmlEscaped(report.series[s].name) + "</li>\n";
  }
  page += "</ul>\n";
  // A copy, because " so far" is added to the last label below while the report's own months stay
  // as they are.
  std::vector<std::string> labels = report.months;
  std::size_t soFarRow = SIZE_MAX;
  if (report.lastMonthSoFar) {
    soFarRow = labels.size() - 1;
    labels.back() += " so far";
    page += "<p class=\"note\">" + report.months.back() +
            " is not over: its bars, lighter, hold its uses so far, to " + dateOfDay(report.today) +
            ".</p>\n";
  }
  // One total for each month, in the order of the labels, as barTable needs.
  const std::vector<std::uint64_t> totals = monthTotals(report);
  return page + barTable("months", "Month", labels, totals.data(), soFarRow);
}

// The table of doors: the counts from the history, or the door list's own.
std::string doorsTable(const Report& report) {
  const auto number = [](std::uint64_t value) { return groupedNumber(value); };
  std::string page = "<h2>Doors</h2>\n<div class=\"scroll\"><table id=\"doors\">\n";
  // A history gives counts by period, while a door list gives one count and the last use. In each
  // branch the headings and the cells have to keep the same order and number.
  if (report.fromHistory) {
    page += headRow({"#", "Door", "30 days", "365 days", "All", "Callers", "Last use", "Trend"});
    for (const DoorRow& row : report.doors) {
      page += "<tr>" + cell(std::to_string(row.number), true) + cell(row.name) +
              cell(number(row.last30), true) + cell(number(row.last365), true) +
              cell(number(row.all), true) + cell(number(row.callers), true) + cell(row.lastUse) +
              cell(trendText(row)) + "</tr>\n";
    }
  } else {
    // callersLeftOut drops this heading and, in the loop below, its cell; change the two together,
    // or the columns shift.
    page += report.callersLeftOut ? headRow({"#", "Door", "Uses", "Last use"})
                                  : headRow({"#", "Door", "Uses", "Last use", "Last caller"});
    for (const DoorRow& row : report.doors) {
      // A wrapped count is shown through wrappedCountText in place of the number of uses.
      page += "<tr>" + cell(std::to_string(row.number), true) + cell(row.name) +
              cell(row.wrappedCount ? wrappedCountText(*row.wrappedCount) : number(row.all), true) +
              cell(row.lastUse) + (report.callersLeftOut ? "" : cell(row.lastCaller)) + "</tr>\n";
    }
  }
  page += "</table></div>\n";
  // Explains the Trend column, which only the table from a history has.
  if (report.fromHistory) {
    page +=
        "<p class=\"note\">Trend: the uses of the last 30 days against those of the 30 days "
        "before them, as a change in per cent; new where those had none.</p>\n";
  }
  return page;
}

// The tables only a history gives: the busiest callers, uses by hour and by
// weekday.
std::string historyTables(const Report& report) {
  const auto number = [](std::uint64_t value) { return groupedNumber(value); };
  std::string page;
  // Leaves out the heading along with the table, so no empty section remains.
  if (!report.callersLeftOut) {
    page += "<h2>Most frequent callers</h2>\n<div class=\"scroll\"><table id=\"callers\">\n" +
            headRow({"#", "Caller", "Uses"});
    for (std::size_t i = 0; i < report.topCallers.size(); ++i) {
      // The rank is the place in topCallers, which is taken in the order it comes and not sorted
      // here.
      page += "<tr>" + cell(std::to_string(i + 1), true) + cell(report.topCallers[i].name) +
              cell(number(report.topCallers[i].uses), true) + "</tr>\n";
    }
    page += "</table></div>\n";
  }
  const std::vector<std::string> hours = hourLabels();
  // The labels set how many numbers barTable reads, so hourLabels must not give more than byHour
  // holds. The weekday names are copied because barTable takes strings, not views.
  page += "<h2>Uses by hour of day</h2>\n" +
          barTable("hours", "Hour", hours, report.byHour.data()) + "<h2>Uses by weekday</h2>\n" +
          barTable("weekdays", "Weekday",
                   std::vector<std::string>(WEEKDAY_NAMES.begin(), WEEKDAY_NAMES.end()),
                   report.byWeekday.data());
  return page;
}

}  // namespace

// Runs shownText first, so that whatever it puts in is escaped too. One pass over the result means
// the & of a new entity is not escaped again: <& becomes &lt;&amp;. Both kinds of quote are
// replaced, so the text also fits inside a quoted attribute.
std::string htmlEscaped(std::string_view raw) {
  const std::string text = shownText(raw);
  std::string out;
  // A lower bound; entities make the string longer and it grows as needed.
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string htmlReport(const Report& report, const ReportNotes& notes) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Door use</title>\n<style>" +
      std::string(STYLE) + "</style>\n</head>\n<body>\n<h1>Door use</h1>\n<p>" +
      htmlEscaped(notes.source) + "</p>\n";
  // An empty note leaves no paragraph behind. The source above has no such check and always gets
  // its own.
  if (!notes.noHistory.empty())
    page += "<p class=\"note\">" + htmlEscaped(notes.noHistory) + "</p>\n";
  if (!notes.damaged.empty()) page += "<p class=\"note\">" + htmlEscaped(notes.damaged) + "</p>\n";
  if (!notes.wrapped.empty()) page += "<p class=\"note\">" + htmlEscaped(notes.wrapped) + "</p>\n";
  // pageChart divides by the number of months, so the chart is skipped when there are none.
  if (!report.months.empty()) page += monthChart(report);
  page += doorsTable(report);
  if (report.fromHistory) page += historyTables(report);
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace tavrell::stats
