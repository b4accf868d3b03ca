#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

}  // namespace tavrell
