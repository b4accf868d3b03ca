#pragma once

// The folder the run stands in: its path, and its names for the check.

#include <string>
#include <vector>

namespace tavrell::posix {

/// The current folder's path; "." where the system cannot tell it.
std::string currentFolder();

/// The names in the current folder, in the order the system lists them.
std::vector<std::string> currentFolderNames();

}  // namespace tavrell::posix
