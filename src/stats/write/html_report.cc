#include "stats/write/report_writers.h"

namespace tavrell::stats {
namespace {

std::string base64(std::string_view bytes) {
  static constexpr char DIGITS[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const unsigned a = static_cast<unsigned char>(bytes[i]);
    const unsigned b = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned c = left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    const unsigned triple = (a << 16) | (b << 8) | c;
    out += DIGITS[(triple >> 18) & 63];
    out += DIGITS[(triple >> 12) & 63];
    out += left > 1 ? DIGITS[(triple >> 6) & 63] : '=';
    out += left > 2 ? DIGITS[triple & 63] : '=';
  }
  return out;
}

std::string cell(const std::string& text, bool number = false) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + htmlEscaped(text) + "</td>";
}

std::string headRow(std::initializer_list<const char*> names) {
  std::string row = "<tr>";
  for (const char* name : names) row += std::string("<th>") + name + "</th>";
  return row + "</tr>\n";
}

constexpr std::string_view STYLE =
    "body{font-family:system-ui,sans-serif;margin:1em;color:#222;background:#fff}"
    "h1{font-size:1.4em}h2{font-size:1.1em;margin-top:1.5em}"
    ".scroll{overflow-x:auto}table{border-collapse:collapse}"
    "th,td{padding:.25em .6em;border-bottom:1px solid #ddd;text-align:left;white-space:nowrap}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "img{max-width:100%;height:auto}p.note{color:#555}";

// The table of doors: the counts from the history, or the door list's own.
std::string doorsTable(const Report& report) {
  const auto number = [](std::uint64_t value) { return groupedNumber(value); };
  std::string page = "<h2>Doors</h2>\n<div class=\"scroll\"><table id=\"doors\">\n";
  if (report.fromHistory) {
    page += headRow({"#", "Door", "30 days", "365 days", "All", "Callers", "Last use", "Trend"});
    for (const DoorRow& row : report.doors) {
      page += "<tr>" + cell(std::to_string(row.number), true) + cell(row.name) +
              cell(number(row.last30), true) + cell(number(row.last365), true) +
              cell(number(row.all), true) + cell(number(row.callers), true) + cell(row.lastUse) +
              cell(trendText(row)) + "</tr>\n";
    }
  } else {
    page += report.callersLeftOut ? headRow({"#", "Door", "Uses", "Last use"})
                                  : headRow({"#", "Door", "Uses", "Last use", "Last caller"});
    for (const DoorRow& row : report.doors) {
      page += "<tr>" + cell(std::to_string(row.number), true) + cell(row.name) +
              cell(number(row.all), true) + cell(row.lastUse) +
              (report.callersLeftOut ? "" : cell(row.lastCaller)) + "</tr>\n";
    }
  }
  page += "</table></div>\n";
  return page;
}

// The tables only a history gives: the busiest callers, uses by hour and by
// weekday.
std::string historyTables(const Report& report) {
  const auto number = [](std::uint64_t value) { return groupedNumber(value); };
  std::string page;
  if (!report.callersLeftOut) {
    page += "<h2>Most frequent callers</h2>\n<div class=\"scroll\"><table id=\"callers\">\n" +
            headRow({"#", "Caller", "Uses"});
    for (std::size_t i = 0; i < report.topCallers.size(); ++i) {
      page += "<tr>" + cell(std::to_string(i + 1), true) + cell(report.topCallers[i].name) +
              cell(number(report.topCallers[i].uses), true) + "</tr>\n";
    }
    page += "</table></div>\n";
  }
  page += "<h2>Uses by hour of day</h2>\n<div class=\"scroll\"><table id=\"hours\">\n" +
          headRow({"Hour", "Uses"});
  for (std::size_t hour = 0; hour < 24; ++hour) {
    page += "<tr>" + cell(std::to_string(hour), true) + cell(number(report.byHour[hour]), true) +
            "</tr>\n";
  }
  page +=
      "</table></div>\n<h2>Uses by weekday</h2>\n<div class=\"scroll\"><table "
      "id=\"weekdays\">\n" +
      headRow({"Weekday", "Uses"});
  for (std::size_t day = 0; day < 7; ++day) {
    page += "<tr>" + cell(std::string(WEEKDAY_NAMES[day])) +
            cell(number(report.byWeekday[day]), true) + "</tr>\n";
  }
  page += "</table></div>\n";
  return page;
}

}  // namespace

std::string htmlEscaped(std::string_view raw) {
  const std::string text = shownText(raw);
  std::string out;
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

std::string htmlReport(const Report& report, const ReportNotes& notes, std::string_view chartSvg) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Door use</title>\n<style>" +
      std::string(STYLE) + "</style>\n</head>\n<body>\n<h1>Door use</h1>\n<p>" +
      htmlEscaped(notes.source) + "</p>\n";
  if (!notes.noHistory.empty())
    page += "<p class=\"note\">" + htmlEscaped(notes.noHistory) + "</p>\n";
  if (!notes.damaged.empty()) page += "<p class=\"note\">" + htmlEscaped(notes.damaged) + "</p>\n";
  if (!chartSvg.empty()) {
    page +=
        "<h2>Uses per door per month</h2>\n<img id=\"chart\" width=\"800\" height=\"500\" "
        "alt=\"Uses per door per month\" src=\"data:image/svg+xml;base64," +
        base64(chartSvg) + "\">\n";
  }
  page += doorsTable(report);
  if (report.fromHistory) page += historyTables(report);
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace tavrell::stats
