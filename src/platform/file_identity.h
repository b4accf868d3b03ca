#pragma once

#include <filesystem>
#include <string>

namespace tavrell {

/// Whether host paths `a` and `b` name one file: the same file through any
/// link, hard link or spelling the file system folds; or, in one folder,
/// names that differ in letter case alone, which a run finds as one file
/// whichever of them stands there.
bool sameFile(const std::string& a, const std::string& b);

/// The file `path` leads to, every symbolic link in its last name followed,
/// a dangling one too: the file that writing to `path` makes or replaces.
std::filesystem::path throughLinks(const std::filesystem::path& path);

}  // namespace tavrell
