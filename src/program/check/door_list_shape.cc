#include "program/check/door_list_shape.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

#include "base/text/text_file.h"
#include "base/values.h"
#include "history/history_line.h"

namespace tavrell {
namespace {

constexpr const char* VALUE_NAMES[] = {"name",     "last user", "use count",
                                       "RIP flag", "date",      "time"};
// Past these, the findings of values that one slip moved would drown it.
constexpr std::size_t MAX_VALUE_FINDINGS = 5;

// A value as the sysop's terminal may show it: no control byte of the door
// list reaches it. Appended piece by piece: GCC 12 warns falsely of
// overlapping copies in chains of operator+.
std::string quoted(std::string_view text) {
  const std::string shown = historyText(text);
  std::string out;
  out.reserve(shown.size() + 2);
  out += '"';
  out += shown;
  out += '"';
  return out;
}

// Line `line` (from 1) of `bytes` without its line end, to show the sysop
// the line as it stands; the reader's line ends: CR LF, CR, LF.
std::string_view lineOf(std::string_view bytes, std::size_t line) {
  std::size_t start = 0;
  for (std::size_t seen = 1; seen < line && start < bytes.size(); ++seen) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    start = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  if (start >= bytes.size()) return {};
  return bytes.substr(start, std::min(bytes.find_first_of("\r\n", start), bytes.size()) - start);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Two digits at `at`, as a number.
int twoDigits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// "12-06" and "14:05" as a run writes them from its clock.
bool isClockText(std::string_view text, char separator, int firstMax, int secondMax,
                 int secondMin) {
  if (text.size() != 5 || text[2] != separator || !isDigit(text[0]) || !isDigit(text[1]) ||
      !isDigit(text[3]) || !isDigit(text[4])) {
    return false;
  }
  const int first = twoDigits(text, 0);
  const int second = twoDigits(text, 3);
  return first >= (separator == '-' ? 1 : 0) && first <= firstMax && second >= secondMin &&
         second <= secondMax;
}
bool isDate(std::string_view text) { return isClockText(text, '-', 12, 31, 1); }
bool isTime(std::string_view text) { return isClockText(text, ':', 23, 59, 0); }

// A count as a sysop or a run writes it: digits, a sign before them; empty
// for none.
bool isCount(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  for (const char c : text) {
    if (!isDigit(c)) return false;
  }
  return !text.empty();
}

// A door's name is words; a count, a date or a time moved into its place
// has no letter. Bytes above 0x7F are CP437's letters.
bool hasLetter(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') return true;
    if (byte >= 0x80) return true;
  }
  return false;
}

struct Placed {
  int door;
  std::size_t value;  // index into VALUE_NAMES
  std::string text;
};

class Findings {
 public:
  Findings(std::string_view shownName) : shown_(shownName) {}

  // "DATA\tavrell.dat, line 27 (door 5, its use count): ..."
  void add(std::size_t line, int door, std::size_t value, const std::string& text) {
    found_.push_back(shown_ + ", line " + std::to_string(line) + " (door " + std::to_string(door) +
                     ", its " + VALUE_NAMES[value] + "): " + text);
  }
  void addPlain(std::string text) { found_.push_back(std::move(text)); }
  std::size_t size() const { return found_.size(); }
  std::vector<std::string> take() { return std::move(found_); }

 private:
  std::string shown_;
  std::vector<std::string> found_;
};

// Lines that hold more than one value, other than whole entries on a line of
// their own: an unquoted comma in a value. True when there is one.
bool findSplitLines(const DoorListSources& sources, std::size_t doors, Findings& findings) {
  std::map<std::size_t, std::vector<Placed>> byLine;
  for (std::size_t i = 0; i < doors; ++i) {
    const EntrySource& entry = sources.entries[i];
    for (std::size_t value = 0; value < 6; ++value) {
      byLine[entry.lines[value]].push_back({static_cast<int>(i + 1), value, entry.texts[value]});
    }
  }
  bool split = false;
  for (const auto& [line, values] : byLine) {
    if (values.size() < 2 || (values.front().value == 0 && values.size() % 6 == 0)) continue;
    // A count ends at a blank too; such a line shows a value moved onto it.
    const std::string_view text = trimmedBlanks(lineOf(sources.bytes, line));
    if (text.find(',') == std::string_view::npos) continue;
    split = true;
    std::string read;
    for (const Placed& placed : values) read += (read.empty() ? "" : ", ") + quoted(placed.text);
    std::string change = "put the value between double quotes";
    if (text.find('"') == std::string_view::npos) {
      change += " (" + std::string(text) + " between them)";
    }
    findings.add(line, values.front().door, values.front().value,
                 quoted(text) + " is read as " + std::to_string(values.size()) + " values, " +
                     read +
                     " (a comma outside double quotes ends a value), so a run moves every "
                     "value after it on by " +
                     std::to_string(values.size() - 1) + " and writes the door list so; " + change);
  }
  return split;
}

// The one value's finding, or nothing.
std::string valueFinding(const EntrySource& source, std::size_t value, bool nameAmongWords) {
  const std::string& text = source.texts[value];
  switch (value) {
    case 0:
      if (text.empty()) {
        return "the name is empty: the menus show the door without one; write its name (a value "
               "moved here from the line before shows what to change there)";
      }
      if (nameAmongWords && !hasLetter(text)) {
        return quoted(text) +
               " looks like a count, date or time moved into the name, not a door's name: the "
               "menus show it as the name; if a name before it holds a comma, put that name "
               "between double quotes";
      }
      return {};
    case 2:
      if (text.empty() || isCount(text)) return {};
      return "the use count " + quoted(text) + " is not a number: a run reads it as " +
             std::to_string(source.useCount) +
             " and writes that back; write the count in digits, 0 for a door never used";
    case 3: {
      const std::string flag = upperCase(trimmedBlanks(text));
      if (flag == "YES" || flag == "NO") return {};
      std::string shown = text.substr(0, 3);
      shown.resize(3, ' ');
      return (text.empty()
                  ? std::string("the RIP flag is empty: the menus show blanks in the "
                                "Rip column")
                  : "the RIP flag " + quoted(text) + " is neither Yes nor No: the menus show " +
                        quoted(shown) + " in the Rip column") +
             "; write Yes or No";
    }
    case 4:
      if (text.empty() || isDate(text)) return {};
      return "the date " + quoted(text) +
             " is not MM-DD: the menus show it as it stands until the door's next use; write "
             "MM-DD (12-06), or leave the line empty for a door never used";
    case 5:
      if (text.empty() || isTime(text)) return {};
      return "the time " + quoted(text) +
             " is not HH:MM: the menus show it as it stands until the door's next use; write "
             "HH:MM (14:05), or leave the line empty for a door never used";
    default:
      return {};
  }
}

}  // namespace

std::vector<std::string> doorListShapeFindings(const DoorListSources& sources,
                                               std::string_view shownName) {
  Findings findings(shownName);
  std::size_t doors = sources.entries.size();
  if (doors > 0 && !sources.entries.back().whole) --doors;
  const auto name = [&](std::size_t i) -> const std::string& {
    return sources.entries[i].texts[0];
  };
  const bool split = findSplitLines(sources, doors, findings);
  const std::size_t splits = findings.size();
  std::size_t valueFindings = 0;
  std::size_t more = 0;
  std::size_t firstLine = 0;
  for (std::size_t i = 0; i < doors; ++i) {
    const EntrySource& entry = sources.entries[i];
    // The names around it are words: a name without a letter there was
    // moved, when the values after it are out of shape too ("2048" is a
    // door's name).
    bool othersOutOfShape = false;
    for (std::size_t value = 1; value < 6; ++value) {
      othersOutOfShape = othersOutOfShape || !valueFinding(entry, value, false).empty();
    }
    const bool amongWords = (i == 0 || hasLetter(name(i - 1))) &&
                            (i + 1 == doors || hasLetter(name(i + 1))) && doors > 1 &&
                            othersOutOfShape;
    for (std::size_t value = 0; value < 6; ++value) {
      const std::string finding = valueFinding(entry, value, amongWords);
      if (finding.empty()) continue;
      if (firstLine == 0) firstLine = entry.lines[value];
      if (valueFindings++ >= MAX_VALUE_FINDINGS) {
        ++more;
        continue;
      }
      findings.add(entry.lines[value], static_cast<int>(i + 1), value, finding);
    }
  }
  if (more > 0) {
    findings.addPlain(std::string(shownName) + ": " + std::to_string(more) +
                      (more == 1 ? " more value" : " more values") +
                      " like these after them; correct the first and check again");
  }
  // Without a split line, values that moved point at a line added above them:
  // the file then holds more lines than its entries take, the last empty.
  if (!split && splits == 0 && valueFindings > 0 && doors > 0) {
    const std::size_t lines = TextReader(sources.bytes, {}).lineCount();
    const std::size_t used = sources.entries[doors - 1].lines[5];
    if (lines > used && doors * 6 < lines) {
      findings.addPlain(
          std::string(shownName) + ": " + std::to_string(lines) + " lines, " +
          std::to_string(lines - doors * 6) + " more than its " + std::to_string(doors) +
          " entries of six take (a run ignores the empty lines after door " +
          std::to_string(doors) + "): a line added above line " + std::to_string(firstLine) +
          " moves every value after it on by one; remove it");
    }
  }
  return findings.take();
}

}  // namespace tavrell
