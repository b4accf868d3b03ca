#pragma once

// The files a run replaces: each written whole beside its target and then
// renamed over it, the old one kept aside until the run is done.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "system/posix_names/posix_names.h"

namespace tavrell::posix {

class PosixOutputFile;

/// The files a platform has open for writing, so that no file is opened
/// twice in one run, under whatever name.
using FilesBeingWritten = std::vector<const PosixOutputFile*>;

/// A new file for `path`, as `Platform::createFile` describes, which stays
/// in `writing` until it is destroyed. `mapped` is left holding the path as
/// mapped.
std::unique_ptr<OutputFile> createOutputFile(NameMemo& memo, std::string& mapped,
                                             FilesBeingWritten& writing, const std::string& path,
                                             std::string_view origin);

}  // namespace tavrell::posix
