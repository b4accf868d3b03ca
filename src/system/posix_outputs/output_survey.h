#pragma once

// What the check learns of a file that a run would replace, without
// touching it.

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "system/posix_names/posix_names.h"

namespace tavrell::posix {

/// What replacing the file at `path` would meet, as
/// `FileInspector::surveyOutput` describes: the same failures `createFile`
/// would throw, and the owner, group and mode the new file would get.
OutputSurvey surveyOutput(NameMemo& memo, std::string& mapped, const std::string& path,
                          std::string_view origin);

}  // namespace tavrell::posix
