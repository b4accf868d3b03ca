/*
 * Reports whether a run of each chosen node could do its work. runCheck picks the nodes, has
 * checkNode gather facts and problems into one NodeReport for each, compares the reports across
 * nodes, prints them as text or JSON and turns readiness into the exit code. Looking carries the
 * interfaces shared by the steps of a node's check. The user to look as has to be set before
 * anything else is looked at, since the answers depend on it.
 */
#include "program/check.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_failure.h"
#include "base/values.h"
#include "config/node_config.h"
#include "program/check/across_nodes.h"
#include "program/check/door_list.h"
#include "program/check/door_lock.h"
#include "program/check/drop_file.h"
#include "program/check/history_file.h"
#include "program/check/looking.h"
#include "program/check/node_configurations.h"
#include "program/check/node_report.h"
#include "program/check/one_door.h"
#include "program/check/outputs.h"
#include "program/check/report/account_notes.h"
#include "program/check/report/json_report.h"
#include "program/check/report/text_report.h"
#include "program/run_sequence.h"
#include "records/door_list.h"
#include "records/drop_file/drop_file.h"

namespace tavrell {
namespace {

// Problems are collected in the report, not thrown, so one bad file does not hide what the later
// steps find. The order matters: the state of the data folder decides which of the later checks
// are made.
NodeReport checkNode(Looking& look, int node, const RunOptions& options, bool forADoor) {
  NodeReport report;
  report.node = node;
  report.configFile = nodeConfigFileName(static_cast<float>(node));
  NodeConfig config;
  // Without a configuration there are no paths to check, so the report ends here with that one
  // problem. Catching the failure lets runCheck go on to the other nodes.
  try {
    config = loadNodeConfig(look.files, look.quiet, static_cast<float>(node));
  } catch (const RunFailure& failure) {
    report.fact("configuration", report.configFile + ": cannot be read",
                {{"file", report.configFile}, {"reads", false}});
    report.problems.push_back(failure.what());
    return report;
  }
  report.config = config;
  std::string text = report.configFile + ": data folder " + config.dataDir.dosPath +
                     ", drop file " + config.dropFilePath.dosPath + ", RIP menu " +
                     config.ripMenuPath.dosPath + ", text menu " + config.textMenuPath.dosPath;
  text += config.clearScreen ? ", clear screen" : ", no clear screen";
  // The copies are counted in the text alone; the fields given with this fact have none for them.
  if (!config.menuCopies.empty()) {
    text += ", " + counted(config.menuCopies.size(), "copy", "copies");
  }
  report.fact("configuration", text,
              {{"file", report.configFile},
               {"reads", true},
               {"data_folder", config.dataDir.dosPath},
               {"drop_file", config.dropFilePath.dosPath},
               {"rip_menu", config.ripMenuPath.dosPath},
               {"text_menu", config.textMenuPath.dosPath},
               {"clear_screen", config.clearScreen}});
  // Taken silently by a run, and perhaps not as the sysop meant it.
  if (const std::string doubt = clearScreenDoubt(config, report.configFile); !doubt.empty()) {
    report.problems.push_back(doubt);
  }

  const std::optional<DropFile> drop = checkDropFile(look, report, config, forADoor);
  // A data folder that is missing or a file fails a run at once, in its own
  // words; the files it would hold need no word of their own.
  const std::string lockPath = doorListLockPath(config);
  // One survey of the lock file's path answers for the data folder too: the state and owner of the
  // folder come back with it, even when the folder is missing.
  const OutputSurvey lockSurvey = look.inspector.surveyOutput(lockPath, {});
  const FolderState dataFolder = lockSurvey.folderState;
  report.dataFolderOwner = lockSurvey.folderOwner;
  // Stays empty when the data folder is not present; the history check then gets a null pointer
  // and the door check is left out.
  std::optional<DoorTable> table;
  if (dataFolder != FolderState::PRESENT) {
    report.fact("data folder",
                config.dataDir.described() +
                    (dataFolder == FolderState::MISSING ? ": missing" : ": not a folder"),
                {{"path", config.dataDir.dosPath}, {"folder", false}});
    // Met first by opening the lock file in it.
    report.problems.push_back(look.inspector.surveyLock(lockPath, config.dataDir.described()) +
                              " (create it, or correct the path " + config.dataDir.place + ")");
  } else {
    table = checkDoorList(look, report, config);
  }
  for (const Output& output : outputsOf(config)) {
    // With the data folder missing, outputs inside it are passed over, but a menu kept in another
    // folder is still checked.
    if (dataFolder == FolderState::PRESENT || !inDataFolder(config, output.path)) {
      checkOutput(look, report, output);
    }
  }
  if (dataFolder == FolderState::PRESENT) checkLock(look, report, config);
  if (config.historyPath.dosPath.empty()) {
    report.fact("history", "history: off (HISTORY=OFF)", {{"kept", false}});
  } else {
    checkHistoryTail(look, report, config, table ? &*table : nullptr);
  }
  // Needs the drop file as well as the door list, so a problem that leaves either one empty is not
  // followed by others about the door.
  if (forADoor && drop && table) checkDoor(look, report, config, options, *drop);
  return report;
}

}  // namespace

int runCheck(FileReader& files, FileInspector& inspector, RecordFileOpener& records, Clock& clock,
             Console& out, const RunOptions& options) {
  if (options.checkUserMissing) {
    throw RunFailure("--user needs the name of the host's user: tavrell --check --user NAME");
  }
  // Every look after this is the host's user's, the folders' listing too.
  if (!options.checkUser.empty()) inspector.lookAs(options.checkUser);
  // Asked after lookAs, so it describes the account whose permissions the looks meet, not the one
  // that started the check.
  const CheckingAccount account = inspector.checkingAccount();
  Looking looking{files, inspector, records, clock, {}};
  // A "*" in the command line sets both flags, so a door is checked for one node only; a "#" alone
  // checks that node without a door.
  const bool forADoor = containsText(options.commandLine, "*");
  const bool oneNode = forADoor || containsText(options.commandLine, "#");
  std::vector<std::string> problems;
  std::vector<std::string> notes;
  std::vector<int> nodes;
  if (oneNode) {
    nodes.push_back(static_cast<int>(options.nodeNumber));
  } else {
    const NodeFiles found = nodeConfigurations(inspector);
    nodes = found.nodes;
    for (const std::string& name : found.unread) {
      notes.push_back(name +
                      " is no node's configuration: node N reads trcfg.NNN, N in at "
                      "least three digits (trcfg.001), #nn chooses it");
    }
    // No report is made in this case, so this problem alone makes `ready` false and the check
    // fail.
    if (nodes.empty()) {
      problems.push_back("no node configuration (trcfg.NNN) in the current folder " +
                         files.currentFolder() +
                         ": a run of node 1 reads trcfg.001 here, #nn chooses another node");
    }
  }

  std::vector<NodeReport> reports;
  for (const int node : nodes) reports.push_back(checkNode(looking, node, options, forADoor));
  // Waits until every node has its report, and comes before readiness is worked out and the
  // reports are printed.
  checkAcrossNodes(reports);

  // Left out when a user was named, because the looks were then made as that user.
  if (account.superuser && options.checkUser.empty()) notes.push_back(asRootNote(reports, account));
  if (!account.unknowable.empty()) notes.push_back(account.unknowable);

  bool ready = problems.empty();
  for (const NodeReport& report : reports) ready = ready && report.ready();
  if (options.checkJson) {
    // Line by line, so that the console's own line end ends each.
    const std::string json = jsonReport(reports, problems, notes, ready, account);
    // For "a\nb", size 3, the passes print 0 to 1 and 2 to 3, then start is 4 and the loop ends.
    // The `<=` lets an empty text still print one line.
    for (std::size_t start = 0; start <= json.size();) {
      const std::size_t end = std::min(json.find('\n', start), json.size());
      out.consoleLine(std::string_view(json).substr(start, end - start));
      start = end + 1;
    }
  } else {
    textReport(out, reports, problems, notes, ready, account);
  }
  // On a terminal that shows both, the report has said each problem already.
  if (out.warningsShowWithText()) return ready ? EXIT_RUN_OK : EXIT_RUN_FAILED;
  // A problem of a file that several nodes share is told once.
  std::vector<std::string> all;
  for (const NodeReport& report : reports) {
    all.insert(all.end(), report.problems.begin(), report.problems.end());
  }
  all.insert(all.end(), problems.begin(), problems.end());
  std::set<std::string> told;
  // The set only remembers what was told; the vector keeps the order, nodes first. Problems A, B,
  // A give the warnings A, B. Only identical texts count as one, so messages that name different
  // files are each told.
  for (const std::string& problem : all) {
    if (told.insert(problem).second) out.warning(problem);
  }
  return ready ? EXIT_RUN_OK : EXIT_RUN_FAILED;
}

}  // namespace tavrell
