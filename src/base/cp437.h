#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrell {

/// The character a CP437 byte shows on a DOS screen: bytes below 0x7F are
/// ASCII, 0x7F is the house.
char32_t cp437ToUnicode(unsigned char byte);

/// `c`, a character of the Basic Multilingual Plane, added to `text` in
/// UTF-8.
void appendUtf8(std::string& text, char32_t c);

/// CP437 text, as the door list and the menus hold it, in UTF-8, so that a
/// terminal or a spreadsheet shows the characters right.
std::string cp437ToUtf8(std::string_view bytes);

/// The length of the well-formed UTF-8 sequence of two or more bytes at the
/// start of `text`, or 0: no overlong forms, no surrogates, nothing above
/// U+10FFFF.
std::size_t utf8SequenceLength(std::string_view text);
/// The bytes at the start of `text` that begin such a sequence, as far as
/// they are right: its whole length where it is well formed, fewer for one
/// cut short or broken, 0 where the first byte begins none.
std::size_t utf8SequenceStart(std::string_view text);

}  // namespace tavrell
