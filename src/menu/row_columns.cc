/*
 * Lays out the columns of a door row by copying text over blanks the caller has already put there,
 * so short text needs no padding.
 */
#include "menu/row_columns.h"

#include <charconv>
#include <cstring>

namespace tavrell {

void putColumn(char* at, std::string_view text, std::size_t width) {
  const std::string_view shown = text.substr(0, width);
  std::memcpy(at, shown.data(), shown.size());
}

void putUseColumns(char* at, const DoorEntry& entry) {
  static constexpr std::size_t COUNT_END = USER_WIDTH + COUNT_WIDTH;
  static constexpr std::size_t FLAG_AT = COUNT_END + RIP_FLAG_GAP;
  static constexpr std::size_t DATE_AT = FLAG_AT + RIP_FLAG_WIDTH + RIP_FLAG_GAP;
  putColumn(at, entry.lastUser, USER_WIDTH);
  char digits[COUNT_WIDTH];
  const auto [end, error] = std::to_chars(digits, digits + COUNT_WIDTH, entry.useCount);
  // Stays when the count needs more than five characters: 99999 still fits, 100000 does not. A
  // count of 42 ends at COUNT_END, 25, and so fills offsets 23 and 24.
  std::string_view count = "Reset";
  if (error == std::errc{}) count = {digits, static_cast<std::size_t>(end - digits)};
  std::memcpy(at + COUNT_END - count.size(), count.data(), count.size());
  putColumn(at + FLAG_AT, entry.ripFlag, RIP_FLAG_WIDTH);
  putColumn(at + DATE_AT, entry.lastDate, DATE_TIME_WIDTH);
}

}  // namespace tavrell
