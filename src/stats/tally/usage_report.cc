/*
 * Counts the uses of a history one at a time and turns the totals into a Report. Tally::add
 * applies the filters, then updates the figures per door, caller, hour, weekday and month;
 * Tally::finish copies the totals and derives the rows, the busiest callers and the chart from
 * them. Dates are compared as day numbers, which dateOfDay and parseDay convert to and from text.
 * doorListReport fills the same Report without a history, from the door list alone.
 */
#include "stats/tally/usage_report.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/cp437.h"
#include "base/dos_path.h"
#include "base/values.h"

namespace tavrell::stats {
namespace {

// Numbers the months in one unbroken run, so that a new year needs no special case: 2024-12 is
// 24299 and 2025-01 is 24300.
int monthIndex(int year, int month) { return year * 12 + (month - 1); }

std::string monthText(int index) {
  // Undoes monthIndex: 24299 / 12 is 2024 and the remainder 11 is month 12. The first of that
  // month is written out and its day cut off.
  std::string text = dateOfDay(dayNumber(index / 12, index % 12 + 1, 1));
  return text.substr(0, 7);
}

// The busiest callers, most uses first, then by name.
void addTopCallers(Report& report, const CallerTable& callers) {
  std::vector<std::uint32_t> order(callers.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  const std::size_t shown = std::min(TOP_CALLERS, order.size());
  // Only the places shown are put in order, which spares sorting a large table. Caller numbers are
  // moved, not names, and the tie on names keeps the result independent of the history's order.
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                    [&](std::uint32_t a, std::uint32_t b) {
                      if (callers.uses(a) != callers.uses(b))
                        return callers.uses(a) > callers.uses(b);
                      return callers.name(a) < callers.name(b);
                    });
  for (std::size_t i = 0; i < shown; ++i) {
    report.topCallers.push_back({std::string(callers.name(order[i])), callers.uses(order[i])});
  }
}

// A name cut to at most `most` bytes, not inside a UTF-8 sequence.
std::string_view cutName(std::string_view name, std::size_t most) {
  if (name.size() <= most) return name;
  // name[end] is the first byte dropped. While it continues a character, the cut moves back to
  // that character's start: "é" after "a" takes bytes 1 and 2, so a cut at 2 moves to 1 and leaves
  // "a".
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

// The chart's busiest doors by their uses in it, each a series under its row's
// name, and the rest summed as one.
void addChartSeries(Report& report, std::unordered_map<int, std::vector<std::uint64_t>>& perDoor,
                    std::unordered_map<int, std::uint64_t>& inChart) {
  std::vector<int> busiest;
  for (const auto& [door, total] : inChart) busiest.push_back(door);
  // The map has no order of its own, so equal totals are settled by door number to keep the chart
  // the same from run to run.
  std::sort(busiest.begin(), busiest.end(), [&](int a, int b) {
    return inChart[a] != inChart[b] ? inChart[a] > inChart[b] : a < b;
  });
  ChartSeries others{"Other doors", std::vector<std::uint64_t>(report.months.size())};
  for (std::size_t i = 0; i < busiest.size(); ++i) {
    const int door = busiest[i];
    if (i < CHART_DOORS) {
      std::string name;
      // Needs the door rows already in the report; without them the series would have no name.
      for (const DoorRow& row : report.doors) {
        if (row.number == door) name = row.name;
      }
      report.series.push_back({name, perDoor[door]});
    } else {
      for (std::size_t m = 0; m < report.months.size(); ++m) others.perMonth[m] += perDoor[door][m];
    }
  }
  // With five doors or fewer there is nothing to sum, and no empty series is added.
  if (busiest.size() > CHART_DOORS) report.series.push_back(std::move(others));
}

}  // namespace

std::string dateOfDay(long day) {
  // Counts from 0000-03-01 instead of 1970-01-01. With years that start in March the leap day
  // comes last and shifts no other month. Day 0 passes through era 4, year 369 and day 306 and
  // comes out as 1970-01-01.
  const long z = day + 719468;
  // An era is 400 years, or 146097 days. Division rounds toward zero, so negative days are moved
  // down first: -1 belongs to era -1, not 0.
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long dayOfEra = z - era * 146097;
  // Takes out the leap days before dividing by 365. Day 1460 is the leap day that ends year 3; a
  // plain division would already give year 4.
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0, and each five of them from there take 153 days. Day 306 gives
  // 10, which is January, and day 1 of it.
  const long mp = (5 * dayOfYear + 2) / 153;
  const int dayOfMonth = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close a year that began the March before, so the calendar year is one
  // higher.
  const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  LocalTime when;
  when.year = static_cast<int>(year);
  when.month = month;
  when.day = dayOfMonth;
  return historyDate(when);
}

std::optional<long> parseDay(std::string_view text) {
  // The history's own reader knows its dates; a line with only a date
  // around it is the cheapest way to ask it.
  HistoryRecord record;
  std::string name;
  std::string caller;
  const std::string line = std::string(text) + ",00:00:00,+00:00,1,1,,,0";
  if (text.size() != 10 || !parseHistoryLine(line, record, name, caller)) return std::nullopt;
  return dayNumber(record.when.year, record.when.month, record.when.day);
}

std::string wrappedCountText(int count) {
  // The menus' count column is five wide.
  return count >= -9999 ? std::to_string(count) : std::string("Reset");
}

std::string trendText(const DoorRow& row) {
  // Settled first, as the division below needs a count other than zero.
  if (row.previous30 == 0) return row.last30 == 0 ? "" : "new";
  // The counts are unsigned, so they are subtracted as doubles: 30 against 40 gives -25 instead of
  // wrapping around.
  const double change = (static_cast<double>(row.last30) - static_cast<double>(row.previous30)) /
                        static_cast<double>(row.previous30) * 100.0;
  // Rounded before the sign is chosen, so 1001 against 1000 reads "0%" and not "+0%".
  const long rounded = std::lround(change);
  std::string text(rounded > 0 ? "+" : "");
  text += std::to_string(rounded);
  text += '%';
  return text;
}

// Looks the name up by hash and steps to the next slot on a collision. The search ends because at
// most half the slots are in use. A new name may move the stored ones, so views from name() must
// not be kept across a call.
std::uint32_t CallerTable::find(std::string_view name) {
  if (slots_.empty()) slots_.assign(1024, 0);
  // The size is 1024 doubled some number of times, always a power of two, so the mask does the
  // work of a remainder.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = std::hash<std::string_view>{}(name)&mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) {
      // The limits hold back new names only; a caller already in the table is still found once it
      // is full.
      if (callers_.size() >= CALLERS_TOLD || names_.size() + name.size() > CALLER_NAME_BYTES) {
        return NONE;
      }
      Caller caller;
      caller.nameAt = static_cast<std::uint32_t>(names_.size());
      caller.nameLength = static_cast<std::uint32_t>(name.size());
      names_.append(name);
      callers_.push_back(caller);
      const auto id = static_cast<std::uint32_t>(callers_.size() - 1);
      slots_[at] = id + 1;
      // Caller 513 makes 1026 against 1024 slots and doubles the table. This runs after the caller
      // is stored, because grow() rebuilds the slots from callers_.
      if (callers_.size() * 2 > slots_.size()) grow();
      return id;
    }
    if (this->name(slot - 1) == name) return slot - 1;
  }
}

void CallerTable::grow() {
  // A slot depends on the mask, so the old places are worthless and each caller is placed anew.
  // Caller numbers stay as they are, and no names are compared because they are known to differ.
  slots_.assign(slots_.size() * 2, 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint32_t id = 0; id < callers_.size(); ++id) {
    std::size_t at = std::hash<std::string_view>{}(name(id)) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = id + 1;
  }
}

// The door must lie within 0 to MAX_DOORS, or test() throws; Tally::add checks that before it
// calls.
bool CallerTable::markDoor(std::uint32_t id, int door) {
  auto& doors = callers_[id].doors;
  const auto bit = static_cast<std::size_t>(door);
  if (doors.test(bit)) return false;
  doors.set(bit);
  return true;
}

// Only a reference to the door list is kept, so the list must outlive the tally.
Tally::Tally(const DoorTable& doorList, Filters filters, long today, bool callersLeftOut)
    : doorList_(doorList),
      filters_(std::move(filters)),
      today_(today),
      callersLeftOut_(callersLeftOut) {}

void Tally::add(const HistoryRecord& use) {
  // Asked for at most until found, so a name the sysop mistyped is told.
  if (filters_.caller && !callerFound_) {
    callerFound_ = sameNameIgnoringCase(use.caller, *filters_.caller);
  }
  if (filters_.node && !nodeFound_) nodeFound_ = use.node == *filters_.node;
  if (use.door < 1 || use.door > MAX_DOORS) return;  // no door list numbers it
  const long day = dayNumber(use.when.year, use.when.month, use.when.day);
  if (filters_.door && use.door != *filters_.door) return;
  if (filters_.since && day < *filters_.since) return;
  if (filters_.until && day > *filters_.until) return;
  if (filters_.node && use.node != *filters_.node) return;
  if (filters_.caller && !sameNameIgnoringCase(use.caller, *filters_.caller)) return;

  // Past this point the use counts, so each total below covers the same set of uses.
  ++uses_;
  if (!firstDay_ || day < *firstDay_) firstDay_ = day;
  if (!lastDay_ || day > *lastDay_) lastDay_ = day;
  DoorCounts& door = doors_[static_cast<std::size_t>(use.door)];
  const std::string_view name = cutName(use.doorName, HISTORY_NAME_BYTES);
  // The name read last stays, so a door renamed in the course of the history goes by its latest
  // line.
  if (door.historyName != name) door.historyName.assign(name);
  door.used = true;
  ++door.all;
  // Today is 0 days ago: last30 takes 0 to 29, previous30 takes 30 to 59. A use dated after today
  // is in none of these spans but still counts in all.
  const long ago = today_ - day;
  if (ago >= 0 && ago < 30) ++door.last30;
  if (ago >= 30 && ago < 60) ++door.previous30;
  if (ago >= 0 && ago < 365) ++door.last365;
  const std::uint32_t caller = callers_.find(use.caller);
  if (caller == CallerTable::NONE) {
    ++usesOfCallersNotTold_;
  } else {
    // Only a caller's first use of this door raises the count, which keeps it to distinct callers.
    if (callers_.markDoor(caller, use.door)) ++door.callers;
    ++callers_.uses(caller);
  }
  const int second = use.when.hour * 3600 + use.when.minute * 60 + use.when.second;
  // The lines need not be in order of time, so the newest is sought; of two in the same second the
  // one read later wins.
  if (day > door.lastDay || (day == door.lastDay && second >= door.lastSecond)) {
    door.lastDay = day;
    door.lastSecond = second;
    door.lastUse = dateOfDay(day) + " " + timeText(use.when).substr(0, 5);  // HH:MM
  }
  // Needs an hour from 0 to 23, as the array has just those places.
  ++byHour_[static_cast<std::size_t>(use.when.hour)];
  // Day 0 was a Thursday, place 3 with Monday as 0. The remainder is negative for days before
  // 1970, so 7 is added: day -4 gives -1, then 6, a Sunday.
  ++byWeekday_[static_cast<std::size_t>(((day + 3) % 7 + 7) % 7)];
  ++door.perMonth[monthIndex(use.when.year, use.when.month)];
}

void Tally::addDoorRows(Report& report) const {
  // Every door of the door list, under the name it has now, and the doors
  // only the history knows.
  std::vector<int> numbers;
  for (int n = 1; n <= doorList_.doorCount(); ++n) {
    if (!filters_.door || *filters_.door == n) numbers.push_back(n);
  }
  // Starts past the door list, so no door gets two rows. The door filter needs no second check,
  // since add() marked only doors that passed it.
  for (std::size_t number = static_cast<std::size_t>(doorList_.doorCount()) + 1;
       number < doors_.size(); ++number) {
    if (doors_[number].used) numbers.push_back(static_cast<int>(number));
  }
  for (const int number : numbers) {
    DoorRow row;
    row.number = number;
    const auto at = static_cast<std::size_t>(number);
    // Null for a listed door without uses, whose row keeps its zeros. Doors past the list got here
    // by being used, so theirs is never null.
    const DoorCounts* counts = at < doors_.size() && doors_[at].used ? &doors_[at] : nullptr;
    if (number <= doorList_.doorCount()) {
      row.name = historyText(doorList_.entries[at - 1].name);
    } else {
      row.name = counts->historyName;
    }
    if (counts != nullptr) {
      row.last30 = counts->last30;
      row.previous30 = counts->previous30;
      row.last365 = counts->last365;
      row.all = counts->all;
      row.callers = counts->callers;
      row.lastUse = counts->lastUse;
    }
    report.doors.push_back(std::move(row));
  }
}

// The chart: months from the first use to the last, at most the last 36.
void Tally::addMonthChart(Report& report) const {
  // Needs at least one counted use: with none, the sum for the first month would overflow and
  // months.back() would have nothing to return.
  int first = INT32_MAX;
  int last = INT32_MIN;
  for (const DoorCounts& door : doors_) {
    if (door.perMonth.empty()) continue;
    first = std::min(first, door.perMonth.begin()->first);
    last = std::max(last, door.perMonth.rbegin()->first);
  }
  // With 24299 (2024-12) as the last month, the first is at least 24264 (2022-01), which makes 36.
  first = std::max(first, last - static_cast<int>(CHART_MONTHS) + 1);
  // Months without a use are listed too, so gaps keep their width in the chart.
  for (int month = first; month <= last; ++month) report.months.push_back(monthText(month));
  // The report's month counts as over on its last day.
  const std::string today = dateOfDay(today_);
  report.lastMonthSoFar = today.substr(0, 7) == report.months.back() &&
                          dateOfDay(today_ + 1).substr(0, 7) == report.months.back();
  std::unordered_map<int, std::vector<std::uint64_t>> perDoor;
  std::unordered_map<int, std::uint64_t> inChart;
  for (std::size_t number = 0; number < doors_.size(); ++number) {
    const DoorCounts& door = doors_[number];
    // Months before the chart are skipped. A door used only in those enters neither map and takes
    // no series from the others.
    for (auto at = door.perMonth.lower_bound(first); at != door.perMonth.end(); ++at) {
      auto& counts = perDoor[static_cast<int>(number)];
      // Fills with zeros on the door's first month and changes nothing after, so the places match
      // report.months.
      counts.resize(report.months.size());
      counts[static_cast<std::size_t>(at->first - first)] += at->second;
      inChart[static_cast<int>(number)] += at->second;
    }
  }
  addChartSeries(report, perDoor, inChart);
}

Report Tally::finish() const {
  Report report;
  report.fromHistory = true;
  report.callersLeftOut = callersLeftOut_;
  report.today = today_;
  report.uses = uses_;
  report.firstDay = firstDay_;
  report.lastDay = lastDay_;
  report.byHour = byHour_;
  report.byWeekday = byWeekday_;
  // Must come before addMonthChart, which takes the names of its series from these rows.
  addDoorRows(report);
  report.usesOfCallersNotTold = usesOfCallersNotTold_;
  report.callersTold = callers_.size();
  if (!callersLeftOut_) addTopCallers(report, callers_);
  if (uses_ > 0) addMonthChart(report);
  return report;
}

// Of the filters only the door is applied: an entry has one count and its last use, which cannot
// be split by day, node or caller.
Report doorListReport(const DoorTable& doorList, const Filters& filters, bool callersLeftOut) {
  Report report;
  report.callersLeftOut = callersLeftOut;
  for (int n = 1; n <= doorList.doorCount(); ++n) {
    if (filters.door && *filters.door != n) continue;
    const DoorEntry& entry = doorList.entries[static_cast<std::size_t>(n) - 1];
    DoorRow row;
    row.number = n;
    // The sysop's text like the names: CP437, and no control byte.
    row.name = historyText(entry.name);
    // Past 32767 the run's count goes on at -32768: how many uses a negative
    // count stands for, the door list cannot tell.
    if (entry.useCount < 0) {
      // row.all stays 0 here, so the report's total leaves out wrapped counts.
      row.wrappedCount = entry.useCount;
    } else {
      row.all = static_cast<std::uint64_t>(entry.useCount);
    }
    // Without a date the text stays empty instead of holding a lone space.
    if (!entry.lastDate.empty())
      row.lastUse = historyText(entry.lastDate) + " " + historyText(entry.lastTime);
    if (!callersLeftOut) row.lastCaller = historyText(entry.lastUser);
    report.uses += row.all;
    report.doors.push_back(std::move(row));
  }
  return report;
}

std::vector<std::string> hourLabels() {
  std::vector<std::string> hours;
  for (int hour = 0; hour < 24; ++hour) {
    // Built piece by piece: GCC 12 warns falsely of overlapping copies in
    // chains of operator+.
    std::string label(hour < 10 ? "0" : "");
    // to_string(7) gives "7", so the zero put in before it makes "07:00" and the labels are all
    // five characters wide.
    label += std::to_string(hour);
    label += ":00";
    hours.push_back(std::move(label));
  }
  return hours;
}

}  // namespace tavrell::stats
