#pragma once

// The sysop's log, which each run appends its lines to and which fails no
// run.

#include <string>
#include <string_view>

#include "system/posix_names/posix_names.h"

namespace tavrell::posix {

/// Why the log cannot be `path`, whatever stands there; empty where it can.
std::string whyNoLogPath(const std::string& path);

/// Appends `bytes` to the log at `path`, made where it is missing, as
/// `Platform::appendToLog` describes: what stopped it, or the empty text.
std::string appendToLog(NameMemo& memo, const std::string& path, std::string_view bytes,
                        std::string_view origin);

}  // namespace tavrell::posix
