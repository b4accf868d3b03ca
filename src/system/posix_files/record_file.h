#pragma once

// The history's file, which grows at its end: read anywhere, appended to,
// cut back.

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "system/posix_names/posix_names.h"

namespace tavrell::posix {

/// The record file at `path`, as `Platform::openRecordFile` describes; made
/// for appending where it is missing, with the mode, owner and group of the
/// file `likePath` names. `mapped` is left holding the path as mapped.
std::unique_ptr<RecordFile> openRecordFile(NameMemo& memo, std::string& mapped,
                                           const std::string& path, const std::string& likePath,
                                           bool forAppending, std::string_view origin);

}  // namespace tavrell::posix
