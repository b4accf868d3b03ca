#include "platform/file_identity.h"

#include <filesystem>
#include <system_error>

#include "base/values.h"

namespace tavrell {
namespace {

namespace fs = std::filesystem;

// The system's own identity of a file (device and inode, or the volume's
// serial number and the file index): false where either is missing.
bool identical(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

// A name without its folder's spelling: "." where the path has no folder.
fs::path folderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

}  // namespace

fs::path throughLinks(const fs::path& path) {
  fs::path at = path;
  std::error_code error;
  // As many links as the system itself follows before it gives up.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(at, error)); ++hops) {
    const fs::path next = fs::read_symlink(at, error);
    if (error) break;
    at = next.is_absolute() ? next : folderOf(at) / next;
  }
  return at;
}

bool sameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const fs::path first = throughLinks(a);
  const fs::path second = throughLinks(b);
  if (identical(first, second)) return true;
  return upperCase(first.filename().string()) == upperCase(second.filename().string()) &&
         identical(folderOf(first), folderOf(second));
}

}  // namespace tavrell
