#pragma once

#include <string>
#include <string_view>

namespace tavrell {

/// CP437 text, as the door list holds it, in UTF-8, so that a spreadsheet
/// shows the names right. Bytes below 0x80 are ASCII and stay as they are;
/// 0x7F is the house its glyph shows.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace tavrell
