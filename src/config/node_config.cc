#include "config/node_config.h"

#include <optional>
#include <string_view>
#include <utility>

#include "base/dos_path.h"
#include "base/run_failure.h"
#include "base/values.h"
#include "platform/text_io.h"

namespace tavrell {
namespace {

// A few short lines; a larger file is not a node configuration.
constexpr std::size_t MAX_NODE_CONFIG_BYTES = 64 * 1024;

// The kinds a copy may name, for the diagnostic of an unknown one.
std::string copyKindList() {
  std::string list;
  for (const DialectCodes& codes : HOST_DIALECTS) {
    if (codes.dialect == HostDialect::WILDCAT) continue;
    if (!list.empty()) list += ", ";
    list += codes.kind;
  }
  return list;
}

// A value of the form KIND=PATH, or nothing when it is not of that form.
std::optional<MenuCopy> menuCopyOf(const std::string& value, std::size_t line,
                                   const std::string& fileName) {
  const std::size_t equals = value.find('=');
  if (equals == std::string::npos) return std::nullopt;
  const std::string place = "on line " + std::to_string(line) + " of " + fileName;
  const std::string kind(trimmedBlanks(std::string_view(value).substr(0, equals)));
  const std::optional<HostDialect> dialect = dialectNamed(kind);
  if (!dialect || *dialect == HostDialect::WILDCAT) {
    throw RunFailure("\"" + value + "\" " + place + " asks for a menu copy of an unknown kind \"" +
                     kind + "\"; the kinds are " + copyKindList());
  }
  MenuCopy copy;
  copy.dialect = *dialect;
  copy.path.dosPath = trimmedBlanks(std::string_view(value).substr(equals + 1));
  copy.path.role = "the " + std::string(dialectCodes(copy.dialect).kind) + " copy of the text menu";
  copy.path.place = place;
  copy.line = line;
  if (copy.path.dosPath.empty()) {
    throw RunFailure("the " + std::string(dialectCodes(copy.dialect).kind) + " copy " + place +
                     " has no path");
  }
  return copy;
}

constexpr std::string_view HISTORY_KIND = "HISTORY";

bool isHistoryValue(const std::string& value) {
  const std::size_t equals = value.find('=');
  return equals != std::string::npos &&
         upperCase(trimmedBlanks(std::string_view(value).substr(0, equals))) == HISTORY_KIND;
}

// HISTORY=PATH, or HISTORY=OFF for no history: the empty path.
ConfiguredPath historyPathOf(const std::string& value, std::size_t line,
                             const std::string& fileName) {
  const std::string place = "on line " + std::to_string(line) + " of " + fileName;
  const std::string path(trimmedBlanks(std::string_view(value).substr(value.find('=') + 1)));
  if (path.empty()) {
    throw RunFailure("the history " + place + " has no path (HISTORY=PATH, or HISTORY=OFF)");
  }
  if (upperCase(path) == "OFF") return {};
  return {path, "the history", place};
}

struct Output {
  std::string what;
  const ConfiguredPath* path;
  std::size_t line;
};

// Two outputs of one run must not name one file: the second would replace
// the first.
void requireDistinctOutputs(const std::vector<Output>& outputs, const std::string& fileName) {
  for (std::size_t later = 1; later < outputs.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      // A path that names no file fails when it is created, saying why.
      if (!whyNoFileName(outputs[later].path->dosPath).empty() ||
          !sameDosPath(outputs[later].path->dosPath, outputs[earlier].path->dosPath)) {
        continue;
      }
      throw RunFailure("the " + outputs[later].what + " " + outputs[later].path->dosPath +
                       " on line " + std::to_string(outputs[later].line) + " of " + fileName +
                       " names the same file as the " + outputs[earlier].what + " on line " +
                       std::to_string(outputs[earlier].line));
    }
  }
}

}  // namespace

std::string nodeConfigFileName(float nodeNumber) {
  std::string number = plainNumberText(nodeNumber);
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  return "trcfg." + number;
}

namespace {

// The next value as a path, with the line it stands on: with commas between
// values that need not be the field's number.
ConfiguredPath readPath(TextReader& file, const std::string& fileName, std::string role,
                        std::string_view what) {
  ConfiguredPath path;
  path.role = std::move(role);
  path.place = "on line " + std::to_string(file.lineNumber()) + " of " + fileName;
  path.dosPath = file.readField(what);
  return path;
}

}  // namespace

NodeConfig loadNodeConfig(FileReader& files, Console& console, float nodeNumber) {
  const std::string fileName = nodeConfigFileName(nodeNumber);
  TextReader file = openRead(files,
                             {fileName, "the configuration of node " + plainNumberText(nodeNumber),
                              "in the current folder (#nn chooses the node)"},
                             MAX_NODE_CONFIG_BYTES);
  NodeConfig config;
  const std::size_t dataLine = file.lineNumber();
  config.dataDir = readPath(file, fileName, "the data folder", "data directory (field 1)");
  const std::size_t dropLine = file.lineNumber();
  config.dropFilePath = readPath(file, fileName, "the drop file", "drop file path (field 2)");
  const std::size_t ripLine = file.lineNumber();
  config.ripMenuPath = readPath(file, fileName, "the RIP menu", "RIP menu path (field 3)");
  const std::size_t textLine = file.lineNumber();
  config.textMenuPath = readPath(file, fileName, "the text menu", "text menu path (field 4)");
  config.historyPath = {config.dataDir.dosPath + "\\history.csv", "the history in the data folder",
                        config.dataDir.place};
  std::size_t historyLine = 0;
  // The fifth value is the clear-screen flag unless it asks for a copy;
  // after it, every value asks for a copy, and empty ones are left alone.
  for (int field = 5; !file.atEnd(); ++field) {
    const std::size_t line = file.lineNumber();
    const std::string value = file.readField("value " + std::to_string(field));
    if (isHistoryValue(value)) {
      if (historyLine != 0) {
        throw RunFailure("\"" + value + "\" on line " + std::to_string(line) + " of " + fileName +
                         " names the history again; line " + std::to_string(historyLine) +
                         " names it already");
      }
      historyLine = line;
      config.historyPath = historyPathOf(value, line, fileName);
    } else if (std::optional<MenuCopy> copy = menuCopyOf(value, line, fileName)) {
      config.menuCopies.push_back(std::move(*copy));
    } else if (field == 5) {
      config.clearScreen = upperCase(value) == "Y";
    } else if (!value.empty()) {
      throw RunFailure("\"" + value + "\" on line " + std::to_string(line) + " of " + fileName +
                       " is not a menu copy (KIND=PATH); only the fifth value can be the "
                       "clear-screen flag");
    }
  }

  // The door list and the drop file are written too; a menu over either
  // would lose the records or the door's data.
  const ConfiguredPath doorList = config.dataDir.dosPath + "\\tavrell.dat";
  std::vector<Output> outputs = {{"door list", &doorList, dataLine},
                                 {"drop file", &config.dropFilePath, dropLine},
                                 {"RIP menu", &config.ripMenuPath, ripLine},
                                 {"text menu", &config.textMenuPath, textLine}};
  if (!config.historyPath.dosPath.empty()) {
    outputs.push_back({"history", &config.historyPath, historyLine != 0 ? historyLine : dataLine});
  }
  for (const MenuCopy& copy : config.menuCopies) {
    outputs.push_back(
        {std::string(dialectCodes(copy.dialect).kind) + " copy", &copy.path, copy.line});
  }
  requireDistinctOutputs(outputs, fileName);
  console.console("..");
  return config;
}

}  // namespace tavrell
