/*
 * Converts single DOS bytes to Unicode and to UTF-8, and measures UTF-8 sequences in text that may
 * be broken. The conversion goes byte by byte through cp437ToUnicode, whose result appendUtf8
 * encodes. The measuring is separate from it: utf8SequenceStart counts the bytes that are right,
 * and utf8SequenceLength accepts that count only when the sequence is complete. Nothing is kept
 * between calls; the one table is constant.
 */
#include "base/cp437.h"

#include <array>
#include <cstdint>

namespace tavrell {
namespace {

// The characters of bytes 0x80 to 0xFF.
constexpr std::array<char32_t, 128> UPPER_HALF = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

// Encodes in one to three bytes: U+00E9 becomes C3 A9, and U+2588 becomes E2 96 88. There is no
// four-byte form, so `c` must not exceed U+FFFF.
void appendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Control bytes come back as control characters, not as the pictures a DOS screen has for them.
// From 0x80 on the table is indexed from zero: 0x82 takes entry 2, U+00E9.
char32_t cp437ToUnicode(unsigned char byte) {
  if (byte < 0x7F) return byte;
  return byte == 0x7F ? U'\u2302' : UPPER_HALF[byte - 0x80];
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    // Where char is signed, 0x82 would be negative and pass the test for ASCII below.
    const auto b = static_cast<unsigned char>(byte);
    if (b < 0x7F) {
      text.push_back(byte);  // most of a name
    } else {
      appendUtf8(text, cp437ToUnicode(b));
    }
  }
  return text;
}

std::size_t utf8SequenceStart(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 are left out because they could begin only overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  std::size_t at = 1;
  for (; at < length && at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    // The narrowed limits hold for the second byte alone, then the full range returns. ED A0 80
    // stops here with 1, since A0 is above 9F; E2 96 at the end of the text gives 2.
    if (c < low || c > high) break;
    low = 0x80;
    high = 0xBF;
  }
  return at;
}

std::size_t utf8SequenceLength(std::string_view text) {
  const std::size_t start = utf8SequenceStart(text);
  // A lead byte tells the length: 110xxxxx two, 1110xxxx three, 11110xxx four.
  const auto lead = text.empty() ? 0U : static_cast<unsigned char>(text[0]);
  // A byte that begins no sequence also gets a length here, but its start is 0, so the comparison
  // fails and 0 is returned.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return start == length ? length : 0;
}

}  // namespace tavrell
