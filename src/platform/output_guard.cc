/*
 * Checks the output paths a user named and returns a message for the first one refused, or an
 * empty string when all pass. Each target is tested in turn for being a folder, lacking its
 * folder, being a kept file and repeating an earlier target. Files are compared through sameFile,
 * so a link or another letter case does not hide a match.
 */
#include "platform/output_guard.h"

#include <filesystem>
#include <system_error>

#include "platform/file_identity.h"

namespace tavrell {
namespace {

namespace fs = std::filesystem;

bool isKept(const std::string& path, const std::vector<KeptFile>& kept) {
  for (const KeptFile& file : kept) {
    if (sameFile(path, file.path)) return true;
  }
  return false;
}

// A name beside `target` for what it was to hold: its own with the
// extension of its contents, unless that too is kept.
std::string suggestion(const OutputTarget& target, const std::vector<KeptFile>& kept) {
  const fs::path given = target.path;
  fs::path other = given;
  other.replace_extension(target.extension);
  // With the extension ".txt", "doors.dat" gives "doors.txt", but "doors.txt" gives itself and so
  // becomes "doors-new.txt".
  if (other == given || isKept(other.string(), kept)) {
    other.replace_filename(given.stem().string() + "-new" + target.extension);
  }
  return other.string();
}

}  // namespace

std::string refusedTarget(const std::vector<OutputTarget>& targets,
                          const std::vector<KeptFile>& kept, std::string_view usualName) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const OutputTarget& target = targets[i];
    const std::string named = target.option + " " + target.path;
    // Taking the error code keeps these queries from throwing; a path that cannot be examined
    // counts as no folder.
    std::error_code error;
    if (fs::is_directory(target.path, error)) {
      return named + ": it is a folder; name a file in it, such as " +
             (fs::path(target.path) / usualName).string();
    }
    // Links come first, so a dangling one is judged by the folder it leads to. A bare name has an
    // empty parent and skips the check.
    const fs::path folder = throughLinks(target.path).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, error)) {
      return named + ": the folder " + folder.string() +
             " does not exist; nothing was written: make it, or name a file in a folder that "
             "does";
    }
    for (const KeptFile& file : kept) {
      if (!sameFile(target.path, file.path)) continue;
      return named + ": that is " + file.what + " (" + file.path +
             "); nothing was written: name another file, such as " + suggestion(target, kept);
    }
    // Looking only at earlier targets keeps a target from matching itself and blames the later
    // option.
    for (std::size_t j = 0; j < i; ++j) {
      if (!sameFile(target.path, targets[j].path)) continue;
      return named + ": " + targets[j].option +
             " names the same file; nothing was written: " + "name another file, such as " +
             suggestion(target, kept);
    }
  }
  return {};
}

}  // namespace tavrell
