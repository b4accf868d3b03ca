#pragma once

#include <string>
#include <string_view>

namespace tavrell {

/// `text` as a JSON string, quotes included. The files hold bytes, not
/// always UTF-8: well-formed UTF-8 is kept as it is, and every other byte
/// from 0x80 up becomes the character of the same number (0xE9 becomes
/// U+00E9, in UTF-8), so the output is always valid JSON and no byte is
/// lost. Control bytes, the quote and the backslash are escaped.
std::string jsonString(std::string_view text);

}  // namespace tavrell
