#include <nlohmann/json.hpp>

#include "stats/write/report_writers.h"

namespace tavrell::stats {
namespace {

// The writer escapes C0 itself; DEL and C1, which it leaves as they are,
// stand only inside strings of its output, and become \u too.
std::string withControlsEscaped(const std::string& json) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    const auto b = static_cast<unsigned char>(json[i]);
    unsigned code = 0;
    if (b == 0x7F) {
      code = b;
    } else if (b == 0xC2 && i + 1 < json.size() &&
               static_cast<unsigned char>(json[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(json[i + 1]) < 0xA0) {
      code = static_cast<unsigned char>(json[++i]);
    } else {
      out.push_back(json[i]);
      continue;
    }
    out += "\\u00";
    out.push_back(HEX[code >> 4]);
    out.push_back(HEX[code & 0xF]);
  }
  return out;
}

}  // namespace

std::string jsonReport(const Report& report, const ReportNotes& notes) {
  using nlohmann::json;
  json out;
  out["source"] = notes.source;
  out["from_history"] = report.fromHistory;
  if (!notes.noHistory.empty()) out["no_history"] = notes.noHistory;
  if (!notes.damaged.empty()) out["warning"] = notes.damaged;
  if (!notes.wrapped.empty()) out["count_note"] = notes.wrapped;
  out["uses"] = report.uses;
  json doors = json::array();
  for (const DoorRow& row : report.doors) {
    json door;
    door["door"] = row.number;
    door["name"] = row.name;
    // A wrapped count as the door list holds it, never as a count of uses.
    if (row.wrappedCount) {
      door["uses_all"] = *row.wrappedCount;
    } else {
      door["uses_all"] = row.all;
    }
    door["last_use"] = row.lastUse;
    if (report.fromHistory) {
      door["uses_30_days"] = row.last30;
      door["uses_365_days"] = row.last365;
      door["callers"] = row.callers;
      door["previous_30_days"] = row.previous30;
      door["trend"] = trendText(row);
    } else if (!report.callersLeftOut) {
      door["last_caller"] = row.lastCaller;
    }
    doors.push_back(std::move(door));
  }
  out["doors"] = std::move(doors);
  if (report.fromHistory) {
    out["today"] = dateOfDay(report.today);
    if (report.firstDay) out["first_day"] = dateOfDay(*report.firstDay);
    if (report.lastDay) out["last_day"] = dateOfDay(*report.lastDay);
    if (!report.callersLeftOut) {
      json callers = json::array();
      for (const CallerCount& caller : report.topCallers) {
        callers.push_back({{"caller", caller.name}, {"uses", caller.uses}});
      }
      out["top_callers"] = std::move(callers);
    }
    out["by_hour"] = report.byHour;
    json weekdays = json::array();
    for (std::size_t day = 0; day < 7; ++day) {
      weekdays.push_back({{"weekday", WEEKDAY_NAMES[day]}, {"uses", report.byWeekday[day]}});
    }
    out["by_weekday"] = std::move(weekdays);
    json series = json::array();
    for (const ChartSeries& one : report.series) {
      series.push_back({{"name", one.name}, {"uses", one.perMonth}});
    }
    out["chart"] = {{"months", report.months},
                    {"series", std::move(series)},
                    {"last_month_so_far", report.lastMonthSoFar}};
  }
  // A history edited by hand may hold bytes that are no UTF-8; they show as
  // U+FFFD rather than end the report.
  return withControlsEscaped(out.dump(2, ' ', false, json::error_handler_t::replace)) + "\n";
}

}  // namespace tavrell::stats
