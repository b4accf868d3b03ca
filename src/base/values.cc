#include "base/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavrell {
namespace {

constexpr std::size_t MAX_SIGNIFICANT_DIGITS = 18;
constexpr long EXPONENT_CAP = 100000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIgnoredInNumber(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

std::string twoDigits(int value) {
  std::string text;
  appendPadded(text, value, 2);
  return text;
}

std::string withoutLeadingBlanks(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

}  // namespace

char* putPadded(char* to, int value, std::size_t width) {
  // The fields of dates, times and counts, digit by digit.
  if (value >= 0 && value < 10000 && width <= 4) {
    const std::size_t count = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4;
    const std::size_t length = std::max(count, width);
    for (std::size_t i = length; i-- > 0; value /= 10) to[i] = static_cast<char>('0' + value % 10);
    return to + length;
  }
  char digits[16];
  const char* end =
      std::to_chars(digits, digits + sizeof digits, std::abs(static_cast<long long>(value))).ptr;
  const auto count = static_cast<std::size_t>(end - digits);
  std::size_t length = count;
  if (value < 0) {
    *to++ = '-';
    ++length;
  }
  for (; length < width; ++length) *to++ = '0';
  std::memcpy(to, digits, count);
  return to + count;
}

void appendPadded(std::string& text, int value, std::size_t width) {
  // Room for the width and for a sign and ten digits, then cut to what was put.
  const std::size_t start = text.size();
  text.resize(start + width + 11);
  text.resize(static_cast<std::size_t>(putPadded(text.data() + start, value, width) - text.data()));
}

double numberValue(std::string_view text) {
  // Most values are a few plain digits: read at once, they are the same.
  if (!text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), isDigit)) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }
  std::string s;
  for (char c : text) {
    if (!isIgnoredInNumber(c)) s += c;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  std::string digits;  // significant digits, without leading zeros
  long scale = 0;      // power of ten that `digits` must be multiplied by
  bool anyDigit = false;
  bool seenPoint = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      continue;
    }
    if (!isDigit(c)) break;
    anyDigit = true;
    if (digits.empty() && c == '0') {
      if (seenPoint) --scale;
      continue;
    }
    if (digits.size() < MAX_SIGNIFICANT_DIGITS) {
      digits += c;
      if (seenPoint) --scale;
    } else if (!seenPoint) {
      ++scale;
    }
  }
  if (!anyDigit) return 0;

  long exponent = 0;
  if (i < s.size() && isExponentLetter(s[i])) {
    ++i;
    bool exponentNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      exponentNegative = s[i++] == '-';
    }
    for (; i < s.size() && isDigit(s[i]); ++i) {
      exponent = std::min(exponent * 10 + (s[i] - '0'), EXPONENT_CAP);
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (digits.empty()) return 0;

  const std::string canonical = digits + "e" + std::to_string(exponent + scale);
  const double magnitude = std::strtod(canonical.c_str(), nullptr);
  return negative ? -magnitude : magnitude;
}

std::string integerText(int value) {
  char text[16];
  text[0] = value < 0 ? '-' : ' ';
  const auto end =
      std::to_chars(text + 1, text + sizeof text, std::abs(static_cast<long long>(value)));
  return std::string(text, end.ptr);
}

std::string numberText(float value) {
  // Numbers shown come from two characters of the command line, so no
  // infinity arises; should one, it stays away from the digit code below.
  if (value == 0 || !std::isfinite(value)) return " 0";
  // A whole number of up to seven digits shows as its digits: the same text
  // as below, without the detour through the exponent form.
  constexpr float SEVEN_DIGITS = 1e7F;
  if (std::fabs(value) < SEVEN_DIGITS && value == std::trunc(value)) {
    return integerText(static_cast<int>(value));
  }
  const std::string sign = value < 0 ? "-" : " ";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6e", std::fabs(static_cast<double>(value)));

  // buffer holds "d.dddddde+XX": seven digits and the decimal exponent.
  std::string digits = std::string(1, buffer[0]) + std::string(buffer + 2, 6);
  const int exponent = std::atoi(buffer + 9);
  digits.erase(digits.find_last_not_of('0') + 1);
  const int count = static_cast<int>(digits.size());

  const bool tooLarge = exponent + 1 > 7;
  const bool tooSmall = count - 1 - exponent > 7;
  if (tooLarge || tooSmall) {
    std::string text = digits.substr(0, 1);
    if (count > 1) {
      text += '.';
      text += digits.substr(1);
    }
    text += exponent < 0 ? "E-" : "E+";
    text += twoDigits(std::abs(exponent));
    return sign + text;
  }
  if (exponent < 0) {
    return sign + "." + std::string(-exponent - 1, '0') + digits;
  }
  const std::size_t wholeDigits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= wholeDigits) {
    return sign + digits + std::string(wholeDigits - digits.size(), '0');
  }
  return sign + digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
}

std::string plainNumberText(int value) {
  char text[16];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string plainNumberText(float value) {
  // A whole number, as node and door numbers are, shows as its digits.
  constexpr float SEVEN_DIGITS = 1e7F;
  if (std::fabs(value) < SEVEN_DIGITS && value == std::trunc(value)) {
    return plainNumberText(static_cast<int>(value));
  }
  return withoutLeadingBlanks(numberText(value));
}

std::string_view trimmedBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') + 1 - start);
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperCaseLetter(c);
  return upper;
}

int hexDigitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

namespace {

// Three numbers, each at least its width in digits, `separator` between them.
std::string threeFields(const int (&values)[3], const std::size_t (&widths)[3], char separator) {
  char text[48];  // three values of 11 bytes at most, widths of 2 and 4
  char* end = text;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) *end++ = separator;
    end = putPadded(end, values[i], widths[i]);
  }
  return std::string(text, end);
}

}  // namespace

std::string dateText(const LocalTime& time) {
  return threeFields({time.month, time.day, time.year}, {2, 2, 4}, '-');
}

std::string timeText(const LocalTime& time) {
  return threeFields({time.hour, time.minute, time.second}, {2, 2, 2}, ':');
}

std::string commandLineFrom(std::string_view commandTail) {
  // Loops of their own: find_first_of searches the set once for every byte.
  std::size_t end = 0;
  while (end < commandTail.size() && commandTail[end] != '\r' && commandTail[end] != '\0') ++end;
  std::size_t first = 0;
  while (first < end && commandTail[first] == ' ') ++first;
  return upperCase(commandTail.substr(first, end - first));
}

}  // namespace tavrell
