#pragma once

#include <string>
#include <string_view>

namespace tavrell {

/// The character a CP437 byte shows on a DOS screen: bytes below 0x7F are
/// ASCII, 0x7F is the house.
char32_t cp437ToUnicode(unsigned char byte);

/// CP437 text, as the door list and the menus hold it, in UTF-8, so that a
/// terminal or a spreadsheet shows the characters right.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace tavrell
