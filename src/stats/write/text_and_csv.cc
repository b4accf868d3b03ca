/*
 * Turns a finished report into a text page for a terminal or into CSV for a spreadsheet. Both come
 * in two shapes, chosen by report.fromHistory: use counts by period, trend, callers, hours and
 * weekdays where there is a history, otherwise the door list's own counts and last uses. Names and
 * last uses go through shownText on the way out, in the CSV by way of csvText. The text page pads
 * by characters and not by bytes, so that names in UTF-8 still line up. Where
 * report.callersLeftOut is set, neither form names a caller.
 */
#include <algorithm>

#include "stats/write/report_writers.h"

namespace tavrell::stats {
namespace {

constexpr std::size_t NAME_COLUMNS = 28;
// The length of the longest bar; the others are scaled to it.
constexpr std::size_t BAR_COLUMNS = 40;

// Such a byte has the form 10xxxxxx. Each character has one byte of another form, so counting
// those counts characters: C3 A9 is two bytes but one character.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A name as a terminal may show it: no control code, which would move the
// cursor or start an escape sequence; cut to `columns` characters.
std::string shownName(std::string_view name, std::size_t columns) {
  // Cleaned before it is cut, because cleaning can change the length; the limit then holds for
  // what is printed.
  const std::string safe = shownText(name);
  std::string shown;
  std::size_t used = 0;
  for (const char c : safe) {
    if (!isContinuationByte(c)) {
      // The break comes at the first byte of the character that is too many, so the last one kept
      // has all its bytes.
      if (used == columns) break;
      ++used;
    }
    shown.push_back(c);
  }
  return shown;
}

// A text already as wide as the column, or wider, comes back whole. Padding has to come before
// styling, since the escape codes would be counted as characters.
std::string padRight(std::string text, std::size_t columns) {
  const std::size_t used = columnsOf(text);
  if (used < columns) text.append(columns - used, ' ');
  return text;
}

std::string padLeft(const std::string& text, std::size_t columns) {
  const std::size_t used = columnsOf(text);
  return used < columns ? std::string(columns - used, ' ') + text : text;
}

struct Style {
  bool on;
  std::string bold(const std::string& text) const {
    // The closing code resets every attribute, so a styled text put inside another would end the
    // outer style as well.
    return on ? "\x1b[1m" + text + "\x1b[0m" : text;
  }
  std::string tinted(const std::string& text, const char* code) const {
    // An empty text gets no codes, so a bar of length 0 is spaces alone.
    return on && !text.empty() ? std::string("\x1b[") + code + "m" + text + "\x1b[0m" : text;
  }
};

std::string trendShown(const DoorRow& row, const Style& style) {
  const std::string trend = trendText(row);
  if (trend.empty() || trend == "0%") return trend;
  // Red for a text that starts with a minus, green for the others; the test above makes sure that
  // there is a first character to look at.
  return style.tinted(trend, trend[0] == '-' ? "31" : "32");
}

std::string bar(std::uint64_t value, std::uint64_t most, const Style& style) {
  // Rounds up, so that a value above 0 shows at least one mark: with `most` at 200, a value of 1
  // gives (40 + 199) / 200 = 1 and 200 gives 8199 / 200 = 40. A value above `most` would make the
  // subtraction below wrap around.
  const std::size_t length =
      most == 0 ? 0 : static_cast<std::size_t>((value * BAR_COLUMNS + most - 1) / most);
  return style.tinted(std::string(length, '#'), "36") + std::string(BAR_COLUMNS - length, ' ');
}

// Needs at least one label, since the greatest value is read without a test for an empty range,
// and as many values as labels.
void appendBars(std::string& out, const std::string& title, const std::vector<std::string>& labels,
                const std::uint64_t* values, const Style& style) {
  out += style.bold(title) + "\n";
  const std::uint64_t most = *std::max_element(values, values + labels.size());
  std::size_t labelColumns = 0;
  for (const std::string& label : labels) labelColumns = std::max(labelColumns, label.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    out += "  " + padRight(labels[i], labelColumns) + "  " + bar(values[i], most, style) + " " +
           padLeft(groupedNumber(values[i]), 9) + "\n";
  }
}

// A door list's count as its menus show it.
std::string doorListCount(const DoorRow& row) {
  return row.wrappedCount ? wrappedCountText(*row.wrappedCount) : groupedNumber(row.all);
}

// A door list's count for a spreadsheet: a wrapped one as the door list holds it.
std::string countValue(const DoorRow& row) {
  // No thousands commas here, unlike doorListCount: a comma in a bare value would split it into
  // two fields.
  return row.wrappedCount ? std::to_string(*row.wrappedCount) : std::to_string(row.all);
}

// Writes one CSV line of values already made CSV text.
void csvLine(std::string& out, std::initializer_list<std::string> values) {
  bool first = true;
  for (const std::string& value : values) {
    if (!first) out += ',';
    out += value;
    first = false;
  }
  // CSV lines end in CRLF, as RFC 4180 describes them.
  out += "\r\n";
}

}  // namespace

std::size_t columnsOf(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

std::string groupedNumber(std::uint64_t value) {
  std::string digits = std::to_string(value);
  // Goes from right to left, so a comma put in does not move the places still to come: 1234567
  // gets one at 4, then one at 1, and reads 1,234,567. Three digits left end the loop, so 999 gets
  // no comma in front.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

std::string textReport(const Report& report, const ReportNotes& notes, bool colour) {
  const Style style{colour};
  std::string out = style.bold("Door use") + ", " + shownText(notes.source) + "\n";
  if (!notes.noHistory.empty()) out += shownText(notes.noHistory) + "\n";
  if (!notes.wrapped.empty()) out += shownText(notes.wrapped) + "\n";
  out += "\n";
  if (report.fromHistory) {
    // The spacing of this heading follows the widths used in the rows below: 3, 28, 7, 8, 8, 7 and
    // 16 with two spaces between, then the trend. Change them together.
    out += style.bold("  #  " + padRight("Door", NAME_COLUMNS) +
                      "  30 days  365 days       All  Callers  Last use          Trend") +
           "\n";
    for (const DoorRow& row : report.doors) {
      out += padLeft(std::to_string(row.number), 3) + "  " +
             padRight(shownName(row.name, NAME_COLUMNS), NAME_COLUMNS) + "  " +
             padLeft(groupedNumber(row.last30), 7) + "  " + padLeft(groupedNumber(row.last365), 8) +
             "  " + padLeft(groupedNumber(row.all), 8) + "  " +
             padLeft(groupedNumber(row.callers), 7) + "  " + padRight(shownText(row.lastUse), 16) +
             "  " + trendShown(row, style);
      // An empty trend would leave the padding of the last use at the end of the line. The door's
      // number stands in each line, so the search cannot run back into the line before.
      out.erase(out.find_last_not_of(' ') + 1);
      out += "\n";
    }
    out += "Trend: the last 30 days against the 30 before them; new where those had none.\n";
    if (!report.callersLeftOut) {
      out += "\n" + style.bold("Most frequent callers") + "\n";
      if (report.topCallers.empty()) out += "  (none)\n";
      for (std::size_t i = 0; i < report.topCallers.size(); ++i) {
        out += padLeft(std::to_string(i + 1), 3) + "  " +
               padRight(shownName(report.topCallers[i].name, NAME_COLUMNS), NAME_COLUMNS) + "  " +
               padLeft(groupedNumber(report.topCallers[i].uses), 9) + "\n";
      }
    }
    const std::vector<std::string> hours = hourLabels();
    out += "\n";
    // One value is read for each label, so hourLabels() must not give more labels than byHour has
    // entries.
    appendBars(out, "Uses by hour of day", hours, report.byHour.data(), style);
    out += "\n";
    appendBars(out, "Uses by weekday",
               std::vector<std::string>(WEEKDAY_NAMES.begin(), WEEKDAY_NAMES.end()),
               report.byWeekday.data(), style);
  } else {
    // Here the count takes 8 columns and the last use 11; the heading has to keep to both.
    out += style.bold("  #  " + padRight("Door", NAME_COLUMNS) + "      Uses  Last use     " +
                      (report.callersLeftOut ? "" : "Last caller")) +
           "\n";
    for (const DoorRow& row : report.doors) {
      std::string line = padLeft(std::to_string(row.number), 3) + "  " +
                         padRight(shownName(row.name, NAME_COLUMNS), NAME_COLUMNS) + "  " +
                         padLeft(doorListCount(row), 8) + "  " +
                         padRight(shownText(row.lastUse), 11);
      if (!report.callersLeftOut) line += "  " + shownName(row.lastCaller, NAME_COLUMNS);
      line.erase(line.find_last_not_of(' ') + 1);
      out += line + "\n";
    }
  }
  return out;
}

std::string csvText(std::string_view raw) {
  const std::string text = shownText(raw);
  std::string value;
  // A spreadsheet may run a field that starts with one of these as a formula. The apostrophe in
  // front makes it plain text: =1+2 becomes '=1+2.
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    value = "'";
  }
  value += text;
  // Quotes only a value that needs it, and doubles the quotes inside: a,"b" becomes "a,""b""".
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string csvReport(const Report& report) {
  std::string out;
  const auto number = [](std::uint64_t value) { return std::to_string(value); };
  if (report.fromHistory) {
    csvLine(out, {"door", "name", "uses_30_days", "uses_365_days", "uses_all", "callers",
                  "last_use", "previous_30_days", "trend"});
    for (const DoorRow& row : report.doors) {
      csvLine(out, {number(static_cast<std::uint64_t>(row.number)), csvText(row.name),
                    number(row.last30), number(row.last365), number(row.all), number(row.callers),
                    csvText(row.lastUse), number(row.previous30), trendText(row)});
    }
    if (!report.callersLeftOut) {
      // An empty line parts the tables, each of which has its own heading line and number of
      // columns.
      out += "\r\n";
      csvLine(out, {"rank", "caller", "uses"});
      for (std::size_t i = 0; i < report.topCallers.size(); ++i) {
        csvLine(out, {number(i + 1), csvText(report.topCallers[i].name),
                      number(report.topCallers[i].uses)});
      }
    }
    out += "\r\n";
    csvLine(out, {"hour", "uses"});
    for (std::size_t hour = 0; hour < 24; ++hour) {
      csvLine(out, {number(hour), number(report.byHour[hour])});
    }
    out += "\r\n";
    csvLine(out, {"weekday", "uses"});
    for (std::size_t day = 0; day < 7; ++day) {
      csvLine(out, {std::string(WEEKDAY_NAMES[day]), number(report.byWeekday[day])});
    }
  } else {
    // The heading and the rows below test the same flag, so that both have four columns or both
    // have five.
    if (report.callersLeftOut) {
      csvLine(out, {"door", "name", "uses_all", "last_use"});
    } else {
      csvLine(out, {"door", "name", "uses_all", "last_use", "last_caller"});
    }
    for (const DoorRow& row : report.doors) {
      if (report.callersLeftOut) {
        csvLine(out, {number(static_cast<std::uint64_t>(row.number)), csvText(row.name),
                      countValue(row), csvText(row.lastUse)});
      } else {
        csvLine(out, {number(static_cast<std::uint64_t>(row.number)), csvText(row.name),
                      countValue(row), csvText(row.lastUse), csvText(row.lastCaller)});
      }
    }
  }
  return out;
}

}  // namespace tavrell::stats
