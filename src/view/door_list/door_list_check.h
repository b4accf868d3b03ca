#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrell::view {

/// True when `path` names tavrell's door list, tavrell.dat in any letter case.
bool isDoorListName(std::string_view path);

/// A line of the door list that holds UTF-8 sequences.
struct Utf8Line {
  std::size_t line;  // from 1
  std::string text;  // the line's bytes, without its line end
};

/// The lines of a door list that were typed in UTF-8: they hold UTF-8
/// sequences of two to four bytes, and no other byte above 0x7F. Tavrell
/// reads the door list as CP437 bytes, so such a name shows as two to four
/// wrong characters per letter in every menu. A byte-order mark at the start,
/// which tavrell skips, does not count.
std::vector<Utf8Line> utf8Lines(std::string_view doorList);

/// The warning about such a line: the line as typed and as the menus show it.
std::string utf8Warning(const Utf8Line& line);

}  // namespace tavrell::view
