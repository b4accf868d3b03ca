#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/node_config.h"
#include "config/run_options.h"
#include "platform/platform.h"
#include "records/door_list.h"

namespace tavrell {

/// The first line of history.csv: the names of its columns. `uses` is the
/// door's use count after the use; it tells the next run whether the door
/// list holds the use of a line that a killed run left.
inline constexpr std::string_view HISTORY_HEADER =
    "date,time,utc_offset,node,door,door_name,caller,uses";

/// One use as the history holds it; the texts are UTF-8 and stay valid until
/// the reader's next read.
struct HistoryRecord {
  LocalTime when;  // local time, with its offset from UTC
  std::string_view node;
  int door = 0;
  std::string_view doorName;
  std::string_view caller;
  int uses = 0;
  std::uint64_t line = 0;  // the line of the file it begins on, from 1
};

/// "2026-12-06", "14:05:00" and "+01:00".
std::string historyDate(const LocalTime& time);
std::string historyTime(const LocalTime& time);
std::string historyOffset(const LocalTime& time);

/// One record as a line of CSV, without its line end: a value holding a
/// comma, a double quote or a line end is quoted, its quotes doubled.
std::string historyLine(const HistoryRecord& record);

/// The record of one line of CSV (without its line end); false when the line
/// is not one: a wrong number of values, a quote out of place, a date, time,
/// offset or number that is not one.
bool parseHistoryLine(std::string_view line, HistoryRecord& record, std::string& doorNameStore,
                      std::string& callerStore);

/// The use this run recorded, appended to the history without its line end
/// and flushed to disk, so that replacing the door list commits both. Made
/// under the door list's lock, it first settles a last line that a killed
/// run left without its line end: kept when the door list holds its use,
/// dropped when not. Destroyed before `complete`, it takes its line back.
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
