/*
 * Turns one place, typed by the sysop or else the current folder, into a StatsSource: the
 * configuration, the history path and the door list a report works from. findStatsSource looks at
 * what stands there and passes it to the builder for a data folder, a node configuration or a
 * history file. Each builder fills in source.config before it calls readDoorList, which works from
 * that configuration. The route through a node configuration also changes the current folder of
 * the whole process. A place that fits none of these ends in a RunFailure.
 */
#include "stats/tally/stats_source.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/data_file_names.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "config/run_options.h"
#include "platform/silent_console.h"
#include "records/drop_file/drop_file.h"

namespace tavrell::stats {
namespace {

namespace fs = std::filesystem;

// The door list read as an Init run reads it: nothing recorded.
void readDoorList(FileReader& files, StatsSource& source) {
  source.doorList = tavrell::readDoorList(files, source.config);
}

// A folder the sysop typed and a name in it, with this system's separator,
// so the report names it as it was typed.
std::string hostPathIn(const std::string& folder, std::string_view name) {
  // The current folder adds nothing to the name, so the report says just the file's name.
  if (folder.empty() || folder == ".") return std::string(name);
#ifdef _WIN32
  const char separator = '\\';
#else
  const char separator = '/';
#endif
  std::string path = folder;
  // A folder such as "/" brings its own separator and gets no second one. back() has a character
  // to read, since an empty folder returned above.
  if (!isDosSeparator(path.back())) path += separator;
  path += name;
  return path;
}

bool isRegularFile(const fs::path& path) {
  std::error_code error;
  // With an error code the check answers false instead of throwing when the path cannot be
  // examined.
  return fs::is_regular_file(path, error);
}

// Whether `folder` holds the file `name`, in any letter case, as the core
// finds names.
bool holds(const fs::path& folder, std::string_view name) {
  std::error_code error;
  // A folder that cannot be opened sets the error and counts as holding nothing. increment() is
  // used because ++ would throw on a failure midway.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (sameNameIgnoringCase(it->path().filename().string(), name) && isRegularFile(it->path())) {
      return true;
    }
  }
  return false;
}

// The lowest node number of the trcfg.NNN files in `folder`, if it holds any.
std::optional<int> lowestNodeIn(const fs::path& folder) {
  std::optional<int> lowest;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::optional<int> node = nodeOfConfigName(it->path().filename().string());
    // Directory order is unspecified, so the numbers are compared: of trcfg.005 and trcfg.002, 2
    // wins whichever comes first.
    if (node && isRegularFile(it->path()) && (!lowest || *node < *lowest)) lowest = node;
  }
  return lowest;
}

StatsSource sourceFromConfigIn(FileReader& files, const fs::path& folder, int node) {
  if (!folder.empty()) {
    std::error_code error;
    // Must come before the load, and stays in force after the return: relative paths typed earlier
    // no longer resolve from where they did. An empty folder means the file was named without one,
    // so nothing has to change.
    fs::current_path(folder, error);
    if (error) {
      throw RunFailure("cannot change into " + folder.string() + ", where " +
                       nodeConfigFileName(static_cast<float>(node)) +
                       " stands: " + error.message());
    }
  }
  return sourceFromNodeConfig(files, static_cast<float>(node));
}

const std::string PLACES = "give the installation folder (with trcfg.NNN), the data folder (with " +
                           std::string(DOOR_LIST_FILE_NAME) + "), a trcfg.NNN or a history file";

}  // namespace

std::optional<int> nodeOfConfigName(const std::string& name) {
  // Nine characters are the six of "trcfg." and three digits, so stoi gets at most 999 and cannot
  // fail. "TRCFG.012" gives 12, while "trcfg.12" and "trcfg.01a" give nothing.
  if (name.size() != 9 || !sameNameIgnoringCase(name.substr(0, 6), "trcfg.") ||
      name.find_first_not_of("0123456789", 6) != std::string::npos) {
    return std::nullopt;
  }
  return std::stoi(name.substr(6));
}

StatsSource sourceFromDataFolder(FileReader& files, const std::string& given) {
  // "DATA\", as cmd completes a folder's name: its files are named once.
  std::string folder = given;
  while (folder.size() > 1 && isDosSeparator(folder.back())) folder.pop_back();
  StatsSource source;
  source.config.dataDir = {folder, "the data folder"};
  source.config.historyPath = {hostPathIn(folder, HISTORY_FILE_NAME),
                               "the history in the data folder"};
  source.doorListShown = hostPathIn(folder, DOOR_LIST_FILE_NAME);
  readDoorList(files, source);
  return source;
}

StatsSource sourceFromNodeConfig(FileReader& files, float node) {
  StatsSource source;
  SilentConsole console;
  source.config = loadNodeConfig(files, console, node);
  source.configName = nodeConfigFileName(node);
  if (source.config.historyPath.dosPath.empty()) source.historyOffIn = source.configName;
  // Joined with a backslash on every system, where hostPathIn would take the system's own
  // separator.
  source.doorListShown = source.config.dataDir.dosPath + "\\" + DOOR_LIST_FILE_NAME;
  readDoorList(files, source);
  return source;
}

StatsSource sourceFromHistoryFile(FileReader& files, const std::string& history) {
  // "history.csv" alone has an empty parent, which cannot be listed as a folder, so "." stands in
  // for it.
  const fs::path parent = fs::path(history).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  StatsSource source;
  source.config.dataDir = {folder, "the folder of the history"};
  source.config.historyPath = {history, "the history"};
  // Checked before reading, so that a history on its own still makes a source, with an empty
  // doorList and hasDoorList false.
  if (holds(folder, DOOR_LIST_FILE_NAME)) {
    source.doorListShown = hostPathIn(folder, DOOR_LIST_FILE_NAME);
    readDoorList(files, source);
  } else {
    source.hasDoorList = false;
  }
  return source;
}

StatsSource findStatsSource(FileReader& files, const std::optional<std::string>& place) {
  const fs::path path = place.value_or(".");
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) {
    throw RunFailure(path.string() + " does not exist; " + PLACES);
  }
  // The order of these tests settles what a folder with several kinds of files is taken for: door
  // list first, then node configurations, then a lone history.
  if (fs::is_directory(status)) {
    if (holds(path, DOOR_LIST_FILE_NAME)) return sourceFromDataFolder(files, path.string());
    if (const std::optional<int> node = lowestNodeIn(path)) {
      return sourceFromConfigIn(files, path, *node);
    }
    // A data folder that lost its door list: its reading names the file.
    if (holds(path, HISTORY_FILE_NAME)) return sourceFromDataFolder(files, path.string());
    throw RunFailure(path.string() + " holds neither a door list " + DOOR_LIST_FILE_NAME +
                     " nor a node configuration trcfg.NNN; " + PLACES);
  }
  if (!fs::is_regular_file(status)) {
    throw RunFailure(path.string() + " is not a file or a folder; " + PLACES);
  }
  const std::string name = path.filename().string();
  // A file is judged by its name alone. Whatever is neither a node configuration nor the door list
  // is taken as a history, so a history may have any name.
  if (const std::optional<int> node = nodeOfConfigName(name)) {
    return sourceFromConfigIn(files, path.parent_path(), *node);
  }
  if (sameNameIgnoringCase(name, DOOR_LIST_FILE_NAME)) {
    const fs::path parent = path.parent_path();
    return sourceFromDataFolder(files, parent.empty() ? "." : parent.string());
  }
  // Named with this system's separators, as the door list beside it is.
  return sourceFromHistoryFile(files, fs::path(path).make_preferred().string());
}

}  // namespace tavrell::stats
