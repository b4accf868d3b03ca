#pragma once

#include <string>
#include <string_view>

#include "base/host_codes.h"

namespace tavrell {

/// The attribute of a line before any colour code was met.
inline constexpr int NO_COLOUR_YET = -1;

/// Adds to `out` one line of the text menu, written in Wildcat's codes, as
/// `codes` writes it. `attribute` carries the colour from line to line, for
/// the dialects that state it again on every line; it starts at NO_COLOUR_YET.
void appendInDialect(std::string& out, const DialectCodes& codes, std::string_view wildcatLine,
                     int& attribute);

}  // namespace tavrell
