#include "history/history.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/run_failure.h"
#include "base/values.h"
#include "history/history_tail.h"

namespace tavrell {
namespace {

class DoorListCommittingHistory : public OutputFile {
 public:
  DoorListCommittingHistory(std::unique_ptr<OutputFile> doorList, PendingHistoryLine& line)
      : doorList_(std::move(doorList)), line_(line) {}

  void write(std::string_view bytes) override { doorList_->write(bytes); }
  void replace() override {
    doorList_->replace();
    line_.complete();
  }
  void flushFolder() override { doorList_->flushFolder(); }
  const std::string& folder() const override { return doorList_->folder(); }
  const std::string& shownName() const override { return doorList_->shownName(); }

 private:
  std::unique_ptr<OutputFile> doorList_;
  PendingHistoryLine& line_;
};

// CP437 text as the history holds it. Most names are printable ASCII, which
// reads the same in both.
std::string_view utf8Of(std::string_view cp437, std::string& store) {
  if (std::all_of(cp437.begin(), cp437.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b < 0x7F;
      })) {
    return cp437;
  }
  store = historyText(cp437);
  return store;
}

}  // namespace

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
  settleHistoryTail(*file_, findHistoryTail(*file_, &table));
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
