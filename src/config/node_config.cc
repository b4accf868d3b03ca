#include "config/node_config.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/data_file_names.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "base/text/text_file.h"
#include "base/values.h"
#include "config/word_slips.h"
#include "platform/text_io.h"

namespace tavrell {
namespace {

// A few short lines; a larger file is not a node configuration.
constexpr std::size_t MAX_NODE_CONFIG_BYTES = 64 * 1024;

// "on line 3 of trcfg.001": where a value stands, built in one piece.
std::string placeOf(std::size_t line, std::string_view fileName) {
  static constexpr std::string_view ON_LINE = "on line ";
  static constexpr std::string_view OF = " of ";
  char number[24];
  const char* end = std::to_chars(number, number + sizeof number, line).ptr;
  std::string place;
  place.reserve(ON_LINE.size() + 24 + OF.size() + fileName.size());
  place += ON_LINE;
  place.append(number, static_cast<std::size_t>(end - number));
  place += OF;
  place += fileName;
  return place;
}

// The kinds a copy may name, for the diagnostic of an unknown one.
std::string copyKindList() {
  std::string list;
  for (const DialectCodes& codes : HOST_DIALECTS) {
    if (codes.dialect == HostDialect::WILDCAT) continue;
    if (!list.empty()) list += ", ";
    list += codes.kind;
  }
  list += ", ";
  list += SYNCHRONET_RIP_KIND;
  return list;
}

constexpr std::string_view HISTORY_KIND = "HISTORY";
constexpr std::string_view LOG_KIND = "LOG";

// The known kind that an unknown one is a slip of ("HISTROY", "ANSII"), as
// the value would read with it; empty when none is that close.
std::string likelyKind(std::string_view kind) {
  const std::string upper = upperCase(kind);
  std::vector<std::string_view> kinds = {HISTORY_KIND, LOG_KIND, SYNCHRONET_RIP_KIND};
  for (const DialectCodes& codes : HOST_DIALECTS) {
    if (codes.dialect != HostDialect::WILDCAT) kinds.push_back(codes.kind);
  }
  for (const std::string_view known : kinds) {
    // One slip in a short word, two in a longer one.
    if (editDistance(upper, known) <= (known.size() <= 4 ? 1u : 2u)) return std::string(known);
  }
  return {};
}

// A value of the form KIND=PATH, or nothing when it is not of that form.
std::optional<MenuCopy> menuCopyOf(const std::string& value, std::size_t line,
                                   const std::string& fileName) {
  const std::size_t equals = value.find('=');
  if (equals == std::string::npos) return std::nullopt;
  const std::string place = placeOf(line, fileName);
  const std::string kind(trimmedBlanks(std::string_view(value).substr(0, equals)));
  MenuCopy copy;
  if (upperCase(kind) == SYNCHRONET_RIP_KIND) {
    copy.dialect = HostDialect::SYNCHRONET;
    copy.ofRipMenu = true;
  } else {
    const std::optional<HostDialect> dialect = dialectNamed(kind);
    if (!dialect || *dialect == HostDialect::WILDCAT) {
      std::string diagnostic = "\"" + value + "\" " + place +
                               " asks for a menu copy of an unknown kind \"" + kind +
                               "\"; the kinds are " + copyKindList();
      if (const std::string likely = likelyKind(kind); !likely.empty()) {
        diagnostic += "; did you mean \"" + likely + "=" +
                      std::string(trimmedBlanks(std::string_view(value).substr(equals + 1))) +
                      "\"?";
      }
      throw RunFailure(diagnostic);
    }
    copy.dialect = *dialect;
  }
  const std::string copyKind(menuCopyKind(copy));
  copy.path.dosPath = trimmedBlanks(std::string_view(value).substr(equals + 1));
  copy.path.role =
      "the " + copyKind + (copy.ofRipMenu ? " copy of the RIP menu" : " copy of the text menu");
  copy.path.place = place;
  copy.line = line;
  if (copy.path.dosPath.empty()) {
    throw RunFailure("the " + copyKind + " copy " + place + " has no path");
  }
  return copy;
}

// True for a value KIND=PATH of the given kind, in any letter case.
bool isValueOfKind(const std::string& value, std::string_view kind) {
  const std::size_t equals = value.find('=');
  return equals != std::string::npos &&
         upperCase(trimmedBlanks(std::string_view(value).substr(0, equals))) == kind;
}

// LOG=PATH: where the run's diagnostics and warnings are kept too; LOG=OFF
// for none.
ConfiguredPath logPathOf(const std::string& value, std::size_t line, const std::string& fileName) {
  const std::string place = placeOf(line, fileName);
  std::string path(trimmedBlanks(std::string_view(value).substr(value.find('=') + 1)));
  if (path.empty()) throw RunFailure("the log " + place + " has no path (LOG=PATH, or LOG=OFF)");
  // As HISTORY=OFF: a sysop who writes it means no log, not a file named OFF.
  if (upperCase(path) == "OFF") return {};
  return {std::move(path), "the log", place};
}

// HISTORY=PATH, or HISTORY=OFF for no history: the empty path.
ConfiguredPath historyPathOf(const std::string& value, std::size_t line,
                             const std::string& fileName) {
  const std::string place = placeOf(line, fileName);
  const std::string path(trimmedBlanks(std::string_view(value).substr(value.find('=') + 1)));
  if (path.empty()) {
    throw RunFailure("the history " + place + " has no path (HISTORY=PATH, or HISTORY=OFF)");
  }
  if (upperCase(path) == "OFF") return {};
  return {path, "the history", place};
}

// One output of a run and the configuration's line that names it, for the
// check that no two name one file.
struct NamedOutput {
  const RunOutput* output;
  std::size_t line;
  std::string_view lastName = lastDosName(output->path->dosPath);  // most outputs differ in it
};
// Two outputs of one run must not name one file: the second would replace
// the first.
void requireDistinctOutputs(const std::vector<NamedOutput>& outputs, const std::string& fileName) {
  for (std::size_t later = 1; later < outputs.size(); ++later) {
    const NamedOutput& second = outputs[later];
    const std::string& secondPath = second.output->path->dosPath;
    // A path that names no file fails when it is created, saying why.
    if (!whyNoFileName(secondPath).empty()) continue;
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      const NamedOutput& first = outputs[earlier];
      if (!sameNameIgnoringCase(second.lastName, first.lastName) ||
          !sameDosPath(secondPath, first.output->path->dosPath)) {
        continue;
      }
      throw RunFailure("the " + outputName(*second.output) + " " + secondPath + " on line " +
                       std::to_string(second.line) + " of " + fileName +
                       " names the same file as the " + outputName(*first.output) + " on line " +
                       std::to_string(first.line));
    }
  }
}

}  // namespace

std::string nodeConfigFileName(float nodeNumber) {
  const std::string number = plainNumberText(nodeNumber);
  std::string name = "trcfg.";
  if (number.size() < 3) name.append(3 - number.size(), '0');
  return name += number;
}

namespace {

// A path left empty would name no file, or for the data folder the root's
// door list: the sysop learns what the line must hold. `rest` begins where
// the empty value began.
[[noreturn]] void failEmptyPath(std::string_view rest, std::size_t line,
                                const std::string& fileName, std::string_view what) {
  const std::size_t end = rest.find_first_not_of(" \t");
  const bool blankLine = end == std::string_view::npos || rest[end] == '\r' || rest[end] == '\n' ||
                         rest[end] == '\x1A';
  const std::string place = "line " + std::to_string(line) + " of " + fileName;
  if (blankLine) throw RunFailure(place + " is empty; it must hold the " + std::string(what));
  throw RunFailure("the " + std::string(what) + " on " + place + " is empty");
}

// The next value as a path, with the line it stands on, which it returns:
// with commas between values that need not be the field's number.
std::size_t readPath(TextReader& file, const std::string& fileName, ConfiguredPath& path,
                     std::string_view role, std::string_view what) {
  const std::size_t line = file.lineNumber();
  path.role = role;
  path.place = placeOf(line, fileName);
  const std::size_t start = file.position();
  path.dosPath = file.readValue(what);
  if (path.dosPath.empty()) failEmptyPath(file.bytes().substr(start), line, fileName, what);
  return line;
}

// `folder` and a name in it, DOS style.
std::string pathIn(std::string_view folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path += folder;
  path += '\\';
  path += name;
  return path;
}

// The lines of the HISTORY and LOG values, 0 for none.
struct OptionLines {
  std::size_t history = 0;
  std::size_t log = 0;
};

// The values after the four paths: the clear-screen flag, menu copies, the
// history and the log.
OptionLines readOptions(TextReader& file, const std::string& fileName, NodeConfig& config) {
  std::size_t historyLine = 0;
  std::size_t logLine = 0;
  // The fifth value is the clear-screen flag unless it asks for a copy;
  // after it, every value asks for a copy, and empty ones are left alone.
  for (int field = 5; !file.atEnd(); ++field) {
    const std::size_t line = file.lineNumber();
    const std::string value = file.readField("value " + std::to_string(field));
    // Each of these is named on one line at most.
    const auto takeOnce = [&](std::size_t& namedOn, const char* what) {
      if (namedOn != 0) {
        throw RunFailure("\"" + value + "\" on line " + std::to_string(line) + " of " + fileName +
                         " names " + what + " again; line " + std::to_string(namedOn) +
                         " names it already");
      }
      namedOn = line;
    };
    if (isValueOfKind(value, LOG_KIND)) {
      takeOnce(logLine, "the log");
      config.logPath = logPathOf(value, line, fileName);
    } else if (isValueOfKind(value, HISTORY_KIND)) {
      takeOnce(historyLine, "the history");
      config.historyPath = historyPathOf(value, line, fileName);
    } else if (std::optional<MenuCopy> copy = menuCopyOf(value, line, fileName)) {
      config.menuCopies.push_back(std::move(*copy));
    } else if (field == 5) {
      config.clearScreen = upperCase(value) == "Y";
      config.clearScreenValue = value;
      config.clearScreenLine = line;
    } else if (!value.empty()) {
      throw RunFailure("\"" + value + "\" on line " + std::to_string(line) + " of " + fileName +
                       " is not a menu copy (KIND=PATH); only the fifth value can be the "
                       "clear-screen flag");
    }
  }
  return {historyLine, logLine};
}

// The door list and the drop file are written too; a menu over either
// would lose the records or the door's data.
void requireDistinctOutputs(const NodeConfig& config, const std::size_t (&lines)[4],
                            const OptionLines& optionLines, const std::string& fileName) {
  const std::vector<RunOutput> outputs = runOutputs(config);
  // Of two outputs that name one file, the diagnostic names the one that
  // comes later in this order: the door list and the drop file, the menus,
  // the history, the copies, the log.
  const auto rank = [](OutputKind kind) {
    switch (kind) {
      case OutputKind::DOOR_LIST:
        return 0;
      case OutputKind::DROP_FILE:
        return 1;
      case OutputKind::RIP_MENU:
        return 2;
      case OutputKind::TEXT_MENU:
        return 3;
      case OutputKind::HISTORY:
        return 4;
      case OutputKind::MENU_COPY:
        return 5;
      case OutputKind::LOG:
        return 6;
    }
    return 7;
  };
  std::vector<NamedOutput> named;
  named.reserve(outputs.size());
  for (const RunOutput& output : outputs) {
    std::size_t line = 0;
    switch (output.kind) {
      case OutputKind::DOOR_LIST:
        line = lines[0];
        break;
      case OutputKind::DROP_FILE:
        line = lines[1];
        break;
      case OutputKind::RIP_MENU:
        line = lines[2];
        break;
      case OutputKind::TEXT_MENU:
        line = lines[3];
        break;
      case OutputKind::HISTORY:
        line = optionLines.history != 0 ? optionLines.history : lines[0];
        break;
      case OutputKind::MENU_COPY:
        line = config.menuCopies[output.copy].line;
        break;
      case OutputKind::LOG:
        line = optionLines.log;
        break;
    }
    named.push_back({&output, line});
  }
  std::stable_sort(named.begin(), named.end(), [&](const NamedOutput& a, const NamedOutput& b) {
    return rank(a.output->kind) < rank(b.output->kind);
  });
  // A log over this file or the door list's lock would write diagnostics
  // into it.
  if (!config.logPath.dosPath.empty()) {
    const std::string lockFile = pathIn(config.dataDir.dosPath, DOOR_LIST_LOCK_FILE_NAME);
    const std::pair<std::string_view, std::string_view> kept[] = {
        {"this node's configuration", fileName}, {"the door list's lock", lockFile}};
    for (const auto& [what, path] : kept) {
      if (!sameDosPath(config.logPath.dosPath, path)) continue;
      throw RunFailure("the log " + config.logPath.dosPath + " " + config.logPath.place +
                       " names the same file as " + std::string(what) + " " + std::string(path) +
                       "; give the log a file of its own");
    }
  }
  requireDistinctOutputs(named, fileName);
}

// The configuration file, with its origin for the diagnostics that name it:
// made at once, in one piece, rather than as a path's three texts.
TextReader readConfigFile(FileReader& files, const std::string& fileName, float nodeNumber) {
  static constexpr std::string_view OF_NODE = "the configuration of node ";
  static constexpr std::string_view IN = " in the current folder ";
  static constexpr std::string_view CHOOSES = " (#nn chooses the node)";
  const std::string number = plainNumberText(nodeNumber);
  const std::string folder = files.currentFolder();
  std::string origin;
  origin.reserve(OF_NODE.size() + number.size() + IN.size() + folder.size() + CHOOSES.size());
  origin += OF_NODE;
  origin += number;
  origin += IN;
  origin += folder;
  origin += CHOOSES;
  return openRead(files, fileName, origin, MAX_NODE_CONFIG_BYTES);
}

}  // namespace

std::string clearScreenDoubt(const NodeConfig& config, const std::string& fileName) {
  const std::string flag = upperCase(config.clearScreenValue);
  // Words for no mean what a run does with them.
  for (const std::string_view plain : {"", "Y", "N", "NO", "0", "OFF", "FALSE"}) {
    if (flag == plain) return {};
  }
  return "\"" + config.clearScreenValue + "\" " + placeOf(config.clearScreenLine, fileName) +
         " is not Y or N: a run takes only Y, in either case, for a clear screen, so each menu "
         "page starts without one; write Y for a clear screen, or N for none";
}

std::vector<RunOutput> runOutputs(const NodeConfig& config) {
  std::vector<RunOutput> outputs;
  outputs.reserve(6 + config.menuCopies.size());
  outputs.push_back({OutputKind::DROP_FILE, "drop file", &config.dropFilePath});
  outputs.push_back({OutputKind::RIP_MENU, "RIP menu", &config.ripMenuPath});
  outputs.push_back({OutputKind::TEXT_MENU, "text menu", &config.textMenuPath});
  for (std::size_t i = 0; i < config.menuCopies.size(); ++i) {
    const MenuCopy& copy = config.menuCopies[i];
    outputs.push_back({OutputKind::MENU_COPY, menuCopyKind(copy), &copy.path, i});
  }
  outputs.push_back({OutputKind::DOOR_LIST, "door list", &config.doorList});
  if (!config.historyPath.dosPath.empty()) {
    outputs.push_back({OutputKind::HISTORY, "history", &config.historyPath});
  }
  if (!config.logPath.dosPath.empty()) outputs.push_back({OutputKind::LOG, "log", &config.logPath});
  return outputs;
}

ConfiguredPath doorListPath(const NodeConfig& config) {
  return {pathIn(config.dataDir.dosPath, DOOR_LIST_FILE_NAME), "the door list in the data folder",
          config.dataDir.place};
}

std::string outputName(const RunOutput& output) {
  std::string name(output.what);
  if (output.kind == OutputKind::MENU_COPY) name += " copy";
  return name;
}

NodeConfig loadNodeConfig(FileReader& files, Console& console, float nodeNumber) {
  const std::string fileName = nodeConfigFileName(nodeNumber);
  TextReader file = readConfigFile(files, fileName, nodeNumber);
  NodeConfig config;
  std::size_t lines[4];
  lines[0] =
      readPath(file, fileName, config.dataDir, "the data folder", "data directory (field 1)");
  lines[1] =
      readPath(file, fileName, config.dropFilePath, "the drop file", "drop file path (field 2)");
  lines[2] =
      readPath(file, fileName, config.ripMenuPath, "the RIP menu", "RIP menu path (field 3)");
  lines[3] =
      readPath(file, fileName, config.textMenuPath, "the text menu", "text menu path (field 4)");
  config.doorList = doorListPath(config);
  config.historyPath = {pathIn(config.dataDir.dosPath, HISTORY_FILE_NAME),
                        "the history in the data folder", config.dataDir.place};
  const OptionLines optionLines = readOptions(file, fileName, config);
  requireDistinctOutputs(config, lines, optionLines, fileName);
  console.console("..");
  return config;
}

}  // namespace tavrell
