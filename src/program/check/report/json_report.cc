/*
 * Writes the finished check as one JSON object through a single JsonWriter, whose calls must nest
 * as the output does: a key before its value, and an end for each begin. Nothing is judged here:
 * the overall verdict comes from the caller, while each node's own follows from its list of
 * problems.
 */
#include "program/check/report/json_report.h"

#include <variant>

#include "base/json_writer.h"

namespace tavrell {
namespace {

// The last branch takes whatever is neither text nor number as a bool; a further type added to
// Value would make std::get throw there.
void writeValue(JsonWriter& json, const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    json.string(*text);
  } else if (const auto* number = std::get_if<long long>(&value)) {
    json.number(*number);
  } else {
    json.boolean(std::get<bool>(value));
  }
}

// An empty list is still written, as an empty array, so readers find the key in every case.
void writeTexts(JsonWriter& json, std::string_view name, const std::vector<std::string>& texts) {
  json.key(name);
  json.beginArray();
  for (const std::string& text : texts) json.string(text);
  json.endArray();
}

}  // namespace

std::string jsonReport(const std::vector<NodeReport>& reports,
                       const std::vector<std::string>& problems,
                       const std::vector<std::string>& notes, bool ready,
                       const CheckingAccount& account) {
  // The files' bytes are not always UTF-8, and a sysop may need every one.
  JsonWriter json(NotUtf8::AS_LATIN1);
  json.beginObject();
  json.key("ready");
  json.boolean(ready);
  json.member("user", account.user);
  json.key("groups");
  json.beginArray(JsonWriter::Layout::ONE_LINE);
  for (const std::string& group : account.groups) json.string(group);
  json.endArray();
  json.key("nodes");
  json.beginArray();
  for (const NodeReport& report : reports) {
    json.beginObject();
    json.key("node");
    json.number(report.node);
    json.member("configuration", report.configFile);
    json.key("ready");
    json.boolean(report.ready());
    json.key("facts");
    json.beginArray();
    for (const Fact& fact : report.facts) {
      json.beginObject(JsonWriter::Layout::ONE_LINE);
      json.member("topic", fact.topic);
      json.member("text", fact.text);
      // Fields stand beside topic and text in the same object, so a field keyed with either of
      // those names would give a double key.
      for (const Field& field : fact.fields) {
        json.key(field.key);
        writeValue(json, field.value);
      }
      json.endObject();
    }
    json.endArray();
    writeTexts(json, "problems", report.problems);
    writeTexts(json, "notes", report.notes);
    json.endObject();
  }
  json.endArray();
  writeTexts(json, "problems", problems);
  writeTexts(json, "notes", notes);
  json.endObject();
  return json.text();
}

}  // namespace tavrell
