#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrell {

/// A line of a file that holds UTF-8 sequences.
struct Utf8Line {
  std::size_t line;  // from 1
  std::string text;  // the line's bytes, without its line end
};

/// The lines of a file read as CP437 bytes that were typed in UTF-8: they
/// hold UTF-8 sequences of two to four bytes, and no other byte above 0x7F.
/// Such a name shows as two to four wrong characters per letter. A
/// byte-order mark at the start, which the readers skip, does not count.
std::vector<Utf8Line> utf8Lines(std::string_view bytes);

}  // namespace tavrell
