/*
 * Turns one recorded use into a line of comma-separated text and such a line back into a record.
 * Writing goes through appendHistoryLine, which formats date, time and offset in a local buffer
 * and quotes texts where needed. Reading goes through parseHistoryLine, which first splits the
 * line into eight values and then checks each against its own form and range. The two sides must
 * agree on column order, quoting and number forms, or lines already in a history stop being
 * readable. No state is kept between calls, but a parsed record holds views into the caller's line
 * and stores.
 */
#include "history/history_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

#include "base/cp437.h"
#include "base/values.h"

namespace tavrell {
namespace {

// Sizes the arrays in splitValues and parseHistoryLine. It must match the columns of
// HISTORY_HEADER and the literal 8 in HistoryReader::quotedLineEnd.
constexpr std::size_t HISTORY_VALUES = 8;

bool needsQuotes(std::string_view value) {
  // A loop of its own: find_first_of searches the set once for every byte.
  return std::any_of(value.begin(), value.end(),
                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

// Doubling each inner quote lets splitValues tell it from the closing one: A,"B" becomes
// "A,""B""". An empty value is written as nothing between its commas.
void appendValue(std::string& line, std::string_view value) {
  if (!needsQuotes(value)) {
    line.append(value);
    return;
  }
  line.push_back('"');
  for (const char c : value) {
    if (c == '"') line.push_back('"');
    line.push_back(c);
  }
  line.push_back('"');
}

// Exactly `width` digits, read as a number.
bool readDigits(std::string_view text, std::size_t at, std::size_t width, int& value) {
  if (at + width > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be within 1 to 12, since it indexes the table; parseDate tests it first
// for that reason.
int daysInMonth(int year, int month) {
  static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : DAYS[month - 1];
}

bool parseDate(std::string_view text, LocalTime& when) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  if (!readDigits(text, 0, 4, when.year) || !readDigits(text, 5, 2, when.month) ||
      !readDigits(text, 8, 2, when.day)) {
    return false;
  }
  return when.month >= 1 && when.month <= 12 && when.day >= 1 &&
         when.day <= daysInMonth(when.year, when.month);
}

bool parseTime(std::string_view text, LocalTime& when) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  return readDigits(text, 0, 2, when.hour) && readDigits(text, 3, 2, when.minute) &&
         readDigits(text, 6, 2, when.second) && when.hour < 24 && when.minute < 60 &&
         when.second < 60;
}

// The sign applies to hours and minutes together: "-03:30" gives -(3 * 60 + 30) = -210.
bool parseOffset(std::string_view text, LocalTime& when) {
  int hours = 0;
  int minutes = 0;
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' ||
      !readDigits(text, 1, 2, hours) || !readDigits(text, 4, 2, minutes) || hours > 23 ||
      minutes > 59) {
    return false;
  }
  when.utcOffsetMinutes = (text[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
  return true;
}

// A whole number within [low, high], optionally signed.
bool parseInteger(std::string_view text, int low, int high, int& value) {
  // The length limit also turns away numbers padded with many zeros. The value may be overwritten
  // even when the result is false, because the range is tested after the conversion.
  if (text.empty() || text.size() > 7) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') return false;
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last && value >= low && value <= high;
}

// Checks only length and characters, not that they form a number. None of the characters allowed
// here makes appendValue add quotes.
bool isNodeText(std::string_view text) {
  return !text.empty() && text.size() <= 16 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E';
  });
}

// The values of one line; false when a quote stands where none may.
bool splitValues(std::string_view line, std::string_view (&values)[HISTORY_VALUES],
                 std::string* stores[HISTORY_VALUES]) {
  // Most lines hold no quote: one pass finds their commas.
  if (line.find('"') == std::string_view::npos) {
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] != ',') continue;
      // Refuses an eighth comma before storing, which keeps the last slot for the text after the
      // seventh and the index inside the array.
      if (count == HISTORY_VALUES - 1) return false;
      values[count++] = line.substr(start, i - start);
      start = i + 1;
    }
    values[count++] = line.substr(start);
    return count == HISTORY_VALUES;
  }
  std::size_t count = 0;
  std::size_t at = 0;
  for (;;) {
    if (count == HISTORY_VALUES) return false;
    std::string_view& value = values[count];
    if (at < line.size() && line[at] == '"') {
      std::string* store = stores[count];
      if (store == nullptr) return false;  // only names may be quoted
      // The caller may reuse its stores from line to line, so the previous name has to go first.
      store->clear();
      ++at;
      for (;;) {
        const std::size_t quote = line.find('"', at);
        if (quote == std::string_view::npos) return false;
        store->append(line.substr(at, quote - at));
        at = quote + 1;
        // Two quotes in a row stand for one and the value goes on; a single one closes it. From "A
        // ""B""" the store receives A "B".
        if (at < line.size() && line[at] == '"') {
          store->push_back('"');
          ++at;
          continue;
        }
        break;
      }
      // The view is taken only once the store is complete, as appending could move its characters.
      value = *store;
      ++count;
      if (at == line.size()) break;
      // After a closing quote only a comma or the end of the line may follow, so "AB"C is refused.
      if (line[at] != ',') return false;
      ++at;
      continue;
    }
    const std::size_t comma = line.find(',', at);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    value = line.substr(at, end - at);
    if (value.find('"') != std::string_view::npos) return false;
    ++count;
    if (comma == std::string_view::npos) break;
    // When the comma was the line's last character, the next round reads an empty value there, so
    // an empty last column still counts.
    at = comma + 1;
  }
  return count == HISTORY_VALUES;
}

// "2026-12-06" at `to`: at most 35 bytes, for any values.
char* putDate(char* to, const LocalTime& time) {
  to = putPadded(to, time.year, 4);
  *to++ = '-';
  to = putPadded(to, time.month, 2);
  *to++ = '-';
  return putPadded(to, time.day, 2);
}

// "+01:00" at `to`: at most 24 bytes.
char* putOffset(char* to, const LocalTime& time) {
  // The sign is written separately because dividing would lose it: -30 minutes has 0 whole hours,
  // yet must read "-00:30".
  const int minutes = std::abs(time.utcOffsetMinutes);
  *to++ = time.utcOffsetMinutes < 0 ? '-' : '+';
  to = putPadded(to, minutes / 60, 2);
  *to++ = ':';
  return putPadded(to, minutes % 60, 2);
}

}  // namespace

std::string historyText(std::string_view cp437) {
  // What a DOS screen shows for bytes 0x00 to 0x1F; a NUL is an empty cell.
  static constexpr std::array<char32_t, 32> CONTROL_GLYPHS = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
  };
  std::string text;
  // Only a first guess: a byte can take up to three in UTF-8, and the string then grows.
  text.reserve(cp437.size());
  for (const char byte : cp437) {
    const auto b = static_cast<unsigned char>(byte);
    appendUtf8(text, b < 0x20 ? CONTROL_GLYPHS[b] : cp437ToUnicode(b));
  }
  return text;
}

// One record as a line of CSV, added to `line`.
void appendHistoryLine(std::string& line, const HistoryRecord& record) {
  // At most 35 for the date, 36 for the time with its separators, 24 for the offset and 2 more
  // commas: 97 bytes.
  char when[112];  // the date, the time and the offset, whatever their values
  char* end = putDate(when, record.when);
  *end++ = ',';
  for (const int value : {record.when.hour, record.when.minute, record.when.second}) {
    end = putPadded(end, value, 2);
    *end++ = ':';
  }
  // The loop leaves a colon after the seconds, "14:05:00:", and this turns it into the column's
  // comma.
  end[-1] = ',';
  end = putOffset(end, record.when);
  *end++ = ',';
  line.append(when, static_cast<std::size_t>(end - when));
  // A node that isNodeText refuses would be written here, but parseHistoryLine would not read the
  // line back.
  appendValue(line, record.node);
  line.push_back(',');
  appendPadded(line, record.door, 1);
  line.push_back(',');
  appendValue(line, record.doorName);
  line.push_back(',');
  appendValue(line, record.caller);
  line.push_back(',');
  appendPadded(line, record.uses, 1);
}

// Days from the civil calendar, after Howard Hinnant's well-known method.
long dayNumber(int year, int month, int day) {
  // Years are counted from March, so a leap day falls at the end of its year. For 1970-01-01, y is
  // 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080; 4 * 146097 + 135080 - 719468 =
  // 0.
  const long y = year - (month <= 2 ? 1 : 0);
  // Division rounds toward zero, so negative years are shifted by 399 to land in the era below.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yearOfEra = y - era * 400;
  const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::string historyDate(const LocalTime& time) {
  char text[40];
  return std::string(text, putDate(text, time));
}

std::string historyTime(const LocalTime& time) { return timeText(time); }

std::string historyLine(const HistoryRecord& record) {
  std::string line;
  appendHistoryLine(line, record);
  return line;
}

// On success the record's texts point into `line` or the two stores, so these must outlive its
// use. On failure its door and uses may already have changed, while its time and texts have not.
// The record's line number is left to the caller.
bool parseHistoryLine(std::string_view line, HistoryRecord& record, std::string& doorNameStore,
                      std::string& callerStore) {
  std::string_view values[HISTORY_VALUES];
  // Only the door name and the caller have a store; a null entry makes splitValues refuse a quoted
  // value in that column.
  std::string* stores[HISTORY_VALUES] = {nullptr, nullptr,        nullptr,      nullptr,
                                         nullptr, &doorNameStore, &callerStore, nullptr};
  if (!splitValues(line, values, stores)) return false;
  LocalTime when;
  if (!parseDate(values[0], when) || !parseTime(values[1], when) || !parseOffset(values[2], when) ||
      !isNodeText(values[3]) || !parseInteger(values[4], 1, 32767, record.door) ||
      !parseInteger(values[7], -32768, 32767, record.uses)) {
    return false;
  }
  record.when = when;
  record.node = values[3];
  record.doorName = values[5];
  record.caller = values[6];
  return true;
}

}  // namespace tavrell
