#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "records/door_list.h"

namespace tavrell {

/// What stands after the history's last line end, and so what the next door
/// run does there before it appends its own line.
enum class TailKind {
  ENDED,           // nothing: the file is empty or ends in a line end
  LONE_CR,         // a CR ends the file: its LF is added
  HEADER_PART,     // the file is its header, or the start of it: completed
  HELD,            // a run's line whose use the door list holds: ended, kept
  UNJUDGED,        // a run's line, with no door list to judge it (the check)
  UNCOMMITTED,     // a run's line cut short, or one the door list lacks: removed
  HELD_THEN_JUNK,  // a held line with bytes glued after it: split, both kept
  FOREIGN,         // anything else, or longer than a run's line: kept, ended
};

/// The bytes after the last line end (CR LF, LF or CR alone) of a history.
struct HistoryTail {
  TailKind kind = TailKind::ENDED;
  std::uint64_t start = 0;  // where they begin
  std::uint64_t size = 0;   // of the whole file
  /// HELD_THEN_JUNK: the line's length, the rest is the junk; HEADER_PART:
  /// how much of the header stands (after a byte-order mark).
  std::size_t kept = 0;
  std::string bytes;  // the tail, when it is no longer than a run's line
};

/// Reads only the tail, backwards from the end: never more than the longest
/// line a run writes. `table` is the door list as this run read it, or null.
HistoryTail findHistoryTail(RecordFile& file, const DoorTable* table);

/// Does what `tail` needs, so that the next byte appended begins a line.
/// Never cuts a byte before the last line end.
void settleHistoryTail(RecordFile& file, const HistoryTail& tail);

/// What the next door run will do with `tail`, for the check; empty for ENDED.
std::string tailNote(const HistoryTail& tail);

/// How the lines of a history end, judged from its start and its end.
enum class LineEnds { CR_LF, LF_ALONE, CR_ALONE, MIXED, NONE };
LineEnds sampleLineEnds(RecordFile& file);

}  // namespace tavrell
