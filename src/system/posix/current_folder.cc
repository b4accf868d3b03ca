/*
 * Asks the system for the path of the current folder and for the names in it.
 */
#include "system/posix/current_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/posix_names/posix_names.h"

namespace tavrell::posix {

std::string currentFolder() {
  std::string folder(4096, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    // ERANGE means that the buffer is too small, so it doubles, 4096 to 8192 and on, until the
    // path fits.
    if (errno != ERANGE) return ".";
    folder.resize(folder.size() * 2);
  }
  // Drops the unused zero bytes behind the path.
  folder.resize(std::strlen(folder.c_str()));
  return folder;
}

std::vector<std::string> currentFolderNames() {
  std::string entries;
  listFolder("", entries);
  std::vector<std::string> names;
  anyEntry(entries, [&](char, std::string_view name) {
    names.emplace_back(name);
    return false;
  });
  return names;
}

}  // namespace tavrell::posix
