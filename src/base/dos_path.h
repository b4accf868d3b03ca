#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrell {

/// A DOS-style path taken apart: "\" and "/" both separate names.
struct DosPath {
  bool absolute = false;
  std::string drive;               // "C:" when the path names a drive
  std::vector<std::string> names;  // empty names (doubled separators) dropped
};

DosPath splitDosPath(std::string_view path);

inline bool isDosSeparator(char c) { return c == '\\' || c == '/'; }  // both separate

/// The last name of a DOS-style path, its drive and separators at its end
/// passed over: "DOORS.RIP" of "C:\MENUS\DOORS.RIP\", "" of "C:".
std::string_view lastDosName(std::string_view path);

/// Letter case folded the DOS way, a-z only.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

/// True when two DOS-style paths name one file: the same drive and names,
/// letter case ignored, "\\" and "/" alike.
bool sameDosPath(std::string_view a, std::string_view b);

/// The longest name of one file in a folder that common file systems take.
inline constexpr std::size_t MAX_NAME_LENGTH = 255;

/// The name of the one file in which a new `name` is made before it replaces
/// `name` in the same folder. Derived from the name alone, so a writer that
/// crashed leaves at most this file behind, and the next writer of the same
/// file reuses it. Never longer than `MAX_NAME_LENGTH`.
std::string temporaryNameFor(std::string_view name);

/// `temporaryNameFor(name)` appended to `path`, without a text of its own.
void appendTemporaryNameFor(std::string& path, std::string_view name);

/// Why `path` cannot name a file to write (it is empty, or it ends in a
/// separator and so names a folder), or the empty text when it can.
std::string_view whyNoFileName(std::string_view path);

}  // namespace tavrell
