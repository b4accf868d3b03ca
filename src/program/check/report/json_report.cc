#include "program/check/report/json_report.h"

#include <cstddef>
#include <string_view>

#include "program/check/report/json_text.h"

namespace tavrell {
namespace {

std::string jsonValue(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return jsonString(*text);
  if (const auto* number = std::get_if<long long>(&value)) return std::to_string(*number);
  return std::get<bool>(value) ? "true" : "false";
}

std::string jsonList(const std::vector<std::string>& texts, std::string_view indent) {
  if (texts.empty()) return "[]";
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out += std::string(indent) + "  " + jsonString(texts[i]);
  }
  return out + "\n" + std::string(indent) + "]";
}

}  // namespace

std::string jsonReport(const std::vector<NodeReport>& reports,
                       const std::vector<std::string>& problems,
                       const std::vector<std::string>& notes, bool ready,
                       const CheckingAccount& account) {
  std::string out = "{\n  \"ready\": " + std::string(ready ? "true" : "false") + ",\n";
  out += "  \"user\": " + jsonString(account.user) + ",\n";
  std::string groups;
  for (const std::string& group : account.groups) {
    groups += (groups.empty() ? "" : ", ") + jsonString(group);
  }
  out += "  \"groups\": [" + groups + "],\n";
  out += "  \"nodes\": [";
  for (std::size_t n = 0; n < reports.size(); ++n) {
    const NodeReport& report = reports[n];
    out += n == 0 ? "\n" : ",\n";
    out += "    {\n      \"node\": " + std::to_string(report.node) + ",\n";
    out += "      \"configuration\": " + jsonString(report.configFile) + ",\n";
    out += "      \"ready\": " + std::string(report.ready() ? "true" : "false") + ",\n";
    out += "      \"facts\": [";
    for (std::size_t f = 0; f < report.facts.size(); ++f) {
      const Fact& fact = report.facts[f];
      out += f == 0 ? "\n" : ",\n";
      out +=
          "        {\"topic\": " + jsonString(fact.topic) + ", \"text\": " + jsonString(fact.text);
      for (const Field& field : fact.fields) {
        out += ", " + jsonString(field.key) + ": " + jsonValue(field.value);
      }
      out += "}";
    }
    out += report.facts.empty() ? "],\n" : "\n      ],\n";
    out += "      \"problems\": " + jsonList(report.problems, "      ") + ",\n";
    out += "      \"notes\": " + jsonList(report.notes, "      ") + "\n    }";
  }
  out += reports.empty() ? "],\n" : "\n  ],\n";
  out += "  \"problems\": " + jsonList(problems, "  ") + ",\n";
  out += "  \"notes\": " + jsonList(notes, "  ") + "\n}";
  return out;
}

}  // namespace tavrell
