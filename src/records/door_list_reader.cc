#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/run_failure.h"
#include "base/text/text_lines.h"
#include "platform/text_io.h"
#include "records/door_list.h"

namespace tavrell {
namespace {

constexpr std::size_t RIP_FLAG_WIDTH = 3;
constexpr std::size_t VALUES_PER_ENTRY = 6;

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
  const std::vector<std::string_view> lines = textLines(file.bytes());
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

// A mark in the top bit of each byte of `word` below 0x0E (CR, LF, NUL...),
// to find line ends eight bytes at a time. The lowest mark is always right;
// a byte 0x0E just above a marked one may be marked by the borrow.
constexpr std::uint64_t controlByteMarks(std::uint64_t word) {
  constexpr std::uint64_t ONES = 0x0101010101010101;
  constexpr std::uint64_t HIGHS = 0x8080808080808080;
  return (word - ONES * 0x0E) & ~word & HIGHS;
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
    if (end + 1 >= size_ || data_[end] != '\r' || data_[end + 1] != '\n') return false;
    line = std::string_view(data_ + at_, end - at_);
    at_ = end + 2;
    return true;
  }
  // The next line, when it holds a value as the field rule reads it.
  bool nextValue(std::string_view& line) { return next(line) && isPlainValue(line); }
  std::size_t position() const { return at_; }

 private:
  // Where the control byte that ends the next line stands.
  std::size_t lineEnd() const { return controlFrom(data_, at_, size_); }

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
  // A RIP flag of three bytes is the flag, blanks at its end included.
  if (!lines.nextValue(name) || !lines.nextValue(lastUser) || !lines.next(count) ||
      !lines.next(ripFlag) || ripFlag.size() != RIP_FLAG_WIDTH || ripFlag[0] == ' ' ||
      ripFlag[0] == '"' || !lines.nextValue(lastDate) || !lines.nextValue(lastTime)) {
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

// Any other entry, value by value with the field rule's every case; its
// texts are kept with the table, and it is written anew. With `source`,
// each value is read alone, so that its line is known.
void readEntryByValues(TextReader& file, DoorTable& table, EntrySource* source = nullptr) {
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
  const auto kept = [&](std::string_view value) { return table.keep(std::string(value)); };
  DoorEntry& added = table.entries.emplace_back();
  added.name = kept(nextValue().readValue("name"));
  added.lastUser = kept(nextValue().readValue("last user"));
  const std::size_t countStart = file.position();
  added.useCount = nextValue().readIntegerField("use count");
  const std::string_view countRead = file.bytes().substr(countStart, file.position() - countStart);
  std::string flag(nextValue().readValue("RIP flag"));
  if (source != nullptr) {
    const std::size_t first = countRead.find_first_not_of(" \t\r\n,");
    source->texts[0] = added.name;
    source->texts[1] = added.lastUser;
    source->useCount = added.useCount;
    source->texts[2] = first == std::string_view::npos
                           ? std::string()
                           : std::string(countRead.substr(
                                 first, countRead.find_last_not_of(" \t\r\n,") + 1 - first));
    source->texts[3] = flag;
  }
  flag.resize(RIP_FLAG_WIDTH, ' ');
  added.ripFlag = table.keep(std::move(flag));
  added.lastDate = kept(nextValue().readValue("date"));
  added.lastTime = kept(nextValue().readValue("time"));
  if (source != nullptr) {
    source->texts[4] = added.lastDate;
    source->texts[5] = added.lastTime;
    source->whole = true;
  }
  table.readSpans.emplace_back(entryStart, entryStart);
}

}  // namespace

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
      readEntryByValues(file, table, &sources->entries.emplace_back());
    } else if (!commaFree || !readWrittenEntry(file, table)) {
      readEntryByValues(file, table);
    }
  }
  // The entries read in the written form view these bytes, which never move.
  if (!table.texts) table.texts = std::make_shared<DoorTexts>();
  table.texts->readBytes = file.sharedBytes();
  return table;
}

DoorTable readDoorList(FileReader& files, const NodeConfig& config, DoorListSources* sources) {
  TextReader file = openRead(files, doorListPath(config), MAX_DOOR_LIST_BYTES);
  return readDoorTable(file, sources);
}

}  // namespace tavrell
