#include "history/history_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/run_failure.h"
#include "base/text/text_file.h"
#include "base/text/text_lines.h"
#include "base/values.h"

namespace tavrell {

HistoryReader::HistoryReader(RecordFile& file, const LocalTime& now, std::size_t pieceSize)
    : file_(file), pieceSize_(pieceSize), size_(file.size()) {
  nowUtcMinutes_ = static_cast<std::int64_t>(dayNumber(now.year, now.month, now.day)) * 1440 +
                   now.hour * 60 + now.minute - now.utcOffsetMinutes;
}

bool HistoryReader::readMore() {
  if (atEnd_) return false;
  if (pos_ > 0) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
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

// Where the first `c` in [from, to) is, or `to` when there is none.
std::size_t findIn(const char* data, std::size_t from, std::size_t to, char c) {
  const void* found = std::memchr(data + from, c, to - from);
  return found == nullptr ? to : static_cast<std::size_t>(static_cast<const char*>(found) - data);
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

HistoryReader::Scan HistoryReader::quotedLineEnd(std::size_t& end) const {
  const char* data = buffer_.data();
  const std::size_t size = buffer_.size();
  const std::size_t limit = pos_ + LONGEST_HISTORY_LINE;
  const auto more = [&] { return atEnd_ || size >= limit ? Scan::FAILED : Scan::MORE; };
  std::size_t at = pos_;
  for (std::size_t values = 1;; ++values) {
    if (at < size && data[at] == '"') {
      // Quoted: up to the closing quote, over line ends; a doubled one stays.
      for (++at;; at += 2) {
        at = findIn(data, at, std::min(size, limit), '"');
        if (at == std::min(size, limit)) return more();
        if (at + 1 == size && !atEnd_) return Scan::MORE;
        if (at + 1 == size || data[at + 1] != '"') break;
      }
      ++at;
    } else {
      while (at < size && data[at] != ',' && data[at] != '"' && !isLineEnd(data[at])) ++at;
      if (at == size && !atEnd_)
        return at - pos_ > LONGEST_HISTORY_LINE ? Scan::FAILED : Scan::MORE;
      if (at < size && data[at] == '"') return Scan::FAILED;  // a quote opens only a value
    }
    if (at + 1 == size && data[at] == '\r' && !atEnd_) return Scan::MORE;  // CR LF, or CR?
    if (at == size || isLineEnd(data[at])) {
      end = at;
      return at - pos_ > LONGEST_HISTORY_LINE ? Scan::FAILED : Scan::FOUND;
    }
    if (data[at] != ',' || values == 8) return Scan::FAILED;
    ++at;
  }
}

void HistoryReader::countDamaged(std::uint64_t number) {
  ++damaged_;
  if (firstDamaged_.size() < DAMAGED_LINES_NAMED) firstDamaged_.push_back(number);
}

// A run writes nothing before DOS's clock begins, in 1980, nor after today
// where it runs.
bool HistoryReader::runCouldWrite(const HistoryRecord& record) const {
  if (record.when.year < 1980 || record.door > MAX_DOORS) return false;
  const long day = dayNumber(record.when.year, record.when.month, record.when.day);
  const std::int64_t minutes = nowUtcMinutes_ + record.when.utcOffsetMinutes;
  const std::int64_t today = (minutes >= 0 ? minutes : minutes - 1439) / 1440;
  return day <= today;
}

bool HistoryReader::next(HistoryRecord& record) {
  for (;;) {
    // The physical line at pos_: up to CR LF, LF or CR alone.
    const std::size_t end = lineEndFrom(buffer_, pos_);
    const std::size_t size = buffer_.size();
    if (end + 1 == size && buffer_[end] == '\r' && !atEnd_) {
      readMore();  // is the CR's LF in the next piece?
      continue;
    }
    if (skipping_) {
      // The rest of a line too long to be a run's, counted already.
      pos_ = end == size ? size : end + lineEndLength(buffer_, end);
      if (end < size) {
        skipping_ = false;
        ++lineNumber_;
      } else if (!readMore()) {
        return false;
      }
      continue;
    }
    if (end == size && !atEnd_) {
      if (size - pos_ > LONGEST_HISTORY_LINE) {
        countDamaged(lineNumber_);
        skipping_ = true;
        pos_ = size;
      }
      readMore();
      continue;
    }
    if (pos_ == size) return false;
    const std::uint64_t number = lineNumber_;
    std::string_view line(buffer_.data() + pos_, end - pos_);
    if (std::exchange(first_, false)) {
      if (line.starts_with(BYTE_ORDER_MARK)) {
        line.remove_prefix(BYTE_ORDER_MARK.size());
        pos_ += BYTE_ORDER_MARK.size();  // no part of the first value
      }
      if (line == HISTORY_HEADER) {
        pos_ = end + lineEndLength(buffer_, end);
        ++lineNumber_;
        continue;
      }
    }
    // A quoted value may hold line ends: the line then runs on.
    std::size_t spanEnd = end;
    if (line.find('"') != std::string_view::npos) {
      const Scan scan = quotedLineEnd(spanEnd);
      if (scan == Scan::MORE) {
        readMore();
        continue;
      }
      if (scan == Scan::FAILED) spanEnd = end;
      line = std::string_view(buffer_.data() + pos_, spanEnd - pos_);
    }
    if (spanEnd == buffer_.size()) {
      // The file ends inside this line: a use still being recorded.
      unterminated_ = true;
      pos_ = spanEnd;
      return false;
    }
    if (line.size() <= LONGEST_HISTORY_LINE &&
        parseHistoryLine(line, record, doorNameStore_, callerStore_) && runCouldWrite(record)) {
      record.line = number;
      lineNumber_ += lineEndCount(line) + 1;
      pos_ = spanEnd + lineEndLength(buffer_, spanEnd);
      return true;
    }
    // Damaged: only this physical line; the next one is read afresh.
    countDamaged(number);
    ++lineNumber_;
    pos_ = end + lineEndLength(buffer_, end);
  }
}

}  // namespace tavrell
