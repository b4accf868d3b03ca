#include "history/history_tail.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/run_failure.h"
#include "base/text/text_file.h"
#include "base/values.h"
#include "history/history_line.h"

namespace tavrell {
namespace {

constexpr std::size_t TAIL_PIECE = 4096;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// How far a tail, which holds no line end, has the shape of a run's line.
struct Shape {
  enum Kind { WHOLE, PREFIX, JUNK_AFTER, OTHER } kind = OTHER;
  std::size_t lineLength = 0;  // JUNK_AFTER: where the last value ends
  std::size_t usesAt = 0;      // WHOLE, JUNK_AFTER: where the last value begins
};

// One value of the line, plain or quoted, and the comma after it.
Shape::Kind skipValue(std::string_view t, std::size_t& i) {
  if (i == t.size()) return Shape::PREFIX;
  if (t[i] == '"') {
    for (++i;; ++i) {
      if (i == t.size()) return Shape::PREFIX;
      if (t[i] != '"') continue;
      if (i + 1 == t.size()) return Shape::PREFIX;  // the end, or a doubled quote
      if (t[i + 1] != '"') break;
      ++i;
    }
    ++i;
    if (i == t.size()) return Shape::PREFIX;
    if (t[i] != ',') return Shape::OTHER;
  } else {
    for (;; ++i) {
      if (i == t.size()) return Shape::PREFIX;
      if (t[i] == ',') break;
      if (t[i] == '"') return Shape::OTHER;
    }
  }
  ++i;
  return Shape::WHOLE;
}

// A run of at most `most` bytes that `allowed` takes, ended by a comma.
template <typename Allowed>
Shape::Kind skipWord(std::string_view t, std::size_t& i, std::size_t most, Allowed allowed) {
  for (std::size_t n = 0;; ++i, ++n) {
    if (i == t.size()) return Shape::PREFIX;
    if (t[i] == ',') {
      ++i;
      return n == 0 ? Shape::OTHER : Shape::WHOLE;
    }
    if (n == most || !allowed(t[i])) return Shape::OTHER;
  }
}

Shape shapeOf(std::string_view t) {
  static constexpr std::string_view FIXED = "0000-00-00,00:00:00,+00:00,";
  std::size_t i = 0;
  for (; i < FIXED.size(); ++i) {
    if (i == t.size()) return {Shape::PREFIX};
    const char want = FIXED[i];
    const bool fits = want == '0'   ? isDigit(t[i])
                      : want == '+' ? t[i] == '+' || t[i] == '-'
                                    : t[i] == want;
    if (!fits) return {};
  }
  const auto node = [](char c) {
    return isDigit(c) || c == '.' || c == '-' || c == '+' || c == 'E';
  };
  for (const Shape::Kind kind : {skipWord(t, i, 16, node), skipWord(t, i, 5, isDigit)}) {
    if (kind != Shape::WHOLE) return {kind};
  }
  for (int value = 0; value < 2; ++value) {
    const Shape::Kind kind = skipValue(t, i);
    if (kind != Shape::WHOLE) return {kind};
  }
  Shape shape;
  shape.usesAt = i;
  if (i < t.size() && t[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < t.size() && isDigit(t[i]) && i - digits < 6) ++i;
  if (i == digits) return {i == t.size() ? Shape::PREFIX : Shape::OTHER};
  shape.kind = i == t.size() ? Shape::WHOLE : Shape::JUNK_AFTER;
  shape.lineLength = i;
  return shape;
}

// The entry of `door` as this run found it, before its own use.
const DoorEntry* entryFound(const DoorTable& table, int door) {
  if (table.recorded && table.recorded->door == door) return &table.recorded->before;
  return doorEntry(table, static_cast<float>(door));
}

// The door list holds the use: its door's entry has the line's count,
// caller, date and time.
bool doorListHolds(const DoorTable& table, const HistoryRecord& record) {
  const DoorEntry* entry = entryFound(table, record.door);
  return entry != nullptr && entry->useCount == record.uses &&
         historyText(entry->lastUser) == record.caller &&
         entry->lastDate == historyDate(record.when).substr(5, 5) &&
         entry->lastTime == historyTime(record.when).substr(0, 5);
}

// Whether the line is dated at or after its door's last use in the door
// list, or just over a year's end from it.
bool notBeforeLastUse(const DoorEntry& entry, const HistoryRecord& record) {
  const std::string at =
      historyDate(record.when).substr(5, 5) + " " + historyTime(record.when).substr(0, 5);
  const std::string last = std::string(entry.lastDate) + " " + std::string(entry.lastTime);
  return at >= last || (at.starts_with("01-") && last.starts_with("12-"));
}

// The line of a run killed before it replaced the door list: a run after it
// finds the door list as the killed run found it, so the line's count is
// one more than its door's, or, where the line was cut short, the start of
// that count on a line dated after the door's last use (an older line the
// sysop left without its line end is dated before it, and stays).
bool killedRunsLine(const DoorTable& table, const HistoryRecord& record,
                    std::string_view usesText) {
  const DoorEntry* entry = entryFound(table, record.door);
  if (entry == nullptr || usesText.empty()) return false;
  const auto next =
      std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(entry->useCount) + 1U));
  if (usesText == next) return true;
  return next.starts_with(usesText) && notBeforeLastUse(*entry, record);
}

}  // namespace

HistoryTail findHistoryTail(RecordFile& file, const DoorTable* table) {
  HistoryTail tail;
  tail.size = file.size();
  if (tail.size == 0) return tail;
  // Backwards to the last line end, no further than a run's line.
  std::string bytes;
  std::uint64_t from = tail.size;
  std::size_t end = std::string::npos;
  while (from > 0 && end == std::string::npos && bytes.size() <= LONGEST_HISTORY_LINE) {
    const std::uint64_t next = from > TAIL_PIECE ? from - TAIL_PIECE : 0;
    const std::string piece = file.readAt(next, static_cast<std::size_t>(from - next));
    from = next;
    const auto found = std::find_if(piece.rbegin(), piece.rend(), isLineEnd);
    if (found != piece.rend()) {
      end = piece.size() - static_cast<std::size_t>(found - piece.rbegin()) - 1;
      bytes.insert(0, piece, end + 1, std::string::npos);
      if (bytes.empty()) {
        tail.kind = piece[end] == '\r' ? TailKind::LONE_CR : TailKind::ENDED;
        return tail;
      }
    } else {
      bytes.insert(0, piece);
    }
  }
  tail.start = tail.size - bytes.size();
  if (bytes.size() > LONGEST_HISTORY_LINE) {
    tail.kind = TailKind::FOREIGN;  // no run wrote it
    return tail;
  }
  tail.bytes = std::move(bytes);
  const std::string_view t = tail.bytes;

  if (tail.start == 0) {
    const std::size_t mark = t.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0;
    if (HISTORY_HEADER.starts_with(t.substr(mark))) {
      tail.kind = TailKind::HEADER_PART;
      tail.kept = t.size() - mark;
      return tail;
    }
  }
  const Shape shape = shapeOf(t);
  HistoryRecord record;
  std::string doorName;
  std::string caller;
  const std::string_view line = t.substr(0, shape.lineLength);
  const bool parsed = (shape.kind == Shape::WHOLE || shape.kind == Shape::JUNK_AFTER) &&
                      parseHistoryLine(line, record, doorName, caller);
  if (shape.kind == Shape::PREFIX) {
    tail.kind = TailKind::UNCOMMITTED;
  } else if (!parsed) {
    tail.kind = TailKind::FOREIGN;
  } else if (table == nullptr) {
    tail.kind = shape.kind == Shape::WHOLE ? TailKind::UNJUDGED : TailKind::FOREIGN;
  } else if (doorListHolds(*table, record)) {
    tail.kind = shape.kind == Shape::WHOLE ? TailKind::HELD : TailKind::HELD_THEN_JUNK;
    tail.kept = shape.lineLength;
  } else if (shape.kind == Shape::WHOLE && killedRunsLine(*table, record, t.substr(shape.usesAt))) {
    tail.kind = TailKind::UNCOMMITTED;
  } else {
    tail.kind = TailKind::FOREIGN;
  }
  return tail;
}

void settleHistoryTail(RecordFile& file, const HistoryTail& tail) {
  switch (tail.kind) {
    case TailKind::ENDED:
      return;
    case TailKind::LONE_CR:
      file.append("\n");
      return;
    case TailKind::HEADER_PART:
      file.append(std::string(HISTORY_HEADER.substr(tail.kept)) + "\r\n");
      return;
    case TailKind::UNCOMMITTED:
      file.truncate(tail.start);
      // After a CR alone, the LF that ends the line as a run ends it.
      if (tail.start > 0 && file.readAt(tail.start - 1, 1) == "\r") file.append("\n");
      return;
    case TailKind::HELD_THEN_JUNK: {
      const std::string junk = tail.bytes.substr(tail.kept);
      file.truncate(tail.start + tail.kept);
      try {
        file.append("\r\n" + junk + "\r\n");
      } catch (const RunFailure&) {
        // The cut freed room for the junk at least: put it back as it stood.
        try {
          file.append(junk);
        } catch (const RunFailure&) {
        }
        throw;
      }
      return;
    }
    case TailKind::HELD:
    case TailKind::UNJUDGED:
    case TailKind::FOREIGN:
      file.append("\r\n");
      return;
  }
}

std::string tailNote(const HistoryTail& tail) {
  // A tail longer than a run's line was not read whole.
  const std::string bytes = tail.kind == TailKind::FOREIGN && tail.bytes.empty()
                                ? "more than " + std::to_string(LONGEST_HISTORY_LINE) + " bytes"
                                : std::to_string(tail.size - tail.start) + " bytes";
  switch (tail.kind) {
    case TailKind::ENDED:
      return {};
    case TailKind::LONE_CR:
      return "its last line ends in a CR alone: the next door run adds the LF";
    case TailKind::HEADER_PART:
      return "it holds only its header, or the start of it, without a line end: the next door "
             "run completes the header";
    case TailKind::HELD:
      return "its last line has no line end, and the door list holds that use: the next door "
             "run ends the line and keeps it";
    case TailKind::UNJUDGED:
      return "its last line has no line end: the next door run ends and keeps it when the door "
             "list holds that use, and removes it when not";
    case TailKind::UNCOMMITTED:
      return "its last line has no line end and is a use the door list lacks, from a run "
             "stopped while it recorded it (" +
             bytes + "): the next door run removes it";
    case TailKind::HELD_THEN_JUNK:
      return "its last line is followed by " + std::to_string(tail.bytes.size() - tail.kept) +
             " bytes without a line end: the next door run ends the line after its last value "
             "and keeps those bytes on a line of their own";
    case TailKind::FOREIGN:
      return "it ends in " + bytes +
             " without a line end that are no line a run wrote: the next door run keeps them, "
             "ends them and starts its own line after them";
  }
  return {};
}

LineEnds sampleLineEnds(RecordFile& file) {
  const std::uint64_t size = file.size();
  constexpr std::size_t SAMPLE = 64 * 1024;
  std::size_t counts[3] = {};  // CR LF, LF alone, CR alone
  // A CR that ends a piece before the file's end may have its LF after it.
  const auto count = [&](const std::string& piece, bool endsFile) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
      if (piece[i] == '\n') {
        ++counts[1];
      } else if (piece[i] != '\r') {
        continue;
      } else if (i + 1 < piece.size() && piece[i + 1] == '\n') {
        ++counts[0];
        ++i;
      } else if (i + 1 < piece.size() || endsFile) {
        ++counts[2];
      }
    }
  };
  count(file.readAt(0, SAMPLE), size <= SAMPLE);
  if (size > SAMPLE)
    count(file.readAt(std::max<std::uint64_t>(SAMPLE, size - SAMPLE), SAMPLE), true);
  const int kinds = (counts[0] > 0) + (counts[1] > 0) + (counts[2] > 0);
  if (kinds == 0) return LineEnds::NONE;
  if (kinds > 1) return LineEnds::MIXED;
  return counts[0] > 0 ? LineEnds::CR_LF : counts[1] > 0 ? LineEnds::LF_ALONE : LineEnds::CR_ALONE;
}

}  // namespace tavrell
