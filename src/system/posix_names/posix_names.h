#pragma once

// DOS paths mapped onto a POSIX file system: each name looked up in its
// folder without regard to letter case, with what a run learns of its
// folders on the way kept for the rest of it.

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/dos_path.h"

namespace tavrell {

/// What one run has learnt of its directories: how each name looked up in
/// each directory maps, and the names that directories hold; and, so that no
/// path is asked after twice, the status of a file found (its own, never
/// that of a link's target) until the next step takes it, and each folder's
/// identity. A run touches a handful of folders and files, so each table is
/// a short list searched from the front, whose texts mostly fit in place.
struct NameMemo {
  struct Name {
    std::string folder;  // as mapped: "" for the current one
    std::string asWritten;
    std::string found;
  };
  /// A folder's names, each as a type (see `ENTRY_LINK`), the name and a
  /// NUL; `current` is false once the run made a name there.
  struct Listing {
    std::string folder;
    std::string entries;
    bool current = false;
  };
  struct Status {
    std::string path;
    struct stat info;
    bool held = false;
  };
  struct Folder {
    std::string path;
    bool known = false;  // false: it could not be asked; its path stands for it
    dev_t device = 0;
    ino_t inode = 0;
  };
  static constexpr char ENTRY_LINK = 'l';
  static constexpr char ENTRY_OTHER = 'o';  // anything known not to be a link
  static constexpr char ENTRY_UNKNOWN = '?';

  std::vector<Name> names;
  std::vector<Listing> listings;
  std::vector<Status> statuses;
  std::vector<Folder> folders;
};

/// A path mapped onto this system: each name is looked up in its directory
/// without regard to letter case; names not found stay as written. With a
/// memo, a name already mapped is not looked up again.
/// Paths that cannot be mapped (drive letters, network paths) fail naming
/// `origin`.
std::string mapDosPath(const std::string& path, NameMemo* memo = nullptr,
                       std::string_view origin = {});

/// `name` after `path`, with a "/" between them where `path` needs one.
void appendName(std::string& path, std::string_view name);
std::string joinPath(const std::string& directory, std::string_view name);

/// The names in `directory` ("" for the current one) as a memo's listing
/// holds them; none where it cannot be read.
void listFolder(const std::string& directory, std::string& entries);

// Calls `each(type, name)` for the entries of a listing until one says true.
template <typename Each>
bool anyEntry(std::string_view entries, Each&& each) {
  for (std::size_t at = 0; at < entries.size();) {
    const std::size_t end = entries.find('\0', at + 1);
    if (each(entries[at], entries.substr(at + 1, end - at - 1))) return true;
    at = end + 1;
  }
  return false;
}

struct Entry {
  std::string_view name;  // empty: none
  char type = NameMemo::ENTRY_UNKNOWN;
};

/// The entry of a listing that `wanted` names: the exact name when present,
/// otherwise the byte-wise first of the names equal to it but for letter
/// case, otherwise none.
Entry pickEntry(std::string_view wanted, std::string_view entries);

const NameMemo::Name* knownName(const NameMemo& memo, std::string_view folder,
                                std::string_view name);
void rememberName(NameMemo& memo, std::string_view folder, std::string_view name,
                  std::string_view found);
/// The names in `folder`, read from it the first time and after the run made
/// a name there.
const std::string& listed(NameMemo& memo, const std::string& folder);
/// The run made a name in `folder`: its listing is read again when needed.
void forgetListing(NameMemo& memo, std::string_view folder);

/// A file's own status, kept for the next step that asks for it, which takes it.
void keepStatus(NameMemo& memo, std::string_view path, const struct stat& info);
bool takeStatus(NameMemo& memo, std::string_view path, struct stat& info);

/// Two names for one folder are one folder; one that cannot be asked is
/// known by its path alone. A folder's identity is asked for once a run.
bool sameFolder(NameMemo& memo, const std::string& a, const std::string& b);

/// The folder of a mapped path as the mapping names it ("" for the current
/// one), the key of its listing in the memo.
std::string_view folderOf(std::string_view mapped);
/// The folder that holds a file, as the system is asked for it ("." or "/"
/// where the path has none of its own), and the file's name in it.
std::pair<std::string_view, std::string_view> splitParent(std::string_view mapped);

/// Why `path` cannot be mapped onto this system, or the empty text.
std::string whyUnmappable(const std::string& path, const DosPath& split);
/// Whether `path` may name a drive or a network share, which whyUnmappable
/// then tells.
bool mayBeUnmappable(std::string_view path);
/// Throws, naming `origin`, where `path` cannot be mapped.
void failIfUnmappable(std::string_view path, std::string_view origin);

// Whether the folder `name` stands in the mapped folder `parent` as written,
// `asWritten` being its path: a folder already listed answers from its
// listing, without asking the system again.
bool folderPresent(std::string_view parent, std::string_view name, const std::string& asWritten,
                   NameMemo* memo);

// `path` mapped onto this system into `mapped`, as mapDosPath describes.
// Whether the last name stands in its folder as written is for `present` to
// say, which may learn more of the file on the way (open it, keep its
// status); the folders before it are looked up with lstat. The answer is
// the last name's type where its folder's listing told it.
template <typename Present>
char mapPath(std::string_view path, NameMemo* memo, Present&& present, std::string& mapped) {
  mapped.clear();
  if (!path.empty() && isDosSeparator(path.front())) mapped.push_back('/');
  std::string scanned;
  char type = NameMemo::ENTRY_UNKNOWN;
  for (std::size_t at = 0;;) {
    while (at < path.size() && isDosSeparator(path[at])) ++at;
    if (at == path.size()) break;
    std::size_t end = at;
    while (end < path.size() && !isDosSeparator(path[end])) ++end;
    const std::string_view name = path.substr(at, end - at);
    at = end;
    while (at < path.size() && isDosSeparator(path[at])) ++at;
    const bool last = at == path.size();

    type = NameMemo::ENTRY_UNKNOWN;
    const std::size_t folderEnd = mapped.size();
    if (name != "." && name != ".." && memo != nullptr) {
      if (const NameMemo::Name* known = knownName(*memo, mapped, name)) {
        appendName(mapped, known->found);
        continue;
      }
    }
    appendName(mapped, name);
    if (name == "." || name == "..") continue;
    const std::string_view folder = std::string_view(mapped).substr(0, folderEnd);
    if (last ? present(mapped) : folderPresent(folder, name, mapped, memo)) {
      if (memo != nullptr) rememberName(*memo, folder, name, name);
      continue;
    }
    mapped.resize(folderEnd);
    if (memo == nullptr) listFolder(mapped, scanned);
    const Entry entry = pickEntry(name, memo != nullptr ? listed(*memo, mapped) : scanned);
    const std::string_view found = entry.name.empty() ? name : entry.name;
    if (memo != nullptr) rememberName(*memo, mapped, name, found);
    appendName(mapped, found);
    type = entry.type;
  }
  return type;
}

/// Whether `candidate` names a file as written; one found by the last name
/// of a path leaves its status with the memo, for whatever the run does next
/// with that file.
bool presentByStatus(const std::string& candidate, NameMemo* memo);

}  // namespace tavrell
