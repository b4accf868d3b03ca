#include "history/history_append.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/run_failure.h"
#include "base/text/text_file.h"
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
  void keepOld() override { doorList_->keepOld(); }
  void putBack() override { doorList_->putBack(); }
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

}  // namespace tavrell
