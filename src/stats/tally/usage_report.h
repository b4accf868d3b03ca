#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/history_line.h"
#include "records/door_list.h"

namespace tavrell::stats {

/// "YYYY-MM-DD" of a day number.
std::string dateOfDay(long day);
/// The day number of "YYYY-MM-DD", if it is a date.
std::optional<long> parseDay(std::string_view text);

/// Which uses a report counts.
struct Filters {
  std::optional<int> door;
  std::optional<std::string> caller;  // letter case of a-z ignored
  std::optional<std::string> node;
  std::optional<long> since;  // day numbers, both days counted
  std::optional<long> until;
};

/// One door's line of the report.
struct DoorRow {
  int number = 0;
  std::string name;  // UTF-8
  std::uint64_t last30 = 0;
  std::uint64_t previous30 = 0;  // the 30 days before those
  std::uint64_t last365 = 0;
  std::uint64_t all = 0;
  std::uint64_t callers = 0;  // distinct
  std::string lastUse;        // "YYYY-MM-DD HH:MM", or the door list's "MM-DD HH:MM"
  std::string lastCaller;     // the door list's last user; empty with callers left out
  /// The door list's count where it has gone past 32767 and wrapped to a
  /// negative number: the uses it stands for are not known.
  std::optional<int> wrappedCount;
};

/// A wrapped count as the menus show it: the number while it fits their
/// column of five, "Reset" after.
std::string wrappedCountText(int count);

/// One series of the chart: uses per month.
struct ChartSeries {
  std::string name;
  std::vector<std::uint64_t> perMonth;
};

struct CallerCount {
  std::string name;
  std::uint64_t uses = 0;
};

struct Report {
  bool fromHistory = false;  // false: the door list alone
  bool callersLeftOut = false;
  long today = 0;  // the last day of the last 30 and 365 days
  std::uint64_t uses = 0;
  std::optional<long> firstDay;
  std::optional<long> lastDay;
  std::vector<DoorRow> doors;
  std::vector<CallerCount> topCallers;  // at most ten, busiest first
  std::array<std::uint64_t, 24> byHour{};
  std::array<std::uint64_t, 7> byWeekday{};  // Monday first
  std::vector<std::string> months;           // "YYYY-MM", the chart's
  std::vector<ChartSeries> series;           // the busiest doors, then "Other doors"
  /// The last month of the chart is the report's own, not yet over: its
  /// bars hold its uses so far.
  bool lastMonthSoFar = false;
  /// Uses of callers past the most a report tells apart (CALLERS_TOLD):
  /// counted everywhere but in the callers' columns and the busiest callers.
  std::uint64_t usesOfCallersNotTold = 0;
  std::uint64_t callersTold = 0;
};

inline constexpr std::array<std::string_view, 7> WEEKDAY_NAMES = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
/// The labels of the hours of the day, "00:00" to "23:00", as every form
/// shows them.
std::vector<std::string> hourLabels();
inline constexpr std::size_t TOP_CALLERS = 10;
inline constexpr std::size_t CHART_DOORS = 5;
inline constexpr std::size_t CHART_MONTHS = 36;
/// The most distinct callers, and bytes of their names, a report tells
/// apart: far more than a board has, and what keeps the report within 64 MiB
/// whatever the history holds.
inline constexpr std::size_t CALLERS_TOLD = 500000;
inline constexpr std::size_t CALLER_NAME_BYTES = 16 * 1024 * 1024;
/// The most of a door's name kept from the history, for a door the door
/// list no longer holds.
inline constexpr std::size_t HISTORY_NAME_BYTES = 1024;

/// The trend of the last 30 days against the 30 before: "+25%", "-40%",
/// "0%", "new" when nothing came before, or "" when neither has a use.
std::string trendText(const DoorRow& row);

/// The callers a report tells apart, each with its uses and the doors it
/// used: what it keeps grows with the callers alone.
class CallerTable {
 public:
  static constexpr std::uint32_t NONE = UINT32_MAX;
  /// The caller's number, made on its first use; NONE past the limits.
  std::uint32_t find(std::string_view name);
  std::size_t size() const { return callers_.size(); }
  std::string_view name(std::uint32_t id) const {
    return std::string_view(names_).substr(callers_[id].nameAt, callers_[id].nameLength);
  }
  std::uint64_t& uses(std::uint32_t id) { return callers_[id].uses; }
  std::uint64_t uses(std::uint32_t id) const { return callers_[id].uses; }
  /// True the first time `door` is marked for the caller.
  bool markDoor(std::uint32_t id, int door);

 private:
  struct Caller {
    std::uint64_t uses = 0;
    std::uint32_t nameAt = 0;
    std::uint32_t nameLength = 0;
    std::bitset<MAX_DOORS + 1> doors;
  };
  void grow();

  std::string names_;
  std::vector<Caller> callers_;
  std::vector<std::uint32_t> slots_;  // open addressing: caller number + 1, or 0
};

/// Counts the uses of a history one by one; what it keeps grows with the
/// doors a door list can number, the callers and the months used, never
/// with the number of uses.
class Tally {
 public:
  Tally(const DoorTable& doorList, Filters filters, long today, bool callersLeftOut);

  void add(const HistoryRecord& use);
  Report finish() const;

  /// Whether any use, whatever the other filters, matched the caller or the
  /// node asked for; true when none was asked for.
  bool callerFound() const { return !filters_.caller || callerFound_; }
  bool nodeFound() const { return !filters_.node || nodeFound_; }

 private:
  struct DoorCounts {
    std::string historyName;
    std::uint64_t last30 = 0;
    std::uint64_t previous30 = 0;
    std::uint64_t last365 = 0;
    std::uint64_t all = 0;
    std::uint64_t callers = 0;
    long lastDay = -1000000;
    int lastSecond = -1;
    std::string lastUse;
    std::map<int, std::uint64_t> perMonth;  // only the months used
    bool used = false;
  };

  void addDoorRows(Report& report) const;
  void addMonthChart(Report& report) const;

  const DoorTable& doorList_;
  Filters filters_;
  long today_;
  bool callersLeftOut_;
  std::uint64_t uses_ = 0;
  bool callerFound_ = false;
  bool nodeFound_ = false;
  std::uint64_t usesOfCallersNotTold_ = 0;
  std::optional<long> firstDay_;
  std::optional<long> lastDay_;
  std::vector<DoorCounts> doors_ = std::vector<DoorCounts>(MAX_DOORS + 1);  // by door number
  CallerTable callers_;
  std::array<std::uint64_t, 24> byHour_{};
  std::array<std::uint64_t, 7> byWeekday_{};
};

/// The report of the door list alone, for an installation without a history.
Report doorListReport(const DoorTable& doorList, const Filters& filters, bool callersLeftOut);

}  // namespace tavrell::stats
