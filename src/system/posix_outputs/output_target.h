#pragma once

// Where a file that the run replaces is written: the file a path names in
// the end, through any symbolic links, and the temporary file beside it.

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "system/posix_names/posix_names.h"

namespace tavrell::posix {

/// What replacing the file at a path meets before a byte is written: the
/// file that is to be replaced in the end, through any links, and the mode
/// the new one gets.
struct OutputPlan {
  std::string target;
  bool replacing = false;  // a file stands there; `old` is its status
  struct stat old {};
  mode_t mode = 0;
};

/// Everything that would stop the rename shows here: a path that names no
/// file or cannot be mapped, a folder or other file that is not a regular
/// one, too many links. `mapped` is left holding the path as mapped.
OutputPlan planOutput(NameMemo& memo, std::string& mapped, const std::string& path,
                      std::string_view origin);

/// The temporary file beside `target`, in which its new bytes are written:
/// one per target, named after it, so that whatever stands under that name
/// was left by a run that was killed.
std::string temporaryPathFor(std::string_view target);

/// Removes what a killed run left of the file at `path`: the temporary file
/// beside where its link leads, if any. `mapped` is used as for planOutput.
void removeLeftover(NameMemo& memo, std::string& mapped, const std::string& path);

}  // namespace tavrell::posix
