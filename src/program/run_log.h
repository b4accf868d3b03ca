#pragma once

#include <string>
#include <string_view>

#include "base/configured_path.h"
#include "config/run_options.h"
#include "platform/platform.h"

namespace tavrell {

/// The sysop's log of what went wrong (LOG=PATH in trcfg.NNN): each warning
/// and the diagnostic that ends a run appended as one line, with the local
/// date and time, the node and the command line's door, so that a failure
/// the host's console loses is still found. A log that cannot be written is
/// said once on standard error and changes nothing else a run does.
class RunLog {
 public:
  RunLog(LogAppender& appender, Clock& clock, Console& console)
      : appender_(appender), clock_(clock), console_(console) {}

  /// From now on lines go to `path`, none when it has no path, for the node
  /// and door of `options`.
  void open(const ConfiguredPath& path, const RunOptions& options);
  /// A warning of the run: "2027-01-02 14:05:09 node 2 *05: TEXT".
  void warning(std::string_view text) { append(":", text); }
  /// The diagnostic that ended the run: "2027-01-02 14:05:09 node 2 *05 failed: TEXT".
  void failure(std::string_view text) { append(" failed:", text); }

 private:
  void append(std::string_view how, std::string_view text);

  LogAppender& appender_;
  Clock& clock_;
  Console& console_;
  ConfiguredPath path_;
  std::string who_;  // "node 2 *05"
  bool toldFailure_ = false;
};

/// The console of a run whose warnings also go to its log.
class LoggingConsole : public Console {
 public:
  LoggingConsole(Console& console, RunLog& log) : console_(console), log_(log) {}
  void console(std::string_view text) override { console_.console(text); }
  void consoleLine(std::string_view text) override { console_.consoleLine(text); }
  void flushConsole() override { console_.flushConsole(); }
  void warning(std::string_view text) override {
    console_.warning(text);
    log_.warning(text);
  }

 private:
  Console& console_;
  RunLog& log_;
};

}  // namespace tavrell
