/*
 * Lists the files a node's run touches, as absolute host paths, for one configuration or for every
 * installation around some places. installationFilesAround climbs from each place to a folder with
 * node configurations, enters it, loads each node's configuration and passes it to filesOfNode.
 * The process's current folder is the state they share: hostPath resolves relative paths against
 * it, so filesOfNode must run while the configuration's own folder is current.
 */
#include "installation/kept_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/values.h"
#include "records/door_list.h"
#include "system/system_platform.h"

namespace tavrell {
namespace {

namespace fs = std::filesystem;

// A configured path as this host names it, from the current folder.
std::string hostPath(const std::string& dosPath) {
#ifdef _WIN32
  const std::string mapped = dosPath;
#else
  const std::string mapped = mapDosPath(dosPath);
#endif
  std::error_code error;
  const fs::path absolute = fs::absolute(mapped, error);
  // The path is tidied as text only, so a file that does not exist yet gets a name too; when no
  // absolute path can be made, the mapped one stands.
  return error ? mapped : absolute.lexically_normal().string();
}

void keep(std::vector<KeptFile>& files, const ConfiguredPath& path, const std::string& what) {
  // An empty path adds no entry; made absolute, it could pass for the current folder.
  if (!path.dosPath.empty()) files.push_back({hostPath(path.dosPath), what});
}

// The node whose run reads the file `name`: the name "#nn" gives, letter case aside.
std::optional<int> nodeReading(const std::string& name) {
  const std::string upper = upperCase(name);
  // Six characters and one to three digits: "trcfg.12" has 8 and passes, "trcfg.1234" has 10 and
  // does not. So std::stoi below gets neither an empty text nor a number too large.
  if (!upper.starts_with("TRCFG.") || upper.size() > 9 || upper.size() < 7) return std::nullopt;
  const std::string digits = upper.substr(6);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int node = std::stoi(digits);
  // "trcfg.7" and "trcfg.007" both give 7, but at most one is the name node 7 reads, so a node is
  // not found twice.
  if (upperCase(nodeConfigFileName(static_cast<float>(node))) != upper) return std::nullopt;
  return node;
}

std::vector<int> nodesIn(const fs::path& folder) {
  std::vector<int> nodes;
  std::error_code error;
  // A folder that cannot be read gives no nodes instead of an exception.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (const std::optional<int> node = nodeReading(entry->path().filename().string())) {
      nodes.push_back(*node);
    }
  }
  std::sort(nodes.begin(), nodes.end());  // the folder's own order is no order
  return nodes;
}

// The nearest folder at or above `place` that holds a node's configuration.
std::optional<fs::path> installationAbove(const std::string& place) {
  std::error_code error;
  fs::path folder = fs::absolute(place, error);
  if (error) return std::nullopt;
  // A file, or a path that does not exist, is searched from its parent folder.
  if (!fs::is_directory(folder, error)) folder = folder.parent_path();
  for (;;) {
    if (!nodesIn(folder).empty()) return folder;
    // The root is its own parent, which ends the climb.
    if (folder == folder.parent_path() || folder.empty()) return std::nullopt;
    folder = folder.parent_path();
  }
}

// A run's paths hold for the folder of its configuration; the tool's own
// paths for the folder it was started in, which it gets back.
class InFolder {
 public:
  // The old folder is stored before the change; if the change throws, there is nothing to undo.
  explicit InFolder(const fs::path& folder) : started_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() {
    std::error_code ignored;
    fs::current_path(started_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path started_;
};

}  // namespace

std::vector<KeptFile> filesOfNode(const NodeConfig& config, std::string_view configName) {
  std::vector<KeptFile> files;
  if (!configName.empty()) {
    files.push_back({hostPath(std::string(configName)),
                     "the configuration " + std::string(configName) + " of a node"});
  }
  const ConfiguredPath doorList = doorListPath(config);
  keep(files, doorList, doorList.origin());
  keep(files, doorListLockPath(config), "the lock file of " + doorList.origin());
  keep(files, config.historyPath, config.historyPath.origin());
  keep(files, config.dropFilePath, config.dropFilePath.origin());
  keep(files, config.ripMenuPath, config.ripMenuPath.origin());
  keep(files, config.textMenuPath, config.textMenuPath.origin());
  for (const MenuCopy& copy : config.menuCopies) keep(files, copy.path, copy.path.origin());
  return files;
}

std::vector<KeptFile> installationFilesAround(const std::vector<std::string>& places) {
  std::vector<fs::path> installations;
  std::vector<std::string> starts = places;
  starts.push_back(".");
  for (const std::string& place : starts) {
    const std::optional<fs::path> found = installationAbove(place);
    if (!found) continue;
    bool known = false;
    for (const fs::path& other : installations) {
      std::error_code error;
      // This compares the folders themselves, so two spellings of one folder count once; a failed
      // comparison counts as different.
      known = known || fs::equivalent(*found, other, error);
    }
    if (!known) installations.push_back(*found);
  }
  std::vector<KeptFile> files;
  QuietPlatform platform;
  for (const fs::path& folder : installations) {
    // Lives for one installation, through loading and path resolution, and is undone before the
    // next.
    const InFolder here(folder);
    for (const int node : nodesIn(".")) {
      const float number = static_cast<float>(node);
      const std::vector<KeptFile> ofNode =
          filesOfNode(loadNodeConfig(platform, platform, number), nodeConfigFileName(number));
      files.insert(files.end(), ofNode.begin(), ofNode.end());
    }
  }
  return files;
}

}  // namespace tavrell
