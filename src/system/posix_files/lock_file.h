#pragma once

// The door list's lock: a record lock on the first byte of a lock file,
// which nodes on other machines honour too.

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "system/posix_names/posix_names.h"

namespace tavrell::posix {

/// The lock file at `path`, made where it is missing with the mode, owner
/// and group of the file `likePath` names, as `Platform::openLock`
/// describes. `mapped` is left holding the path as mapped.
std::unique_ptr<LockFile> openLock(NameMemo& memo, std::string& mapped, const std::string& path,
                                   const std::string& likePath, std::string_view folder);

/// Why `openLock` would fail on `path`, in its words, without making or
/// locking anything; empty where it would open.
std::string surveyLock(NameMemo& memo, std::string& mapped, const std::string& path,
                       std::string_view folder);

}  // namespace tavrell::posix
