#pragma once

#include <string>
#include <string_view>

namespace tavrell {

/// The whole file; a failure is a RunFailure with the system's reason:
/// "cannot read X: No such file or directory".
std::string readFileBytes(const std::string& path);

/// Writes `bytes` as the whole file, with the same kind of failure. A
/// regular file is written beside the target and renamed over it when
/// complete, through any symbolic link and keeping the old file's mode, so a
/// failing write leaves the old file whole and no half file; a device or a
/// pipe is written as it is. A folder is refused.
void writeFileBytes(const std::string& path, std::string_view bytes);

}  // namespace tavrell
