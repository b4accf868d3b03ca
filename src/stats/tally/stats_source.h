#pragma once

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
  /// Where the node configuration turned the history off ("trcfg.001"), or empty.
  std::string historyOffIn;
};

/// From a data folder: its tavrell.dat and history.csv.
StatsSource sourceFromDataFolder(FileReader& files, Clock& clock, const std::string& folder);
/// From the node configuration of `node` in the current folder, as a run
/// of that node reads it.
StatsSource sourceFromNodeConfig(FileReader& files, Clock& clock, float node);

}  // namespace tavrell::stats
