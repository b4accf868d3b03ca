#pragma once

#include <string>
#include <string_view>

namespace tavrell {

/// The whole file; a failure is a RunFailure with the system's reason:
/// "cannot read X: No such file or directory".
std::string readFileBytes(const std::string& path);

/// Writes `bytes` as the whole file, with the same kind of failure.
void writeFileBytes(const std::string& path, std::string_view bytes);

}  // namespace tavrell
