#include "history/history.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/cp437.h"
#include "base/run_failure.h"
#include "base/values.h"

namespace tavrell {
namespace {

constexpr std::size_t HISTORY_VALUES = 8;
// Longer than any line a run writes (the door list is at most 256 KiB): a
// last line longer than this was not left by a run.
constexpr std::uint64_t LONGEST_LINE = 512 * 1024;
constexpr std::size_t TAIL_PIECE = 4096;

bool needsQuotes(std::string_view value) {
  // A loop of its own: find_first_of searches the set once for every byte.
  return std::any_of(value.begin(), value.end(),
                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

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
  if (text.empty() || text.size() > 7) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') return false;
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last && value >= low && value <= high;
}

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
      store->clear();
      ++at;
      for (;;) {
        const std::size_t quote = line.find('"', at);
        if (quote == std::string_view::npos) return false;
        store->append(line.substr(at, quote - at));
        at = quote + 1;
        if (at < line.size() && line[at] == '"') {
          store->push_back('"');
          ++at;
          continue;
        }
        break;
      }
      value = *store;
      ++count;
      if (at == line.size()) break;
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
    at = comma + 1;
  }
  return count == HISTORY_VALUES;
}

// Whether `at` begins a line of the history: a date and a comma follow, or
// the start of one, where a line was cut short.
bool beginsLine(std::string_view tail, std::size_t at) {
  static constexpr std::string_view SHAPE = "0000-00-00,";
  const std::size_t length = std::min(SHAPE.size(), tail.size() - at);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = tail[at + i];
    if (SHAPE[i] == '0' ? c < '0' || c > '9' : c != SHAPE[i]) return false;
  }
  return true;
}

// The start of the last line of `file`, which does not end in a line end.
// A door name may hold a line end, but no line end inside a name is
// followed by a date and a comma unless the sysop named the door so; quotes
// cannot tell, since the line may be cut short inside one. Beyond
// LONGEST_LINE the answer is the size: no run wrote that line.
std::uint64_t lastLineStart(RecordFile& file, std::uint64_t size) {
  std::string tail;
  std::uint64_t from = size;
  while (from > 0 && size - from < LONGEST_LINE) {
    const std::uint64_t next = from > TAIL_PIECE ? from - TAIL_PIECE : 0;
    tail.insert(0, file.readAt(next, static_cast<std::size_t>(from - next)));
    const std::size_t newPiece = static_cast<std::size_t>(from - next);
    from = next;
    for (std::size_t i = newPiece; i-- > 0;) {
      if (tail[i] == '\n' && beginsLine(tail, i + 1)) return from + i + 1;
    }
  }
  return from == 0 ? 0 : size;
}

// True when the door list holds the use of `record`: its door's entry, as
// this run found it, has the line's count, caller, date and time.
bool doorListHolds(const DoorTable& table, const HistoryRecord& record) {
  if (record.door < 1 || record.door > table.doorCount()) return false;
  const DoorEntry& entry = table.recorded && table.recorded->door == record.door
                               ? table.recorded->before
                               : table.entries[static_cast<std::size_t>(record.door) - 1];
  return entry.useCount == record.uses && cp437ToUtf8(entry.lastUser) == record.caller &&
         entry.lastDate == historyDate(record.when).substr(5, 5) &&
         entry.lastTime == historyTime(record.when).substr(0, 5);
}

// A last line left without its line end is the use of a run that was
// killed, stopped by a full disk or lost power between appending it and
// replacing the door list, or just after. The door list says which: a use
// it holds keeps its line, ended now; one it lacks, or a line cut short,
// goes. A last line longer than any a run writes is no run's, and is ended.
void settleLastLine(RecordFile& file, const DoorTable& table) {
  const std::uint64_t size = file.size();
  if (size == 0 || file.readAt(size - 1, 1) == "\n") return;
  const std::uint64_t start = lastLineStart(file, size);
  bool endsInCr = false;
  if (start < size) {
    std::string line = file.readAt(start, static_cast<std::size_t>(size - start));
    // A full disk may have let the CR of the line end through.
    endsInCr = line.ends_with('\r');
    if (endsInCr) line.pop_back();
    HistoryRecord record;
    std::string doorName;
    std::string caller;
    if (!parseHistoryLine(line, record, doorName, caller) || !doorListHolds(table, record)) {
      file.truncate(start);
      return;
    }
  }
  file.append(endsInCr ? "\n" : "\r\n");
}

class DoorListCommittingHistory : public OutputFile {
 public:
  DoorListCommittingHistory(std::unique_ptr<OutputFile> doorList, PendingHistoryLine& line)
      : doorList_(std::move(doorList)), line_(line) {}

  void write(std::string_view bytes) override { doorList_->write(bytes); }
  void replace() override {
    doorList_->replace();
    line_.complete();
  }
  void keepOld() override { doorList_->keepOld(); }
  void putBack() override { doorList_->putBack(); }
  void flushFolder() override { doorList_->flushFolder(); }
  const std::string& folder() const override { return doorList_->folder(); }
  const std::string& shownName() const override { return doorList_->shownName(); }

 private:
  std::unique_ptr<OutputFile> doorList_;
  PendingHistoryLine& line_;
};

}  // namespace

namespace {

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
  const int minutes = std::abs(time.utcOffsetMinutes);
  *to++ = time.utcOffsetMinutes < 0 ? '-' : '+';
  to = putPadded(to, minutes / 60, 2);
  *to++ = ':';
  return putPadded(to, minutes % 60, 2);
}

// One record as a line of CSV, added to `line`.
void appendHistoryLine(std::string& line, const HistoryRecord& record) {
  char when[112];  // the date, the time and the offset, whatever their values
  char* end = putDate(when, record.when);
  *end++ = ',';
  for (const int value : {record.when.hour, record.when.minute, record.when.second}) {
    end = putPadded(end, value, 2);
    *end++ = ':';
  }
  end[-1] = ',';
  end = putOffset(end, record.when);
  *end++ = ',';
  line.append(when, static_cast<std::size_t>(end - when));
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

// CP437 text in UTF-8. Most names are ASCII, which reads the same in both.
std::string_view utf8Of(std::string_view cp437, std::string& store) {
  if (std::all_of(cp437.begin(), cp437.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x7F; })) {
    return cp437;
  }
  store = cp437ToUtf8(cp437);
  return store;
}

}  // namespace

std::string historyDate(const LocalTime& time) {
  char text[40];
  return std::string(text, putDate(text, time));
}

std::string historyTime(const LocalTime& time) { return timeText(time); }

std::string historyOffset(const LocalTime& time) {
  char text[32];
  return std::string(text, putOffset(text, time));
}

std::string historyLine(const HistoryRecord& record) {
  std::string line;
  appendHistoryLine(line, record);
  return line;
}

bool parseHistoryLine(std::string_view line, HistoryRecord& record, std::string& doorNameStore,
                      std::string& callerStore) {
  std::string_view values[HISTORY_VALUES];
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

PendingHistoryLine::PendingHistoryLine(RecordFileOpener& files, const NodeConfig& config,
                                       const RunOptions& options, const DoorTable& table) {
  const RecordedUse& use = *table.recorded;
  const DoorEntry& entry = table.entries[static_cast<std::size_t>(use.door) - 1];
  const std::string node = plainNumberText(options.nodeNumber);
  std::string doorNameStore;
  std::string callerStore;
  HistoryRecord record;
  record.when = use.when;
  record.node = node;
  record.door = use.door;
  record.doorName = utf8Of(entry.name, doorNameStore);
  record.caller = utf8Of(entry.lastUser, callerStore);
  record.uses = entry.useCount;

  file_ = files.openRecordFile(config.historyPath.dosPath, doorListPath(config).dosPath, true,
                               config.historyPath.origin());
  settleLastLine(*file_, table);
  sizeBefore_ = file_->size();
  // Written straight into one buffer: the header, when the file is new, and the line.
  std::string bytes;
  bytes.reserve(HISTORY_HEADER.size() + 64 + record.doorName.size() + record.caller.size());
  if (sizeBefore_ == 0) {
    bytes = HISTORY_HEADER;
    bytes += "\r\n";
  }
  appendHistoryLine(bytes, record);
  try {
    file_->append(bytes);
    file_->sync();
  } catch (const RunFailure&) {
    // A line cut short by a full disk goes; the destructor does not run here.
    try {
      file_->truncate(sizeBefore_);
    } catch (const RunFailure&) {
      // The next run drops it: the door list lacks its use.
    }
    throw;
  }
}

PendingHistoryLine::~PendingHistoryLine() {
  if (completed_ || !file_) return;
  try {
    file_->truncate(sizeBefore_);
  } catch (const RunFailure&) {
    // The next run finds the line without its use in the door list and drops it.
  }
}

void PendingHistoryLine::complete() noexcept {
  completed_ = true;
  try {
    file_->append("\r\n");
  } catch (const RunFailure&) {
    // The next run finds the use in the door list and ends the line.
  }
}

std::unique_ptr<OutputFile> committingHistory(std::unique_ptr<OutputFile> doorList,
                                              PendingHistoryLine& line) {
  return std::make_unique<DoorListCommittingHistory>(std::move(doorList), line);
}

HistoryReader::HistoryReader(RecordFile& file, std::size_t pieceSize)
    : file_(file), pieceSize_(pieceSize), size_(file.size()) {}

bool HistoryReader::readMore() {
  if (atEnd_) return false;
  buffer_.erase(0, pos_);
  pos_ = 0;
  nextQuote_ = UNKNOWN;  // the bytes moved
  const std::string piece = file_.readAt(offset_, pieceSize_);
  if (piece.empty()) {
    atEnd_ = true;
    return false;
  }
  offset_ += piece.size();
  buffer_ += piece;
  return true;
}

namespace {

// Where the first `c` at or after `from` is, or `size` when there is none.
std::size_t findFrom(const char* data, std::size_t size, std::size_t from, char c) {
  const void* found = std::memchr(data + from, c, size - from);
  return found == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(found) - data);
}

// Moves `at` from just inside a quoted field to just past its closing quote;
// false when the buffer ends first, or ends on a quote that the next piece may
// double.
bool skipQuotedField(const char* data, std::size_t size, bool atEnd, std::size_t& at) {
  for (;;) {
    at = findFrom(data, size, at, '"');
    if (at == size) return false;
    ++at;
    if (at == size && !atEnd) return false;
    if (at == size || data[at] != '"') return true;
    ++at;  // a doubled quote stays inside the field
  }
}

}  // namespace

// The next line of CSV, which a line end inside quotes does not end.
bool HistoryReader::nextLine(std::string_view& line, bool& terminated) {
  bool rescanned = false;  // once more after the end is found, for a quote at the very end
  for (;;) {
    const char* data = buffer_.data();
    const std::size_t size = buffer_.size();
    std::size_t at = pos_;
    for (;;) {
      const std::size_t end = findFrom(data, size, at, '\n');
      // Where the next quote is, found once for many lines: most have none.
      if (nextQuote_ == UNKNOWN || nextQuote_ < at) nextQuote_ = findFrom(data, size, at, '"');
      if (nextQuote_ < end) {
        at = nextQuote_ + 1;
        if (!skipQuotedField(data, size, atEnd_, at)) break;
        continue;
      }
      if (end == size) break;  // no line end yet
      std::size_t length = end - pos_;
      if (length > 0 && data[end - 1] == '\r') --length;
      line = std::string_view(data + pos_, length);
      lineNumber_ += static_cast<std::uint64_t>(std::count(data + pos_, data + end, '\n')) + 1;
      pos_ = end + 1;
      terminated = true;
      return true;
    }
    // The buffer ran out inside the line: read more of the file.
    if (readMore() || !std::exchange(rescanned, true)) continue;
    if (pos_ >= buffer_.size()) return false;
    // The file ends inside a line.
    line = std::string_view(buffer_.data() + pos_, buffer_.size() - pos_);
    pos_ = buffer_.size();
    terminated = false;
    return true;
  }
}

bool HistoryReader::next(HistoryRecord& record) {
  for (;;) {
    std::string_view line;
    bool terminated = false;
    const std::uint64_t number = lineNumber_;
    if (!nextLine(line, terminated)) return false;
    if (!terminated) {
      unterminated_ = true;
      return false;
    }
    if (std::exchange(first_, false) && line == HISTORY_HEADER) continue;
    if (parseHistoryLine(line, record, doorNameStore_, callerStore_)) {
      record.line = number;
      return true;
    }
    ++damaged_;
    if (firstDamaged_.size() < DAMAGED_LINES_NAMED) firstDamaged_.push_back(number);
  }
}

}  // namespace tavrell
