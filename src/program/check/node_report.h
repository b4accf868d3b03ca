#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/cp437.h"
#include "config/node_config.h"

namespace tavrell {

/// A field's value, as the JSON report writes it: a string, a number, true or false.
using Value = std::variant<std::string, long long, bool>;

/// One named value of a fact, for the JSON report.
struct Field {
  std::string key;
  Value value;
};

/// One short line of the report; in JSON its topic, its line and its fields.
struct Fact {
  std::string topic;
  std::string text;
  std::vector<Field> fields;
};

/// What the check found of one node, filled step by step, told by the reports.
struct NodeReport {
  int node = 0;
  std::string configFile;
  std::vector<Fact> facts;
  std::vector<std::string> problems;  // each as a failed run would say it
  std::vector<std::string> notes;     // worth a look, but no run fails or misreads for them
  std::optional<NodeConfig> config;
  std::string dataFolderOwner;  // empty where unknown

  bool ready() const { return problems.empty(); }
  void fact(std::string topic, std::string text, std::vector<Field> fields = {}) {
    facts.push_back({std::move(topic), std::move(text), std::move(fields)});
  }
};

// The words shared by the report's lines.

/// `text` between double quotes. Appended piece by piece: GCC 12 warns
/// falsely of overlapping copies in chains of operator+.
inline std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

/// Names and menu rows are CP437, as callers see them: shown as those
/// characters, in UTF-8, never as the raw bytes a terminal shows as "?".
inline std::string shownAsInMenus(std::string_view cp437) { return cp437ToUtf8(cp437); }

/// "1 door", "2 doors".
inline std::string counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace tavrell
