#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/local_time.h"

namespace tavrell {

/// The value of a number written in text. Blanks, tabs, LFs and CRs are
/// ignored wherever they stand; reading stops at the first byte that cannot
/// continue the number; text without a digit is 0.
double numberValue(std::string_view text);

/// Sign character (blank or "-") and digits: 5 gives " 5", -5 gives "-5".
std::string integerText(int value);
/// The same for a single-precision value: at most 7 significant digits, no
/// zero before the point, exponent form for very large or small values.
std::string numberText(float value);
/// The texts above without their leading blank.
std::string plainNumberText(int value);
std::string plainNumberText(float value);

/// a-z become A-Z; every other byte stays. Names, command lines and host codes are
/// compared with it; sameNameIgnoringCase folds DOS names by this same rule.
inline char upperCaseLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string upperCase(std::string_view text);

/// The value of a hexadecimal digit, either case, or -1 for any other byte.
int hexDigitValue(char c);

/// `text` without the blanks at either end.
std::string_view trimmedBlanks(std::string_view text);

/// 1-based position of the first `needle` in `haystack`; 0 when absent or
/// when `needle` is empty. Defined here: a search for a fixed text in each
/// door's values is then made in line.
inline std::size_t findText(std::string_view haystack, std::string_view needle) {
  if (needle.empty() || needle.size() > haystack.size()) return 0;
  const std::size_t at = haystack.find(needle);
  return at == std::string_view::npos ? 0 : at + 1;
}
inline bool containsText(std::string_view haystack, std::string_view needle) {
  return findText(haystack, needle) != 0;
}

/// `value` added to `text` in at least `width` characters, zeros put in
/// after the sign, as printf's "%0*d" writes it.
void appendPadded(std::string& text, int value, std::size_t width);
/// The same written at `to`, which has room for `width` bytes or 11,
/// whichever is more; the end of what is written.
char* putPadded(char* to, int value, std::size_t width);

/// "MM-DD-YYYY" and "HH:MM:SS".
std::string dateText(const LocalTime& time);
std::string timeText(const LocalTime& time);

/// The command tail as the program works with it: leading blanks removed,
/// cut at the first CR or NUL, letters in upper case.
std::string commandLineFrom(std::string_view commandTail);

}  // namespace tavrell
