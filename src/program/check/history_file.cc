/*
 * Reports how a node's history file ends and how its lines end, as notes alone: no problem is
 * added here, so nothing found makes the node not ready. One read-only handle serves both the
 * search of the tail and the sample of the line ends, and each adds at most one note.
 */
#include "program/check/history_file.h"

#include <memory>
#include <string>
#include <string_view>

#include "base/run_failure.h"
#include "history/history_tail.h"

namespace tavrell {

void checkHistoryTail(Looking& look, NodeReport& report, const NodeConfig& config,
                      const DoorTable* table) {
  std::unique_ptr<RecordFile> file;
  try {
    file = look.records.openRecordFile(config.historyPath.dosPath, {}, false,
                                       config.historyPath.origin());
  } catch (const RunFailure&) {
    return;  // missing, or told as the history's output
  }
  // Named as the history's output is, whatever the file calls itself.
  const std::string name = withOrigin(
      look.inspector.surveyOutput(config.historyPath.dosPath, config.historyPath.origin())
          .shownName,
      config.historyPath.origin());
  // The door list may be null; it is passed on as it is. An empty text means there is nothing to
  // tell.
  const std::string tail = tailNote(findHistoryTail(*file, table));
  if (!tail.empty()) report.notes.push_back(name + ": " + tail);
  static constexpr std::string_view WHAT_RUNS_DO =
      ": tavrell-stats reads them as lines, and door runs append theirs with CR LF";
  switch (sampleLineEnds(*file)) {
    case LineEnds::LF_ALONE:
      report.notes.push_back(name + ": its lines end in LF alone, not CR LF" +
                             std::string(WHAT_RUNS_DO));
      break;
    case LineEnds::CR_ALONE:
      report.notes.push_back(name + ": its lines end in CR alone, not CR LF" +
                             std::string(WHAT_RUNS_DO));
      break;
    case LineEnds::MIXED:
      report.notes.push_back(name + ": its lines end in more than one way (CR LF, LF or CR alone)" +
                             std::string(WHAT_RUNS_DO));
      break;
    // CR LF is what door runs append themselves, and without line ends there is nothing to
    // compare, so neither case gets a note.
    case LineEnds::CR_LF:
    case LineEnds::NONE:
      break;
  }
}

}  // namespace tavrell
