#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrell {

/// A file a tool must not write over, by its host path, and what it is as a
/// message names it: "the history in the data folder", "a file this run
/// reads".
struct KeptFile {
  std::string path;
  std::string what;
};

/// A file a tool is asked to write: the option that names it ("--html"),
/// its host path, and the extension of what it holds (".html").
struct OutputTarget {
  std::string option;
  std::string path;
  std::string extension;
};

/// Why the first of `targets` that may not be written may not be: it is one
/// of `kept`, or another target of the same run, or a folder, or in a folder
/// that does not exist. The text says
/// which file it is and suggests a name (`usualName`, "doors.html", inside
/// a folder); empty when every target may be written.
std::string refusedTarget(const std::vector<OutputTarget>& targets,
                          const std::vector<KeptFile>& kept, std::string_view usualName);

}  // namespace tavrell
