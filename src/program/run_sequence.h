#pragma once

#include <string_view>

#include "config/run_options.h"
#include "platform/platform.h"

namespace tavrell {

/// Exit statuses of the program.
inline constexpr int EXIT_RUN_OK = 0;
inline constexpr int EXIT_RUN_FAILED = 1;

/// The console line of the error exit.
inline constexpr std::string_view ERROR_LINE = " error";

/// One whole run for the given command tail. Every failure after the usage
/// text throws RunFailure; files still being written are then left as they were.
void runTavrell(Platform& platform, std::string_view commandTail);
/// The same for the options already derived from it.
void runTavrell(Platform& platform, const RunOptions& options);

}  // namespace tavrell
