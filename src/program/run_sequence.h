#pragma once

#include <string_view>

#include "config/run_options.h"
#include "platform/platform.h"
#include "program/run_log.h"

namespace tavrell {

/// Exit statuses of the program.
inline constexpr int EXIT_RUN_OK = 0;
inline constexpr int EXIT_RUN_FAILED = 1;
/// A word that looks like an option but is none: nothing read or written.
inline constexpr int EXIT_COMMAND_LINE_REFUSED = 2;

/// The console line of the error exit.
inline constexpr std::string_view ERROR_LINE = " error";

/// One whole run for the given command tail, and its exit status. Every
/// failure after the usage text throws RunFailure; files still being written
/// are then left as they were.
int runTavrell(Platform& platform, std::string_view commandTail);
/// The same for the options already derived from it.
int runTavrell(Platform& platform, const RunOptions& options);
/// The same, keeping the run's warnings in `log` too once the node's
/// configuration names one; the caller logs the failure that ends it.
int runTavrell(Platform& platform, const RunOptions& options, RunLog& log);

/// A refused command line: the usage, and why on standard error.
/// EXIT_COMMAND_LINE_REFUSED.
int refuseCommandLine(Console& console, const RunOptions& options);

}  // namespace tavrell
