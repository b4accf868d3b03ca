#include "records/door_list.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "base/data_file_names.h"
#include "base/run_failure.h"
#include "base/values.h"
#include "platform/text_io.h"
#include "system/shell_texts.h"

namespace tavrell {
namespace {

constexpr std::size_t RIP_FLAG_WIDTH = 3;
constexpr std::size_t VALUES_PER_ENTRY = 6;
constexpr std::size_t DATE_TIME_WIDTH = 5;

// "%" begins a code in the Renegade copy of the text menu and in ENiGMA's art.
bool isMarkupByte(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '"' || c == '|' || c == '@' || c == '<' || c == '>' ||
         c == '\\' || c == '%';
}

// How a value is stored so that it reads back the same. A value that holds
// a comma or a line end reads back whole only between double quotes, and so
// does a name with blanks or tabs at an end, which reading trims (a quoted
// name in the file keeps them). A value that begins with a quote would read
// back as a quoted value swallowing the lines after it; a leading tab, which
// reading removes, keeps it an ordinary value.
enum class Stored { AS_IS, QUOTED, AFTER_TAB };

bool endsInBlank(std::string_view value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !value.empty() && (blank(value.front()) || blank(value.back()));
}

// `name` for the name and the last caller, whose blanks are the sysop's; the
// RIP flag's are the padding of its three characters.
Stored storedForm(std::string_view value, bool name) {
  // Most values hold none of these, and go as they are.
  static constexpr std::array<bool, 256> SPECIAL = [] {
    std::array<bool, 256> special{};
    special[','] = special['\r'] = special['\n'] = special['"'] = true;
    return special;
  }();
  const bool trimmed = name && endsInBlank(value);
  if (!trimmed && std::none_of(value.begin(), value.end(),
                               [](char c) { return SPECIAL[static_cast<unsigned char>(c)]; })) {
    return Stored::AS_IS;
  }
  const bool splits = trimmed || value.find_first_of(",\r\n") != std::string_view::npos;
  if (splits && value.find('"') == std::string_view::npos) return Stored::QUOTED;
  if (value.front() == '"') return Stored::AFTER_TAB;
  return Stored::AS_IS;
}

// One line of the door list in the room at `to`; returns the end of it.
char* putLine(char* to, std::string_view value, Stored form, std::string_view lineEnd) {
  if (form == Stored::QUOTED) *to++ = '"';
  if (form == Stored::AFTER_TAB) *to++ = '\t';
  to = putBytes(to, value);
  if (form == Stored::QUOTED) *to++ = '"';
  return putBytes(to, lineEnd);
}

// The use count as an integer line: sign character, digits, one blank, in
// `text`.
std::string_view countLineIn(char (&text)[32], std::int16_t useCount) {
  text[0] = useCount < 0 ? '-' : ' ';
  char* end = std::to_chars(text + 1, text + sizeof text, std::abs(static_cast<int>(useCount))).ptr;
  *end++ = ' ';
  return {text, static_cast<std::size_t>(end - text)};
}

// True when `lines`, the six lines of `entry` as read, are just what
// writing it gives, on the understanding that the file holds no comma and no
// double quote: every value as it is, each followed by CR LF. `countLine` is
// the use count's line among them, line end included, and `plain` says
// whether the other five were each read whole as they stand.
bool readAsWritten(std::string_view lines, std::string_view countLine, bool plain,
                   const DoorEntry& entry) {
  if (!plain || entry.ripFlag.size() != RIP_FLAG_WIDTH) return false;
  char count[32];
  const std::string_view countText = countLineIn(count, entry.useCount);
  if (countLine.size() != countText.size() + 2 ||
      !sameBytes(countLine.data(), countText.data(), countText.size()) ||
      !countLine.ends_with("\r\n")) {
    return false;
  }
  // Five lines each ended by CR LF, LF or CR: only CR LF makes the length.
  return lines.size() == entry.name.size() + entry.lastUser.size() + countLine.size() +
                             entry.ripFlag.size() + entry.lastDate.size() + entry.lastTime.size() +
                             5 * 2;
}

// The six lines of an entry, written straight into the end of `out`: their
// length is reckoned first, so the room is made once.
void appendEntry(std::string& out, const DoorEntry& entry, std::string_view lineEnd) {
  const std::string_view texts[] = {entry.name, entry.lastUser, entry.ripFlag, entry.lastDate,
                                    entry.lastTime};
  Stored forms[std::size(texts)];
  std::size_t length = 0;
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    forms[i] = storedForm(texts[i], i < 2);
    length += texts[i].size() + (forms[i] == Stored::QUOTED      ? 2
                                 : forms[i] == Stored::AFTER_TAB ? 1
                                                                 : 0);
  }
  // The use count as an integer line: sign character, digits, one blank.
  char count[32];  // room for the moves of putBytes
  count[0] = entry.useCount < 0 ? '-' : ' ';
  char* countEnd =
      std::to_chars(count + 1, count + sizeof count, std::abs(static_cast<int>(entry.useCount)))
          .ptr;
  *countEnd++ = ' ';
  const std::string_view countLine(count, static_cast<std::size_t>(countEnd - count));
  length += countLine.size() + VALUES_PER_ENTRY * lineEnd.size();

  const std::size_t start = out.size();
  out.resize(start + length);
  char* to = out.data() + start;
  to = putLine(to, texts[0], forms[0], lineEnd);
  to = putLine(to, texts[1], forms[1], lineEnd);
  to = putLine(to, countLine, Stored::AS_IS, lineEnd);
  for (std::size_t i = 2; i < std::size(texts); ++i) to = putLine(to, texts[i], forms[i], lineEnd);
}

// The lines of `bytes` as the reader ends them: at CR LF, a lone CR or a bare LF.
std::vector<std::string_view> linesOf(std::string_view bytes) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    lines.push_back(bytes.substr(at, end - at));
    at = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// A use count as any writer leaves it: blanks, a sign, digits, a fraction.
bool looksLikeCount(std::string_view line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos) return false;
  if (line[at] == '-' || line[at] == '+') ++at;
  const std::size_t digits = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  if (at == digits) return false;
  if (at < line.size() && line[at] == '.') {
    ++at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  }
  return line.find_first_not_of(" \t", at) == std::string_view::npos;
}

std::string doorAt(std::size_t door, std::string_view name) {
  return "door " + std::to_string(door) + " \"" + std::string(name) + "\"";
}

// Why the values of a file that ends inside an entry do not make whole
// entries, and where: the door the file ends in and, in a file of one value
// a line, the first door whose use count line holds no number, where the
// lines begin to slip. `valuesRead` counts the values read before the end.
std::string lackingValue(const TextReader& file, std::size_t valuesRead, const DoorTable& table) {
  std::size_t door = table.entries.size();
  std::size_t ofIt = valuesRead - VALUES_PER_ENTRY * (door - 1);
  if (file.commaSeparated()) {
    return std::to_string(valuesRead) +
           " values, not six for each door (one to a line or separated by commas): the file "
           "ends inside " +
           doorAt(door, table.entries.back().name) + " after " + std::to_string(ofIt) +
           " of its six values, so a value is missing in it or before it";
  }
  const std::vector<std::string_view> lines = linesOf(file.bytes());
  std::string why = std::to_string(lines.size()) + " lines, not six for each door: ";
  // Counted in lines, as the sysop sees them in an editor.
  if (lines.size() % VALUES_PER_ENTRY != 0) {
    door = lines.size() / VALUES_PER_ENTRY + 1;
    ofIt = lines.size() % VALUES_PER_ENTRY;
  }
  const std::string ofIts = "after " + std::to_string(ofIt) + " of its six lines";
  const std::string slipped = ", so a line is missing or one too many in it or before it";
  for (std::size_t first = 0; first + 2 < lines.size(); first += VALUES_PER_ENTRY) {
    const std::string_view count = lines[first + 2];
    if (looksLikeCount(count)) continue;
    return why + doorAt(first / VALUES_PER_ENTRY + 1, lines[first]) + " from line " +
           std::to_string(first + 1) + " is the first whose use count (line " +
           std::to_string(first + 3) + ") is no number but \"" + std::string(count) + "\"" +
           slipped + "; the file ends inside door " + std::to_string(door) + ", " + ofIts;
  }
  const std::size_t first = VALUES_PER_ENTRY * (door - 1);
  return why + "the file ends inside " +
         doorAt(door, first < lines.size() ? lines[first] : std::string_view()) + " from line " +
         std::to_string(first + 1) + ", " + ofIts + slipped;
}

// A door run that records nothing still rebuilds the menus, but says why
// its door went uncounted.
void warnOfNoUse(Console& console, const DoorTable& table, const RunOptions& options) {
  const float door = options.doorNumber;
  const std::string named = "door " + plainNumberText(door);
  if (door >= 1 && door <= static_cast<float>(table.doorCount()) && door == std::floor(door)) {
    if (isOffLine(table.entries[static_cast<std::size_t>(door) - 1])) {
      console.warning(named + " is off line: no use recorded");
    }
    return;
  }
  const int count = table.doorCount();
  std::string text = named + " is not in the door list (" + std::to_string(count) +
                     (count == 1 ? " door" : " doors") + "): no use recorded";
  // The usual cause on Unix: a shell took an unquoted *03 for a file-name pattern.
  if (!containsText(options.commandLine, "*")) {
    text += "; the command line has no *xx (";
    text += SHELL_DOOR_ADVICE;
    text += ")";
  }
  console.warning(text);
}

void recordUse(DoorTable& table, DoorEntry& entry, const DropFile& dropFile, const LocalTime& now) {
  entry.lastUser = table.keep(neutralisedCallerName(dropFile.callerName));
  entry.useCount = static_cast<std::int16_t>(entry.useCount + 1);  // wraps
  entry.lastDate = table.keep(dateText(now).substr(0, DATE_TIME_WIDTH));
  entry.lastTime = table.keep(timeText(now).substr(0, DATE_TIME_WIDTH));
}

// The eight bytes at `data` from `at` on, the first in the lowest byte;
// those from `size` on are NULs.
std::uint64_t wordAt(const char* data, std::size_t at, std::size_t size) {
  std::uint64_t word = 0;
  if (std::endian::native == std::endian::little && at + sizeof word <= size) {
    std::memcpy(&word, data + at, sizeof word);
    return word;
  }
  for (std::size_t i = 0; i < sizeof word && at + i < size; ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(data[at + i])} << (8 * i);
  }
  return word;
}

// The first byte below 0x0E at `data` from `at` on, or `size`: the NULs
// that fill the last word stop it there.
std::size_t controlFrom(const char* data, std::size_t at, std::size_t size) {
  for (;; at += sizeof(std::uint64_t)) {
    if (const std::uint64_t marks = controlByteMarks(wordAt(data, at, size)); marks != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(marks) / 8);
    }
  }
}

// True when a line without control bytes holds a value just as the field
// rule reads it: no blank at either end, no quote to begin it.
bool isPlainValue(std::string_view line) {
  return line.empty() || (line.front() != ' ' && line.front() != '"' && line.back() != ' ');
}

// The lines of a door list as this program writes them, from `at` in
// `bytes`: each ended by CR LF, with no other byte below 0x0E in it.
class WrittenLines {
 public:
  WrittenLines(std::string_view bytes, std::size_t at)
      : data_(bytes.data()), size_(bytes.size()), at_(at) {}

  // The next line, or false where the next line is not one of them.
  bool next(std::string_view& line) {
    const std::size_t end = lineEnd();
    // At the end stands the NUL that every std::string holds: no CR.
    if (data_[end] != '\r' || data_[end + 1] != '\n') return false;
    line = std::string_view(data_ + at_, end - at_);
    at_ = end + 2;
    return true;
  }
  // The next line, when it holds a value as the field rule reads it.
  bool nextValue(std::string_view& line) { return next(line) && isPlainValue(line); }
  // The next line, when it is `size` bytes long (below 7): the line and its
  // end are one word of the file, looked at once. False, reading nothing,
  // otherwise.
  bool nextOfSize(std::size_t size, std::string_view& line) {
    if (std::endian::native != std::endian::little || at_ + sizeof(std::uint64_t) > size_) {
      return false;
    }
    std::uint64_t word;
    std::memcpy(&word, data_ + at_, sizeof word);
    const std::size_t bits = 8 * size;
    if ((controlByteMarks(word) & ((std::uint64_t{1} << bits) - 1)) != 0 ||
        ((word >> bits) & 0xFFFF) != ('\n' << 8 | '\r')) {
      return false;
    }
    line = std::string_view(data_ + at_, size);
    at_ += size + 2;
    return true;
  }
  std::size_t position() const { return at_; }

 private:
  // Where the control byte that ends the next line stands. Most lines are
  // short: their first two words, when the file holds them, are looked at
  // without a loop.
  std::size_t lineEnd() const {
    constexpr std::size_t WORD = sizeof(std::uint64_t);
    if (std::endian::native == std::endian::little && at_ + 2 * WORD <= size_) {
      std::uint64_t word;
      std::memcpy(&word, data_ + at_, WORD);
      if (const std::uint64_t marks = controlByteMarks(word); marks != 0) {
        return at_ + static_cast<std::size_t>(std::countr_zero(marks) / 8);
      }
      std::memcpy(&word, data_ + at_ + WORD, WORD);
      if (const std::uint64_t marks = controlByteMarks(word); marks != 0) {
        return at_ + WORD + static_cast<std::size_t>(std::countr_zero(marks) / 8);
      }
    }
    return controlFrom(data_, at_, size_);
  }

  const char* data_;
  std::size_t size_;
  std::size_t at_;
};

// A use count as written, " 12 ": a blank, 1 to 5 digits without a leading
// zero, a blank; its value, or -1.
int writtenCount(std::string_view line) {
  const std::size_t size = line.size();
  if (size < 3 || size > 7 || line[0] != ' ' || line[size - 1] != ' ') return -1;
  if (line[1] == '0' && size != 3) return -1;
  int value = 0;
  for (std::size_t i = 1; i + 1 < size; ++i) {
    const unsigned digit = static_cast<unsigned char>(line[i]) - unsigned{'0'};
    if (digit > 9) return -1;
    value = value * 10 + static_cast<int>(digit);
  }
  return value <= std::numeric_limits<std::int16_t>::max() ? value : -1;
}

// An entry just as this program writes it, in a file without commas: read
// in one pass over its bytes and added to `table`, its texts views of them,
// and true. For any other, reads nothing and is false.
bool readWrittenEntry(TextReader& file, DoorTable& table) {
  const std::string_view bytes = file.bytes();
  const std::size_t start = file.position();
  WrittenLines lines(bytes, start);
  std::string_view name, lastUser, count, ripFlag, lastDate, lastTime;
  // A RIP flag of three bytes is the flag, blanks at its end included. A
  // date and a time, when the door has been used, are five bytes.
  if (!lines.nextValue(name) || !lines.nextValue(lastUser) || !lines.next(count) ||
      !lines.nextOfSize(RIP_FLAG_WIDTH, ripFlag) || ripFlag[0] == ' ' || ripFlag[0] == '"' ||
      !(lines.nextOfSize(DATE_TIME_WIDTH, lastDate) || lines.next(lastDate)) ||
      !(lines.nextOfSize(DATE_TIME_WIDTH, lastTime) || lines.next(lastTime)) ||
      !isPlainValue(lastDate) || !isPlainValue(lastTime)) {
    return false;
  }
  const int useCount = writtenCount(count);
  if (useCount < 0) return false;
  table.entries.push_back(
      {name, lastUser, static_cast<std::int16_t>(useCount), ripFlag, lastDate, lastTime});
  table.readSpans.emplace_back(start, lines.position());
  file.passTo(lines.position());
  return true;
}

// Any other entry, value by value with the field rule's every case; in a
// file with a comma, it is not copied as it stands. With `source`, each
// value is read alone, so that its line is known.
void readEntryByValues(TextReader& file, DoorTable& table, bool commaFree,
                       EntrySource* source = nullptr) {
  file.setRecord("entry", table.entries.size() + 1);
  std::size_t valuesRead = VALUES_PER_ENTRY * table.entries.size();
  // A file that ends inside an entry lacks a line somewhere, not
  // necessarily in its last door.
  const auto nextValue = [&]() -> TextReader& {
    if (file.atEnd()) {
      throw RunFailure(file.shownName() + ": " + lackingValue(file, valuesRead, table));
    }
    if (source != nullptr) source->lines[valuesRead % VALUES_PER_ENTRY] = file.lineNumber();
    ++valuesRead;
    return file;
  };
  const std::size_t entryStart = file.position();
  // Texts are views of the file's bytes, as the field rule mostly returns
  // them; a value it had to make (NULs dropped) is kept with the table.
  const auto text = [&](std::string_view value) {
    const std::string_view bytes = file.bytes();
    const auto at = reinterpret_cast<std::uintptr_t>(value.data());
    const auto from = reinterpret_cast<std::uintptr_t>(bytes.data());
    if (at >= from && at + value.size() <= from + bytes.size()) return value;
    return table.keep(std::string(value));
  };
  DoorEntry& added = table.entries.emplace_back();
  std::string_view plain[3];
  bool asTheyStand = source == nullptr && file.readPlainLines(plain, 2);
  if (asTheyStand) {
    valuesRead += 2;
    added.name = plain[0];
    added.lastUser = plain[1];
  } else {
    added.name = text(nextValue().readValue("name"));
    added.lastUser = text(nextValue().readValue("last user"));
  }
  const std::size_t countStart = file.position();
  added.useCount = nextValue().readIntegerField("use count");
  const std::size_t countEnd = file.position();
  if (source != nullptr) {
    const std::string_view raw = file.bytes().substr(countStart, countEnd - countStart);
    const std::size_t first = raw.find_first_not_of(" \t\r\n,");
    source->texts[0] = added.name;
    source->texts[1] = added.lastUser;
    source->useCount = added.useCount;
    source->texts[2] =
        first == std::string_view::npos
            ? std::string()
            : std::string(raw.substr(first, raw.find_last_not_of(" \t\r\n,") + 1 - first));
  }
  if (source == nullptr && file.readPlainLines(plain, 3)) {
    valuesRead += 3;
    asTheyStand = asTheyStand && plain[0].size() == RIP_FLAG_WIDTH;
    added.ripFlag = plain[0].substr(0, RIP_FLAG_WIDTH);
    added.lastDate = plain[1];
    added.lastTime = plain[2];
  } else {
    asTheyStand = false;
    const std::string_view flag = nextValue().readValue("RIP flag");
    if (source != nullptr) source->texts[3] = flag;
    added.ripFlag = text(flag.substr(0, RIP_FLAG_WIDTH));
    added.lastDate = text(nextValue().readValue("date"));
    added.lastTime = text(nextValue().readValue("time"));
  }
  if (source != nullptr) {
    source->texts[4] = added.lastDate;
    source->texts[5] = added.lastTime;
    source->whole = true;
  }
  if (added.ripFlag.size() < RIP_FLAG_WIDTH) {
    std::string flag(added.ripFlag);
    flag.resize(RIP_FLAG_WIDTH, ' ');
    added.ripFlag = table.keep(std::move(flag));
  }
  const std::string_view bytes = file.bytes();
  const bool copied =
      commaFree &&
      readAsWritten(bytes.substr(entryStart, file.position() - entryStart),
                    bytes.substr(countStart, countEnd - countStart), asTheyStand, added);
  table.readSpans.emplace_back(entryStart, copied ? file.position() : entryStart);
}

// The file's bytes, which the entries read as written are views of, moved
// to the table's texts. A text held in the std::string itself moves with
// it: views of it are then moved along.
void keepReadBytes(DoorTable& table, TextReader& file) {
  const std::string_view before = file.bytes();
  if (!table.texts) table.texts = std::make_shared<DoorTexts>();
  std::string& bytes = table.texts->readBytes;
  bytes = file.takeBytes();
  if (bytes.data() == before.data()) return;
  const auto from = reinterpret_cast<std::uintptr_t>(before.data());
  const auto moved = [&](std::string_view& text) {
    const auto at = reinterpret_cast<std::uintptr_t>(text.data());
    if (at >= from && at < from + before.size())
      text = std::string_view(bytes).substr(at - from, text.size());
  };
  for (DoorEntry& entry : table.entries) {
    for (std::string_view* text :
         {&entry.name, &entry.lastUser, &entry.ripFlag, &entry.lastDate, &entry.lastTime}) {
      moved(*text);
    }
  }
}

}  // namespace

bool isOffLine(const DoorEntry& entry) { return containsText(entry.lastUser, OFF_LINE_MARK); }

ConfiguredPath doorListPath(const NodeConfig& config) {
  return {config.dataDir.dosPath + "\\" + DOOR_LIST_FILE_NAME, "the door list in the data folder",
          config.dataDir.place};
}

std::string doorListLockPath(const NodeConfig& config) {
  return config.dataDir.dosPath + "\\tavrell.lck";
}

std::unique_ptr<HeldLock> lockDoorList(LockOpener& locks, Clock& clock, Console& console,
                                       const NodeConfig& config) {
  std::unique_ptr<LockFile> lock = locks.openLock(
      doorListLockPath(config), doorListPath(config).dosPath, config.dataDir.described());
  if (lock->tryLock({})) return lock;
  console.flushConsole();  // the dots so far show while the run waits
  // A wait may end early (a signal), so the run waits again for the rest.
  const auto deadline = clock.steadyNow() + LOCK_WAIT;
  for (auto now = clock.steadyNow(); now < deadline; now = clock.steadyNow()) {
    using std::chrono::microseconds;
    if (lock->tryLock(std::chrono::duration_cast<microseconds>(deadline - now))) return lock;
  }
  throw RunFailure("the door list is locked by another run: gave up waiting for " +
                   lock->shownName() + " after " + std::to_string(LOCK_WAIT.count()) + " ms");
}

std::string neutralisedCallerName(std::string_view name) {
  std::string safe(name.substr(0, CALLER_NAME_LENGTH));
  for (char& c : safe) {
    if (isMarkupByte(static_cast<unsigned char>(c))) c = ' ';
  }
  for (std::size_t at = safe.find(OFF_LINE_MARK); at != std::string::npos;
       at = safe.find(OFF_LINE_MARK, at + 1)) {
    for (std::size_t i = at; i < at + OFF_LINE_MARK.size(); ++i) {
      if (safe[i] == '*') safe[i] = ' ';
    }
  }
  // Reading drops blanks at either end of a value, so a name stored with
  // them would read back as another name and shift the menu row.
  return std::string(trimmedBlanks(safe));
}

DoorTable readDoorTable(TextReader& file, DoorListSources* sources) {
  DoorTable table;
  table.entries.reserve(MAX_DOORS);
  table.readSpans.reserve(MAX_DOORS);
  // A comma anywhere splits a line in two values.
  const std::string_view bytes = file.bytes();
  const bool commaFree = std::memchr(bytes.data(), ',', bytes.size()) == nullptr;
  if (sources != nullptr) sources->bytes = bytes;
  // Editors leave empty lines at the end; they hold no door.
  for (int doors = 0; !file.onlyBlankLinesLeft(); ++doors) {
    if (doors == MAX_DOORS) {
      throw RunFailure(file.shownName() + ": more than " + std::to_string(MAX_DOORS) +
                       " doors; the door list holds at most " + std::to_string(MAX_DOORS) +
                       " entries");
    }
    if (sources != nullptr) {
      readEntryByValues(file, table, commaFree, &sources->entries.emplace_back());
    } else if (!commaFree || !readWrittenEntry(file, table)) {
      readEntryByValues(file, table, commaFree);
    }
  }
  keepReadBytes(table, file);
  return table;
}

DoorTable readDoorList(FileReader& files, const NodeConfig& config, DoorListSources* sources) {
  TextReader file = openRead(files, doorListPath(config), MAX_DOOR_LIST_BYTES);
  return readDoorTable(file, sources);
}

DoorTable loadAndRecord(FileReader& files, Clock& clock, Console& console, const NodeConfig& config,
                        const RunOptions& options, const DropFile& dropFile) {
  DoorTable table = readDoorList(files, config);
  const float door = options.doorNumber;
  if (door >= 1 && door <= static_cast<float>(table.doorCount()) && door == std::floor(door)) {
    DoorEntry& entry = table.entries[static_cast<std::size_t>(door) - 1];
    if (!isOffLine(entry)) {
      RecordedUse use{static_cast<int>(door), entry, clock.now()};
      recordUse(table, entry, dropFile, use.when);
      table.recorded = std::move(use);
      const std::string why = whyNoCallerName(dropFile, entry.lastUser);
      if (!why.empty()) {
        console.warning("no caller's name found in " + config.dropFilePath.described() + ": " +
                        why + "; the use is recorded without one");
      }
    }
  }
  if (!options.initMode) warnOfNoUse(console, table, options);
  console.console(".");
  return table;
}

void appendDoorEntry(std::string& out, const DoorEntry& entry) { appendEntry(out, entry, "\r\n"); }

void keepLeadingMark(std::string& bytes) {
  if (bytes.starts_with(BYTE_ORDER_MARK)) bytes.insert(0, BYTE_ORDER_MARK);
}

std::unique_ptr<OutputFile> prepareDoorList(FileWriter& files, Console& console,
                                            const NodeConfig& config, const DoorTable& table) {
  TextWriter file = openWrite(files, doorListPath(config));
  std::string& out = file.lineBuffer();
  // Most entries are written back as they were read: those are copied, a
  // run of them at a time. Without commas (which the reader saw to) and
  // quotes in the file, lines read whole that give the entry's values are
  // that entry's writing.
  const std::string_view read = table.readBytes();
  const bool copies = table.readSpans.size() == table.entries.size() && file.lineEnd() == "\r\n" &&
                      read.find('"') == std::string_view::npos;
  const std::size_t changed =
      table.recorded ? static_cast<std::size_t>(table.recorded->door) - 1 : table.entries.size();
  std::size_t runStart = 0;
  std::size_t runEnd = 0;
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    if (copies && i != changed) {
      const auto [start, end] = table.readSpans[i];
      if (end != start) {
        if (start != runEnd) {
          out.append(read.substr(runStart, runEnd - runStart));
          runStart = start;
        }
        runEnd = end;
        continue;
      }
    }
    out.append(read.substr(runStart, runEnd - runStart));
    runStart = runEnd = 0;
    appendEntry(out, table.entries[i], file.lineEnd());
  }
  out.append(read.substr(runStart, runEnd - runStart));
  keepLeadingMark(out);
  std::unique_ptr<OutputFile> prepared = file.prepare();
  console.console(".");
  return prepared;
}

}  // namespace tavrell
