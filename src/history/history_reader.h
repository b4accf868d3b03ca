#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_line.h"
#include "platform/platform.h"
#include "records/door_list.h"

namespace tavrell {

/// Reads the uses of a history in large pieces, so that its size does not
/// matter: it keeps at most a piece and the longest line a run writes. The
/// header line is skipped, after a byte-order mark too. A line ends in CR
/// LF, LF or CR alone; a quoted value may hold line ends only as far as it
/// makes a whole line of the history's form. A damaged line is skipped and
/// counted, and reading goes on at the next line: so is a line longer than
/// a run writes, or dated before 1980 or after today where it was written,
/// or of a door no door list numbers. A last line without its line end is a
/// use still being recorded and is not read.
class HistoryReader {
 public:
  /// `now` is the clock's: no run wrote a use later.
  HistoryReader(RecordFile& file, const LocalTime& now, std::size_t pieceSize = 1 << 20);

  /// The next use; false at the end.
  bool next(HistoryRecord& record);

  std::uint64_t damagedLines() const { return damaged_; }
  /// The line numbers of the first few damaged lines.
  const std::vector<std::uint64_t>& firstDamaged() const { return firstDamaged_; }
  /// True when the file ended with a line without its line end.
  bool endedInsideLine() const { return unterminated_; }
  std::uint64_t bytesRead() const { return offset_; }
  std::uint64_t fileSize() const { return size_; }

 private:
  enum class Scan { FOUND, MORE, FAILED };
  bool readMore();
  Scan quotedLineEnd(std::size_t& end) const;
  bool runCouldWrite(const HistoryRecord& record) const;
  void countDamaged(std::uint64_t number);

  RecordFile& file_;
  std::size_t pieceSize_;
  std::uint64_t size_ = 0;
  std::uint64_t offset_ = 0;
  std::int64_t nowUtcMinutes_ = 0;
  std::string buffer_;
  std::size_t pos_ = 0;  // where the next line begins in buffer_
  bool atEnd_ = false;
  bool first_ = true;
  bool skipping_ = false;  // inside a line too long to be a run's
  bool unterminated_ = false;
  std::uint64_t lineNumber_ = 1;
  std::uint64_t damaged_ = 0;
  std::vector<std::uint64_t> firstDamaged_;
  std::string doorNameStore_;
  std::string callerStore_;
};

/// How many damaged lines a warning names.
inline constexpr std::size_t DAMAGED_LINES_NAMED = 5;

}  // namespace tavrell
