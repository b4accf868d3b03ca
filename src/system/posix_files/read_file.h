#pragma once

// A file read whole, as the run reads its inputs.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "system/posix_names/posix_names.h"

namespace tavrell::posix {

/// The bytes of the regular file at `path`, as `Platform::readFile`
/// describes. `mapped` is left holding the path as mapped.
FileContents readFile(NameMemo& memo, std::string& mapped, const std::string& path,
                      std::size_t maxBytes, std::string_view origin);

}  // namespace tavrell::posix
