#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/history.h"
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
};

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
};

inline constexpr std::array<std::string_view, 7> WEEKDAY_NAMES = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
inline constexpr std::size_t TOP_CALLERS = 10;
inline constexpr std::size_t CHART_DOORS = 5;
inline constexpr std::size_t CHART_MONTHS = 36;

/// The trend of the last 30 days against the 30 before: "+25%", "-40%",
/// "0%", "new" when nothing came before, or "" when neither has a use.
std::string trendText(const DoorRow& row);

/// Counts the uses of a history one by one; what it keeps grows with the
/// doors, callers and months, never with the number of uses.
class Tally {
 public:
  Tally(const DoorTable& doorList, Filters filters, long today, bool callersLeftOut);

  void add(const HistoryRecord& use);
  Report finish() const;

 private:
  struct DoorCounts {
    std::string historyName;
    std::uint64_t last30 = 0;
    std::uint64_t previous30 = 0;
    std::uint64_t last365 = 0;
    std::uint64_t all = 0;
    std::vector<bool> callerSeen;  // by caller id
    std::uint64_t callers = 0;
    long lastDay = -1000000;
    int lastSecond = -1;
    std::string lastUse;
    int firstMonth = 0;  // of perMonth[0]
    std::vector<std::uint64_t> perMonth;
    bool used = false;
  };

  DoorCounts& countsOf(int door);
  void addDoorRows(Report& report) const;
  void addMonthChart(Report& report) const;

  std::uint32_t callerId(std::string_view caller);

  const DoorTable& doorList_;
  Filters filters_;
  long today_;
  bool callersLeftOut_;
  std::uint64_t uses_ = 0;
  std::optional<long> firstDay_;
  std::optional<long> lastDay_;
  std::vector<DoorCounts> doors_;  // by door number
  std::unordered_map<std::string, std::uint32_t> callerIds_;
  std::vector<std::uint64_t> callerUses_;
  std::vector<std::string> callerNames_;
  std::string key_;
  std::array<std::uint64_t, 24> byHour_{};
  std::array<std::uint64_t, 7> byWeekday_{};
};

/// The report of the door list alone, for an installation without a history.
Report doorListReport(const DoorTable& doorList, const Filters& filters, bool callersLeftOut);

}  // namespace tavrell::stats
