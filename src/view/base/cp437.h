#pragma once

#include <string>
#include <string_view>

namespace tavrell::view {

/// The character a CP437 byte shows; bytes below 0x80 are ASCII.
char32_t cp437ToUnicode(unsigned char byte);

/// CP437 bytes as UTF-8 text.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace tavrell::view
