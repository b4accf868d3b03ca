#include "stats/tally/stats_source.h"

#include "config/run_options.h"
#include "records/drop_file.h"

namespace tavrell::stats {
namespace {

// The door list read as an Init run reads it: nothing recorded.
void readDoorList(Platform& platform, StatsSource& source) {
  const RunOptions readOnly;
  source.doorList =
      loadAndRecord(platform, platform, platform, source.config, readOnly, DropFile{});
}

}  // namespace

StatsSource sourceFromDataFolder(Platform& platform, const std::string& folder) {
  StatsSource source;
  source.config.dataDir = {folder, "the data folder"};
  source.config.historyPath = {folder + "\\history.csv", "the history in the data folder"};
  readDoorList(platform, source);
  return source;
}

StatsSource sourceFromNodeConfig(Platform& platform, float node) {
  StatsSource source;
  source.config = loadNodeConfig(platform, platform, node);
  if (source.config.historyPath.dosPath.empty()) source.historyOffIn = nodeConfigFileName(node);
  readDoorList(platform, source);
  return source;
}

}  // namespace tavrell::stats
