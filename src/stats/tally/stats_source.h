#pragma once

#include <optional>
#include <string>

#include "config/node_config.h"
#include "platform/platform.h"
#include "records/door_list.h"

namespace tavrell::stats {

/// The files a report reads, found through the core: the door list, and the
/// history unless the node configuration turns it off.
struct StatsSource {
  NodeConfig config;
  DoorTable doorList;
  /// False when a history file was named with no door list beside it.
  bool hasDoorList = true;
  /// Where the node configuration turned the history off ("trcfg.001"), or empty.
  std::string historyOffIn;
  /// The node configuration read ("trcfg.001"), or empty.
  std::string configName;
  /// The door list as the report names it, the way it was typed or configured.
  std::string doorListShown;
};

/// From a data folder: its tavrell.dat and history.csv.
StatsSource sourceFromDataFolder(FileReader& files, const std::string& folder);
/// From the node configuration of `node` in the current folder, as a run
/// of that node reads it.
StatsSource sourceFromNodeConfig(FileReader& files, float node);
/// From a history file, with the door list beside it where there is one.
StatsSource sourceFromHistoryFile(FileReader& files, const std::string& history);

/// The files of the one place a sysop names: an installation folder (the
/// one holding trcfg.NNN), a data folder, a trcfg.NNN, a tavrell.dat or a
/// history file; without one, the current folder. A folder holding both a
/// door list and node configurations is read as the data folder. A node
/// configuration is read from the folder it stands in, which becomes the
/// current folder, since its paths hold for the folder the host runs in.
StatsSource findStatsSource(FileReader& files, const std::optional<std::string>& place);

/// The node number of a file named trcfg.NNN (three digits, any letter
/// case), if it is one.
std::optional<int> nodeOfConfigName(const std::string& name);

}  // namespace tavrell::stats
