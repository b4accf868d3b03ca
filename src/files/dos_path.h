#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrell {

/// A DOS-style path taken apart: "\" and "/" both separate names.
struct DosPath {
  bool absolute = false;
  std::string drive;               // "C:" when the path names a drive
  std::vector<std::string> names;  // empty names (doubled separators) dropped
};

DosPath splitDosPath(std::string_view path);

/// Letter case folded the DOS way, a-z only.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

/// The entry of a directory that `wanted` names: the exact name when present,
/// otherwise the byte-wise first of the names equal to it but for letter case,
/// otherwise the empty text.
std::string pickName(std::string_view wanted, const std::vector<std::string>& entries);

}  // namespace tavrell
