#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/configured_path.h"
#include "base/host_codes.h"
#include "platform/platform.h"

namespace tavrell {

/// The kind that asks for the RIP menu in Synchronet's form.
inline constexpr std::string_view SYNCHRONET_RIP_KIND = "SYNCHRONET-RIP";

/// One more copy of the text menu, in another host's display codes, or of
/// the RIP menu, its buttons sending keys that host's door prompt takes.
struct MenuCopy {
  HostDialect dialect = HostDialect::ANSI;
  ConfiguredPath path;
  std::size_t line = 0;  // the line of the node configuration that asks for it
  bool ofRipMenu = false;
};

/// The kind a copy is asked for by: "PCBOARD", "SYNCHRONET-RIP".
inline std::string_view menuCopyKind(const MenuCopy& copy) {
  return copy.ofRipMenu ? SYNCHRONET_RIP_KIND : dialectCodes(copy.dialect).kind;
}

/// Where one node's files are, from its configuration file, each path with
/// the line it came from.
struct NodeConfig {
  ConfiguredPath dataDir;       // directory of the door list, no trailing "\"
  ConfiguredPath dropFilePath;  // the host's door.sys for this node
  ConfiguredPath ripMenuPath;
  ConfiguredPath textMenuPath;
  /// The door list in the data folder, as doorListPath gives it: set by
  /// loadNodeConfig, for the list of a run's outputs.
  ConfiguredPath doorList;
  bool clearScreen = false;  // start every menu page with "@CLS@"
  /// The fifth value when it is the clear-screen flag, as written, and its line.
  std::string clearScreenValue;
  std::size_t clearScreenLine = 0;
  /// From the fifth value on, each KIND=PATH value, in the file's order.
  std::vector<MenuCopy> menuCopies;
  /// Where each recorded use is appended: history.csv in the data folder, or
  /// a HISTORY=PATH value; no path at all with HISTORY=OFF.
  ConfiguredPath historyPath;
  /// Where each diagnostic and warning of a run is appended as well, from a
  /// LOG=PATH value; no path without one.
  ConfiguredPath logPath;
};

/// What a run does with one of the files it writes.
enum class OutputKind {
  DROP_FILE,  // rewritten at once, before the door list is locked
  RIP_MENU,
  TEXT_MENU,
  MENU_COPY,
  DOOR_LIST,
  HISTORY,  // appended to, as the log is
  LOG,
};

/// One file a run of the node writes; it views the node's configuration.
struct RunOutput {
  OutputKind kind;
  std::string_view what;  // "RIP menu", "door list"; a copy's kind, "PCBOARD"
  const ConfiguredPath* path;
  std::size_t copy = 0;  // a menu copy's index in NodeConfig::menuCopies
};

/// What a diagnostic calls the output: "RIP menu", "PCBOARD copy".
std::string outputName(const RunOutput& output);

/// Every file a run of the node writes, in the order it writes them: the
/// drop file; then those it replaces together, in the order it replaces
/// them: the menus, their copies in the configuration's order, and last the
/// door list, which records the use; then the files it appends to, the
/// history and the log, where the configuration keeps them.
std::vector<RunOutput> runOutputs(const NodeConfig& config);

/// The door list, DOOR_LIST_FILE_NAME in the data folder.
ConfiguredPath doorListPath(const NodeConfig& config);

/// Whether the run appends to the output rather than replacing it.
inline bool isAppended(const RunOutput& output) {
  return output.kind == OutputKind::HISTORY || output.kind == OutputKind::LOG;
}

/// "trcfg." and the node number, at least three digits: trcfg.001.
std::string nodeConfigFileName(float nodeNumber);

/// A clear-screen flag that a run takes for no clear screen though the sysop
/// may have meant one ("Yes", "1"): the sentence that says so; empty for Y,
/// N, an empty value and the other ways of writing no ("No", "0").
/// `fileName` is the configuration's, which names the line.
std::string clearScreenDoubt(const NodeConfig& config, const std::string& fileName);

/// Reads the node's configuration file from the current directory.
NodeConfig loadNodeConfig(FileReader& files, Console& console, float nodeNumber);

}  // namespace tavrell
