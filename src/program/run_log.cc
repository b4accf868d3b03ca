#include "program/run_log.h"

#include "base/values.h"
#include "history/history_line.h"

namespace tavrell {
namespace {

// The door as the command line gives it, "*05"; "init" for a run that
// rebuilds the menus only.
std::string doorOf(const RunOptions& options) {
  if (options.initMode) return "init";
  if (!containsText(options.commandLine, "*")) return "no *xx";
  std::string number = plainNumberText(options.doorNumber);
  if (number.size() < 2) number.insert(0, 2 - number.size(), '0');
  return "*" + number;
}

}  // namespace

void RunLog::open(const ConfiguredPath& path, const RunOptions& options) {
  path_ = path;
  // Most runs keep no log, and most that do write nothing to it.
  if (!path_.dosPath.empty()) {
    who_ = "node " + plainNumberText(options.nodeNumber) + " " + doorOf(options);
  }
}

void RunLog::append(std::string_view how, std::string_view text) {
  if (path_.dosPath.empty()) return;
  const LocalTime now = clock_.now();
  std::string line = historyDate(now);
  line += ' ';
  line += historyTime(now);
  line += ' ';
  line += who_;
  line += how;
  line += ' ';
  // One line each: a line end inside a diagnostic (a value read from a
  // file) would start a line without a date.
  for (const char c : text) line += c == '\r' || c == '\n' ? ' ' : c;
  line += "\r\n";
  const std::string why = appender_.appendToLog(path_.dosPath, line, path_.origin());
  if (why.empty() || toldFailure_) return;
  toldFailure_ = true;
  console_.warning(why + "; the diagnostics of this run are only on standard error");
}

}  // namespace tavrell
