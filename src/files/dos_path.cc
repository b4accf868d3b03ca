/*
 * Splits DOS-style paths into drive, root flag and names, and finds such a name in a directory
 * listing whatever its case.
 */
#include "files/dos_path.h"

#include <algorithm>

#include "files/values.h"

namespace tavrell {

DosPath splitDosPath(std::string_view path) {
  DosPath split;
  // Taken off first, so that "C:\A" counts as absolute, while "C:A" keeps its drive but is
  // relative.
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    split.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  split.absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  std::string name;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!name.empty()) split.names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) split.names.push_back(name);
  return split;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return upperCase(a) == upperCase(b);
}

std::string pickName(std::string_view wanted, const std::vector<std::string>& entries) {
  std::string best;
  for (const std::string& entry : entries) {
    if (entry == wanted) return entry;
    // Keeping the smallest match makes the result independent of the order of `entries`; an exact
    // name further on still wins.
    if (sameNameIgnoringCase(entry, wanted) && (best.empty() || entry < best)) {
      best = entry;
    }
  }
  return best;
}

}  // namespace tavrell
