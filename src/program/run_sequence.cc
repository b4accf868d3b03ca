#include "program/run_sequence.h"

#include <optional>

#include "base/run_failure.h"
#include "base/values.h"
#include "config/node_config.h"
#include "config/run_options.h"
#include "history/history_append.h"
#include "menu/menu_writer.h"
#include "platform/pending_files.h"
#include "program/run_log.h"
#include "records/door_list.h"
#include "records/drop_file/drop_file.h"
#include "system/shell_texts.h"

namespace tavrell {
namespace {

void writeUsage(Console& console) {
  console.consoleLine("Tavrell params are  *xx  /NR #nn");
  console.consoleLine("  *xx = Door Number");
  console.consoleLine("  #nn = Node Number Default is node 01");
  console.consoleLine("  /NR = Door is not a RIP door and tavrell will convert door.sys");
  console.consoleLine("  /BD = Set bauds above 14400 to 19200");
  console.consoleLine("  In any order....        ");
  console.consoleLine("  If no params are given TR will run in the Init mode.");
}

// The usage and every option of the program, and how the shell that starts
// tavrell wants the door and node written.
void writeHelp(Console& console) {
  writeUsage(console);
  console.consoleLine("");
  console.consoleLine("For the sysop (any letter case; /X and -X work as --X):");
  console.consoleLine("  --help, -h, -?, /?   this text; reads and writes no file");
  console.consoleLine("  --version            the version");
  console.consoleLine("  --check              what each node's door run would do; changes nothing");
  console.consoleLine("  --check --json       the same as JSON, for a script");
  console.consoleLine("  --check *xx [#nn]    the same for one door of one node");
  console.consoleLine("  --check --user NAME  the same as the host's user NAME, run as root");
  console.consoleLine("");
  for (const std::string_view line : SHELL_HELP) console.consoleLine(line);
}

}  // namespace

int refuseCommandLine(Console& console, const RunOptions& options) {
  writeUsage(console);
  console.warning(options.refusal);
  return EXIT_COMMAND_LINE_REFUSED;
}

int runTavrell(Platform& platform, std::string_view commandTail) {
  return runTavrell(platform, deriveRunOptions(commandTail));
}

int runTavrell(Platform& platform, const RunOptions& options) {
  RunLog log(platform, platform, platform);
  return runTavrell(platform, options, log);
}

int runTavrell(Platform& platform, const RunOptions& options, RunLog& log) {
  if (!options.refusal.empty()) return refuseCommandLine(platform, options);
  // Asked for help or the version, the run touches no file.
  if (options.showHelp) {
    writeHelp(platform);
    return EXIT_RUN_OK;
  }
  if (options.showVersion) {
    platform.consoleLine("tavrell " TAVRELL_VERSION);
    return EXIT_RUN_OK;
  }
  // The host's user is whom the check looks as; a run is always its own.
  if (!options.checkUser.empty() || options.checkUserMissing) {
    throw RunFailure("--user is for the check: tavrell --check --user NAME");
  }
  if (options.initMode) writeUsage(platform);

  platform.console("Tavrell AT Work.....");
  platform.consoleLine("Version # 1.1 12/06/94");
  const NodeConfig config = loadNodeConfig(platform, platform, options.nodeNumber);
  // From here on each warning is also kept in the node's log, if it has one.
  log.open(config.logPath, options);
  LoggingConsole console(platform, log);

  DropFile dropFile;
  if (!options.initMode) {
    // What a run killed while rewriting this node's drop file left goes
    // with the node's next run, rewrite or not.
    platform.removeLeftover(config.dropFilePath.dosPath);
    dropFile = adjustDropFile(platform, platform, console, config, options);
  }

  {
    // Held until every file is replaced: the menus show what this run recorded.
    const auto lock = lockDoorList(platform, platform, console, config);
    const DoorTable table =
        readAndRecordUse(platform, platform, console, config, options, dropFile);
    // All or nothing: every file is complete on disk before any is replaced,
    // and the door list, which records the use, is replaced last. A run that
    // fails before that has recorded nothing, and may simply run again.
    PendingFiles outputs;
    std::unique_ptr<OutputFile> doorList = prepareDoorList(platform, console, config, table);
    writeMenus(platform, console, table, config, outputs);
    // The use goes into the history on disk before any file is replaced, and
    // replacing the door list commits it there too.
    std::optional<PendingHistoryLine> history;
    if (table.recorded && !config.historyPath.dosPath.empty()) {
      history.emplace(platform, config, options, table);
      doorList = committingHistory(std::move(doorList), *history);
    }
    outputs.add(std::move(doorList));
    outputs.commit();
  }

  platform.consoleLine("");
  platform.console("Door Number ");
  platform.console(numberText(options.doorNumber));
  platform.consoleLine("  Updated");
  platform.consoleLine("T a v    R e l l    Complete !!");
  return EXIT_RUN_OK;
}

}  // namespace tavrell
