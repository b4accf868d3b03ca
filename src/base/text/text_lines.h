#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavrell {

// The line rule every reader of a text file keeps: a line ends at CR LF, at
// a lone CR or at a bare LF.

/// Where the line that begins at `from` ends: at its first CR or LF, or at
/// the end of `bytes`.
std::size_t lineEndFrom(std::string_view bytes, std::size_t from);

/// The bytes of the line end at `end`: 2 for CR LF, 1 for a lone CR or an
/// LF, 0 at the end of `bytes`.
std::size_t lineEndLength(std::string_view bytes, std::size_t end);

/// How many line ends `bytes` holds.
std::size_t lineEndCount(std::string_view bytes);

/// The lines of `bytes` without their line ends, views into `bytes`. A last
/// line without a line end is one; nothing after the last line end is none.
std::vector<std::string_view> textLines(std::string_view bytes);

}  // namespace tavrell
