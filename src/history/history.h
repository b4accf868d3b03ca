#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/node_config.h"
#include "config/run_options.h"
#include "history/history_line.h"
#include "platform/platform.h"
#include "records/door_list.h"

namespace tavrell {

/// The use this run recorded, appended to the history without its line end
/// and flushed to disk, so that replacing the door list commits both. Made
/// under the door list's lock, it first settles what stands after the last
/// line end (settleHistoryTail): a killed run's line is kept when the door
/// list holds its use and removed when not; anything else stays. Destroyed
/// before `complete`, it takes its line back.
class PendingHistoryLine {
 public:
  PendingHistoryLine(RecordFileOpener& files, const NodeConfig& config, const RunOptions& options,
                     const DoorTable& table);
  ~PendingHistoryLine();
  PendingHistoryLine(const PendingHistoryLine&) = delete;
  PendingHistoryLine& operator=(const PendingHistoryLine&) = delete;

  /// Ends the line. A failure here is left to the next run, which finds the
  /// use in the door list and ends the line itself.
  void complete() noexcept;

 private:
  std::unique_ptr<RecordFile> file_;
  std::uint64_t sizeBefore_ = 0;
  bool completed_ = false;
};

/// The door list, whose replacement also completes `line`.
std::unique_ptr<OutputFile> committingHistory(std::unique_ptr<OutputFile> doorList,
                                              PendingHistoryLine& line);

/// Reads the uses of a history in large pieces, so that its size does not
/// matter. The header line is skipped; damaged lines are skipped and
/// counted; a last line without its line end is a use still being recorded
/// and is not read.
class HistoryReader {
 public:
  explicit HistoryReader(RecordFile& file, std::size_t pieceSize = 1 << 20);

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
  bool nextLine(std::string_view& line, bool& terminated);
  bool readMore();

  RecordFile& file_;
  std::size_t pieceSize_;
  std::uint64_t size_ = 0;
  std::uint64_t offset_ = 0;
  static constexpr std::size_t UNKNOWN = static_cast<std::size_t>(-1);
  std::string buffer_;
  std::size_t pos_ = 0;
  std::size_t nextQuote_ = UNKNOWN;  // in buffer_, or its size when none is left
  bool atEnd_ = false;
  bool first_ = true;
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
