#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/local_time.h"
#include "records/door_list.h"

namespace tavrell {

/// The first line of history.csv: the names of its columns. `uses` is the
/// door's use count after the use; it tells the next run whether the door
/// list holds the use of a line that a killed run left.
inline constexpr std::string_view HISTORY_HEADER =
    "date,time,utc_offset,node,door,door_name,caller,uses";

/// The longest line a run writes: a door name as long as the largest door
/// list, each byte three in UTF-8, and the rest of the line. A line longer
/// than this was not written by a run.
inline constexpr std::size_t LONGEST_HISTORY_LINE = 3 * MAX_DOOR_LIST_BYTES + 1024;

/// A door list's text (CP437) as the history holds it: UTF-8, every byte
/// below 0x20 the character a DOS screen shows for it, so that no control
/// byte reaches the file.
std::string historyText(std::string_view cp437);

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

/// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
long dayNumber(int year, int month, int day);

/// "2026-12-06" and "14:05:00".
std::string historyDate(const LocalTime& time);
std::string historyTime(const LocalTime& time);

/// One record as a line of CSV, without its line end: a value holding a
/// comma, a double quote or a line end is quoted, its quotes doubled.
std::string historyLine(const HistoryRecord& record);
/// The same, added to `line`.
void appendHistoryLine(std::string& line, const HistoryRecord& record);

/// The record of one line of CSV (without its line end); false when the line
/// is not one: a wrong number of values, a quote out of place, a date, time,
/// offset or number that is not one.
bool parseHistoryLine(std::string_view line, HistoryRecord& record, std::string& doorNameStore,
                      std::string& callerStore);

}  // namespace tavrell
