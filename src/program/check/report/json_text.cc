/*
 * Turns raw bytes into a quoted JSON string in one pass, copying well-formed UTF-8 sequences whole
 * and treating the remaining bytes one at a time.
 */
#include "program/check/report/json_text.h"

#include <cstddef>
#include <cstdio>

#include "base/cp437.h"

namespace tavrell {
namespace {

// Eight chars hold the backslash, the u, four hex digits and the closing null, as long as the
// value stays within four digits.
void appendEscape(std::string& out, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", value);
  out += escape;
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      if (const std::size_t length = utf8SequenceLength(text.substr(i)); length != 0) {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
      // As the code point U+0080..U+00FF, in UTF-8.
      out += static_cast<char>(0xC0 | (c >> 6));
      // For 0xE9 the two bytes are 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9, which is U+00E9.
      out += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          appendEscape(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

}  // namespace tavrell
