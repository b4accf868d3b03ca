#include "base/dos_path.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/values.h"

namespace tavrell {

DosPath splitDosPath(std::string_view path) {
  DosPath split;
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

bool sameDosPath(std::string_view a, std::string_view b) {
  const DosPath first = splitDosPath(a);
  const DosPath second = splitDosPath(b);
  if (first.absolute != second.absolute || !sameNameIgnoringCase(first.drive, second.drive) ||
      first.names.size() != second.names.size()) {
    return false;
  }
  for (std::size_t i = 0; i < first.names.size(); ++i) {
    if (!sameNameIgnoringCase(first.names[i], second.names[i])) return false;
  }
  return true;
}

std::string pickName(std::string_view wanted, const std::vector<std::string>& entries) {
  std::string best;
  for (const std::string& entry : entries) {
    if (entry == wanted) return entry;
    if (sameNameIgnoringCase(entry, wanted) && (best.empty() || entry < best)) {
      best = entry;
    }
  }
  return best;
}

std::string temporaryNameFor(std::string_view name) {
  constexpr std::string_view PREFIX = ".";
  constexpr std::string_view SUFFIX = ".tavrell-new";
  const std::size_t room = MAX_NAME_LENGTH - PREFIX.size() - SUFFIX.size();
  if (name.size() <= room) return std::string(PREFIX) + std::string(name) + std::string(SUFFIX);
  // A name this long keeps its head and a fingerprint of the whole (FNV-1a),
  // so two long names that share a head still get two temporary files.
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ULL;
  char fingerprint[18];
  std::snprintf(fingerprint, sizeof fingerprint, "-%016llx", static_cast<unsigned long long>(hash));
  const std::size_t head = room - (sizeof fingerprint - 1);
  return std::string(PREFIX) + std::string(name.substr(0, head)) + fingerprint +
         std::string(SUFFIX);
}

std::string_view whyNoFileName(std::string_view path) {
  if (path.empty()) return "the path is empty";
  if (path.back() == '\\' || path.back() == '/') return "the path names a folder, not a file";
  return {};
}

}  // namespace tavrell
