// Test support: RIPscrip numbers for the small scripts the tests write.

#pragma once

#include <string>

namespace tavrell::view {

/// `value` as a MegaNum of `width` digits.
inline std::string M(int value, int width = 2) {
  static constexpr char DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string digits(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0; --i, value /= 36) {
    digits[static_cast<std::size_t>(i)] = DIGITS[value % 36];
  }
  return digits;
}

}  // namespace tavrell::view
