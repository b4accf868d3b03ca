/*
 * Writes the report as one JSON object through a JsonWriter, in a single pass from jsonReport down
 * to its helpers. Keys come out in the order of the calls, so that order is what keeps each object
 * sorted by name. What a report does not have, such as the hours and chart of a door list or an
 * empty note, is left out as a key and not written as null. A reader therefore has to test for a
 * key before using it.
 */
#include "base/json_writer.h"
#include "stats/write/report_writers.h"

namespace tavrell::stats {
namespace {

// Takes whatever a range-based for can walk, so the fixed hours and a series's months share it. An
// empty range gives an empty array.
template <class Numbers>
void writeNumbers(JsonWriter& json, std::string_view name, const Numbers& numbers) {
  json.key(name);
  json.beginArray();
  for (const auto number : numbers) json.number(number);
  json.endArray();
}

// Objects from a history and from a door list share door, last_use, name and uses_all; the rest
// depends on the source. A new key has to go in at its sorted place, where digits come before
// letters: uses_30_days, uses_365_days, uses_all.
void writeDoor(JsonWriter& json, const Report& report, const DoorRow& row) {
  json.beginObject();
  if (report.fromHistory) {
    json.key("callers");
    json.number(row.callers);
  }
  json.key("door");
  json.number(row.number);
  // A door list gives the last caller, unless callers are left out; a history gives the number of
  // callers above instead.
  if (!report.fromHistory && !report.callersLeftOut) json.member("last_caller", row.lastCaller);
  json.member("last_use", row.lastUse);
  json.member("name", row.name);
  if (report.fromHistory) {
    json.key("previous_30_days");
    json.number(row.previous30);
    json.member("trend", trendText(row));
    json.key("uses_30_days");
    json.number(row.last30);
    json.key("uses_365_days");
    json.number(row.last365);
  }
  // A wrapped count as the door list holds it, never as a count of uses.
  json.key("uses_all");
  if (row.wrappedCount) {
    json.number(*row.wrappedCount);
  } else {
    json.number(row.all);
  }
  json.endObject();
}

// Each series's uses stand in the same order as months, so a reader pairs them by index. The last
// month may be incomplete, which last_month_so_far tells.
void writeChart(JsonWriter& json, const Report& report) {
  json.key("chart");
  json.beginObject();
  json.key("last_month_so_far");
  json.boolean(report.lastMonthSoFar);
  json.key("months");
  json.beginArray();
  for (const std::string& month : report.months) json.string(month);
  json.endArray();
  json.key("series");
  json.beginArray();
  for (const ChartSeries& one : report.series) {
    json.beginObject();
    json.member("name", one.name);
    writeNumbers(json, "uses", one.perMonth);
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

}  // namespace

// The members of each object in the order of their names, as scripts that
// read the report have always had them.
std::string jsonReport(const Report& report, const ReportNotes& notes) {
  // A history edited by hand may hold bytes that are no UTF-8; they show as
  // U+FFFD rather than end the report.
  JsonWriter json(NotUtf8::REPLACED);
  json.beginObject();
  if (report.fromHistory) {
    writeNumbers(json, "by_hour", report.byHour);
    json.key("by_weekday");
    json.beginArray();
    // The index ties a count to its name, so byWeekday and WEEKDAY_NAMES must start on the same
    // day.
    for (std::size_t day = 0; day < 7; ++day) {
      json.beginObject();
      json.key("uses");
      json.number(report.byWeekday[day]);
      json.member("weekday", WEEKDAY_NAMES[day]);
      json.endObject();
    }
    json.endArray();
    writeChart(json, report);
  }
  if (!notes.wrapped.empty()) json.member("count_note", notes.wrapped);
  json.key("doors");
  json.beginArray();
  for (const DoorRow& row : report.doors) writeDoor(json, report, row);
  json.endArray();
  // The day is read only when it is set; without one the key is missing.
  if (report.fromHistory && report.firstDay) json.member("first_day", dateOfDay(*report.firstDay));
  json.key("from_history");
  json.boolean(report.fromHistory);
  if (report.fromHistory && report.lastDay) json.member("last_day", dateOfDay(*report.lastDay));
  if (!notes.noHistory.empty()) json.member("no_history", notes.noHistory);
  json.member("source", notes.source);
  if (report.fromHistory) {
    json.member("today", dateOfDay(report.today));
    // Without callers the whole key goes, so an empty array means that callers were wanted but
    // there were none.
    if (!report.callersLeftOut) {
      json.key("top_callers");
      json.beginArray();
      for (const CallerCount& caller : report.topCallers) {
        json.beginObject();
        json.member("caller", caller.name);
        json.key("uses");
        json.number(caller.uses);
        json.endObject();
      }
      json.endArray();
    }
  }
  json.key("uses");
  json.number(report.uses);
  if (!notes.damaged.empty()) json.member("warning", notes.damaged);
  json.endObject();
  return json.text() + "\n";
}

}  // namespace tavrell::stats
