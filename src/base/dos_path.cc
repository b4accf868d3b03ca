/*
 * Takes DOS-style paths apart, compares them and derives temporary names from the text alone,
 * without asking the disk. PathNames walks a path from the front; splitDosPath copies what it
 * yields, while sameDosPath steps two walkers side by side. lastDosName scans from the back
 * instead. "." and ".." get no special treatment and count as ordinary names.
 */
#include "base/dos_path.h"

#include <cstdint>
#include <cstdio>

namespace tavrell {

namespace {

// Bytes outside a-z stay as they are, whatever the locale, so accented CP437 letters match only
// themselves.
char foldedCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A path taken apart as it is read, without copies: its drive, whether it
// is absolute, then its names one by one.
bool startsWithDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

class PathNames {
 public:
  // The drive goes first, so that the separator test sees what follows it: "C:\MENUS" is absolute,
  // "C:MENUS" is not. The views point into the caller's text, which must outlive this object.
  explicit PathNames(std::string_view path) : rest_(path) {
    if (startsWithDrive(rest_)) {
      drive = rest_.substr(0, 2);
      rest_.remove_prefix(2);
    }
    absolute = !rest_.empty() && isDosSeparator(rest_.front());
  }

  /// The next name; empty names (doubled separators) are passed over.
  bool next(std::string_view& name) {
    while (!rest_.empty() && isDosSeparator(rest_.front())) rest_.remove_prefix(1);
    if (rest_.empty()) return false;
    std::size_t end = 0;
    while (end < rest_.size() && !isDosSeparator(rest_[end])) ++end;
    name = rest_.substr(0, end);
    // The separator after the name stays for the next call to pass over.
    rest_.remove_prefix(end);
    return true;
  }

  std::string_view drive;
  bool absolute = false;

 private:
  std::string_view rest_;
};

}  // namespace

DosPath splitDosPath(std::string_view path) {
  PathNames names(path);
  DosPath split;
  split.drive = names.drive;
  split.absolute = names.absolute;
  for (std::string_view name; names.next(name);) split.names.emplace_back(name);
  return split;
}

std::string_view lastDosName(std::string_view path) {
  // Without this, "C:DOORS.RIP" would come back whole, since ":" is no separator.
  if (startsWithDrive(path)) path.remove_prefix(2);
  std::size_t end = path.size();
  while (end > 0 && isDosSeparator(path[end - 1])) --end;
  std::size_t start = end;
  while (start > 0 && !isDosSeparator(path[start - 1])) --start;
  return path.substr(start, end - start);
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (foldedCase(a[i]) != foldedCase(b[i])) return false;
  }
  return true;
}

bool sameDosPath(std::string_view a, std::string_view b) {
  PathNames first(a);
  PathNames second(b);
  if (first.absolute != second.absolute || !sameNameIgnoringCase(first.drive, second.drive)) {
    return false;
  }
  std::string_view firstName;
  std::string_view secondName;
  for (;;) {
    const bool more = first.next(firstName);
    // Both walkers advance on every turn; when only one has a name left, the paths differ.
    // "MENUS\\A\" and "menus/a" end together and match.
    if (more != second.next(secondName)) return false;
    if (!more) return true;
    if (!sameNameIgnoringCase(firstName, secondName)) return false;
  }
}

std::string temporaryNameFor(std::string_view name) {
  std::string temporary;
  appendTemporaryNameFor(temporary, name);
  return temporary;
}

void appendTemporaryNameFor(std::string& path, std::string_view name) {
  constexpr std::string_view PREFIX = ".";
  constexpr std::string_view SUFFIX = ".tavrell-new";
  // 255 - 1 - 12 leaves 242 bytes for the name.
  const std::size_t room = MAX_NAME_LENGTH - PREFIX.size() - SUFFIX.size();
  if (name.size() <= room) {
    path.reserve(path.size() + PREFIX.size() + name.size() + SUFFIX.size());
    path.append(PREFIX).append(name).append(SUFFIX);
    return;
  }
  // A name this long keeps its head and a fingerprint of the whole (FNV-1a),
  // so two long names that share a head still get two temporary files.
  std::uint64_t hash = 14695981039346656037ULL;
  // Taken as unsigned, so bytes above 0x7F hash alike whether or not the platform's char is
  // signed.
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ULL;
  char fingerprint[18];
  std::snprintf(fingerprint, sizeof fingerprint, "-%016llx", static_cast<unsigned long long>(hash));
  // The "-" and 16 digits take 17 bytes, not counting the final NUL, so 225 bytes of the name
  // remain: 1 + 225 + 17 + 12 is exactly 255.
  const std::size_t head = room - (sizeof fingerprint - 1);
  path.append(PREFIX).append(name.substr(0, head)).append(fingerprint).append(SUFFIX);
}

std::string_view whyNoFileName(std::string_view path) {
  // Comes first because back() must not be called on an empty path.
  if (path.empty()) return "the path is empty";
  if (isDosSeparator(path.back())) return "the path names a folder, not a file";
  return {};
}

}  // namespace tavrell
