/*
 * Finds the real spelling of DOS-style names on a file system that minds letter case, and keeps
 * what it learns in the caller's `NameMemo`. `mapDosPath` refuses drive and network paths, then
 * has `mapPath` walk the names: a remembered mapping comes first, then the name as written, and
 * last the folder's listing, from which `pickEntry` chooses. Code that creates a file must pass
 * its `folderOf` key to `forgetListing`, or a later lookup in another letter case can miss the new
 * name.
 */
#include "system/posix_names/posix_names.h"

#include <dirent.h>

#include <cerrno>

#include "base/configured_path.h"
#include "base/run_failure.h"

namespace tavrell {

void appendName(std::string& path, std::string_view name) {
  // An empty `path` means the current folder, and a slash after it would make the name start at
  // the root. "/" already ends in one.
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
}

std::string joinPath(const std::string& directory, std::string_view name) {
  std::string path;
  path.reserve(directory.size() + 1 + name.size());
  path += directory;
  appendName(path, name);
  return path;
}

namespace {

// Type 'o' and name "LOG" become the five bytes o, L, O, G, NUL, the layout `anyEntry` walks. A
// file name cannot hold a NUL, so the end is unambiguous.
void addEntry(std::string& entries, char type, std::string_view name) {
  entries += type;
  entries += name;
  entries += '\0';
}

}  // namespace

// Each entry's type comes with it where the system gives one, so a name
// known not to be a link is not asked after again.
void listFolder(const std::string& directory, std::string& entries) {
  entries.clear();
  DIR* folder = ::opendir(directory.empty() ? "." : directory.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
#ifdef DT_LNK
    const char type = entry->d_type == DT_LNK       ? NameMemo::ENTRY_LINK
                      : entry->d_type == DT_UNKNOWN ? NameMemo::ENTRY_UNKNOWN
                                                    : NameMemo::ENTRY_OTHER;
#else
    const char type = NameMemo::ENTRY_UNKNOWN;
#endif
    addEntry(entries, type, entry->d_name);
  }
  ::closedir(folder);
}

// The returned name is a view into `entries`, so it must be used before that listing changes.
Entry pickEntry(std::string_view wanted, std::string_view entries) {
  Entry best;
  anyEntry(entries, [&](char type, std::string_view name) {
    if (name == wanted) {
      best = {name, type};
      return true;
    }
    // The byte-wise smallest match wins, so the order in which the system lists names does not
    // matter: for "Log", both "log" and "LOG" match and "LOG" is taken, as 'L' sorts before 'l'.
    // The scan goes on, since an exact match may still follow.
    if (sameNameIgnoringCase(name, wanted) && (best.name.empty() || name < best.name)) {
      best = {name, type};
    }
    return false;
  });
  return best;
}

// Letter case counts here, so "LOG" and "log" are remembered separately. The pointer holds until
// `rememberName` adds to the list, which may move it.
const NameMemo::Name* knownName(const NameMemo& memo, std::string_view folder,
                                std::string_view name) {
  for (const NameMemo::Name& known : memo.names) {
    if (known.asWritten == name && known.folder == folder) return &known;
  }
  return nullptr;
}

// Does not look for duplicates: `mapPath` calls it only after `knownName` found nothing. A name
// missing from its folder is remembered too, as written.
void rememberName(NameMemo& memo, std::string_view folder, std::string_view name,
                  std::string_view found) {
  if (memo.names.empty()) memo.names.reserve(16);
  memo.names.push_back({std::string(folder), std::string(name), std::string(found)});
}

namespace {

NameMemo::Listing* listingOf(NameMemo& memo, std::string_view folder) {
  for (NameMemo::Listing& listing : memo.listings) {
    if (listing.folder == folder) return &listing;
  }
  return nullptr;
}

}  // namespace

// The reference points into the memo, and a later call that adds another folder may move it.
const std::string& listed(NameMemo& memo, const std::string& folder) {
  NameMemo::Listing* listing = listingOf(memo, folder);
  if (listing == nullptr) {
    if (memo.listings.empty()) memo.listings.reserve(8);
    listing = &memo.listings.emplace_back(NameMemo::Listing{folder, {}, false});
  }
  if (!listing->current) {
    listFolder(folder, listing->entries);
    listing->current = true;
  }
  return listing->entries;
}

void forgetListing(NameMemo& memo, std::string_view folder) {
  // The old entries stay, but `listed` reads them anew and `folderPresent` asks the system until
  // then.
  if (NameMemo::Listing* listing = listingOf(memo, folder)) listing->current = false;
}

// The whole list is searched before a spent slot is reused, so no path gets two entries.
void keepStatus(NameMemo& memo, std::string_view path, const struct stat& info) {
  NameMemo::Status* unused = nullptr;
  for (NameMemo::Status& status : memo.statuses) {
    if (status.path == path) {
      status.info = info;
      status.held = true;
      return;
    }
    if (!status.held && unused == nullptr) unused = &status;
  }
  if (unused == nullptr) {
    if (memo.statuses.empty()) memo.statuses.reserve(4);
    unused = &memo.statuses.emplace_back();
  }
  unused->path.assign(path);
  unused->info = info;
  unused->held = true;
}

bool takeStatus(NameMemo& memo, std::string_view path, struct stat& info) {
  for (NameMemo::Status& status : memo.statuses) {
    if (status.held && status.path == path) {
      info = status.info;
      // A status is handed out once, as the file may change afterwards; the slot is then free for
      // another path.
      status.held = false;
      return true;
    }
  }
  return false;
}

namespace {

// A folder's identity as the system gives it, asked for once a run.
NameMemo::Folder folderIdentity(NameMemo& memo, const std::string& folder) {
  for (const NameMemo::Folder& known : memo.folders) {
    if (known.path == folder) return known;
  }
  NameMemo::Folder identity{folder};
  struct stat info;
  if (::stat(folder.c_str(), &info) == 0) {
    identity.known = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
  }
  memo.folders.push_back(identity);
  return identity;
}

}  // namespace

bool sameFolder(NameMemo& memo, const std::string& a, const std::string& b) {
  if (a == b) return true;
  const NameMemo::Folder first = folderIdentity(memo, a);
  const NameMemo::Folder second = folderIdentity(memo, b);
  // Inode numbers are unique only within one device, so both must agree.
  return first.known && second.known && first.device == second.device &&
         first.inode == second.inode;
}

namespace {

bool exists(const std::string& path) {
  struct stat info;
  // Not `stat`: a link whose target is missing still occupies its name.
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

// Must give the same text `mapPath` used as the listing's key: "" for "LOG", "/" for "/LOG",
// "logs" for "logs/LOG".
std::string_view folderOf(std::string_view mapped) {
  const std::size_t slash = mapped.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : mapped.substr(0, slash);
}

std::pair<std::string_view, std::string_view> splitParent(std::string_view mapped) {
  const std::size_t slash = mapped.rfind('/');
  if (slash == std::string::npos) return {".", mapped};
  if (slash == 0) return {"/", mapped.substr(1)};
  return {mapped.substr(0, slash), mapped.substr(slash + 1)};
}

std::string whyUnmappable(const std::string& path, const DosPath& split) {
  if (!split.drive.empty()) {
    return "drive letters such as " + split.drive +
           " cannot be mapped on this system; give the path without one";
  }
  // A Windows network path: here a share is reached where it is mounted.
  if (path.starts_with("\\\\")) {
    std::string share = "\\";
    // Only the first two names make up the share: srv, pub and dir give \\srv\pub, the first
    // backslash coming from the line above.
    for (std::size_t i = 0; i < split.names.size() && i < 2; ++i) share += "\\" + split.names[i];
    return "network (UNC) paths cannot be opened on this system; give the folder where the "
           "share " +
           share + " is mounted instead";
  }
  return {};
}

// A cheap test that spares most paths the splitting; a path that passes it may still prove
// mappable.
bool mayBeUnmappable(std::string_view path) {
  return (path.size() >= 2 && path[1] == ':') || path.starts_with("\\\\");
}

void failIfUnmappable(std::string_view path, std::string_view origin) {
  if (!mayBeUnmappable(path)) return;
  const std::string text(path);
  if (const std::string why = whyUnmappable(text, splitDosPath(path)); !why.empty()) {
    throw RunFailure(withOrigin(text, origin) + ": " + why);
  }
}

bool folderPresent(std::string_view parent, std::string_view name, const std::string& asWritten,
                   NameMemo* memo) {
  if (memo != nullptr) {
    if (const NameMemo::Listing* listing = listingOf(*memo, parent);
        listing != nullptr && listing->current) {
      // Compared exactly: a name that differs in case must fail here, so that `mapPath` goes on to
      // `pickEntry`.
      return anyEntry(listing->entries,
                      [&](char, std::string_view entry) { return entry == name; });
    }
  }
  return exists(asWritten);
}

bool presentByStatus(const std::string& candidate, NameMemo* memo) {
  struct stat info;
  if (::lstat(candidate.c_str(), &info) != 0) return false;
  if (memo != nullptr) keepStatus(*memo, candidate, info);
  return true;
}

std::string mapDosPath(const std::string& path, NameMemo* memo, std::string_view origin) {
  failIfUnmappable(path, origin);
  std::string mapped;
  mapPath(
      path, memo, [memo](const std::string& candidate) { return presentByStatus(candidate, memo); },
      mapped);
  return mapped;
}

}  // namespace tavrell
