#include "stats/tally/stats_source.h"

#include "base/dos_path.h"
#include "config/run_options.h"
#include "records/drop_file.h"

namespace tavrell::stats {
namespace {

// The report has a console of its own; what the core's steps write to a
// run's console goes nowhere.
class NoConsole : public Console {
 public:
  void console(std::string_view) override {}
  void consoleLine(std::string_view) override {}
  void flushConsole() override {}
  void warning(std::string_view) override {}
};

// The door list read as an Init run reads it: nothing recorded.
void readDoorList(FileReader& files, Clock& clock, StatsSource& source) {
  const RunOptions readOnly;
  NoConsole console;
  source.doorList = loadAndRecord(files, clock, console, source.config, readOnly, DropFile{});
}

}  // namespace

StatsSource sourceFromDataFolder(FileReader& files, Clock& clock, const std::string& given) {
  // "DATA\", as cmd completes a folder's name: its files are named once.
  std::string folder = given;
  while (folder.size() > 1 && isDosSeparator(folder.back())) folder.pop_back();
  StatsSource source;
  source.config.dataDir = {folder, "the data folder"};
  source.config.historyPath = {folder + "\\history.csv", "the history in the data folder"};
  readDoorList(files, clock, source);
  return source;
}

StatsSource sourceFromNodeConfig(FileReader& files, Clock& clock, float node) {
  StatsSource source;
  NoConsole console;
  source.config = loadNodeConfig(files, console, node);
  if (source.config.historyPath.dosPath.empty()) source.historyOffIn = nodeConfigFileName(node);
  readDoorList(files, clock, source);
  return source;
}

}  // namespace tavrell::stats
