#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "menu/menu_templates.h"
#include "menu/row_columns.h"
#include "records/door_list.h"

namespace tavrell {

/// Where the parts of every text row stand, from the row's start: the edge,
/// the door number right-aligned in three columns ending at TEXT_NUMBER_END
/// with its row's colour code just before its digits, a blank, the door's
/// columns from TEXT_NAME_AT to TEXT_COLUMNS_END (name, use columns, two
/// blanks and time), and the edge again.
inline constexpr std::string_view TEXT_EVEN_ROW = "@0A@";
inline constexpr std::string_view TEXT_ODD_ROW = "@0F@";
inline constexpr std::size_t TEXT_NUMBER_WIDTH = 3;
inline constexpr std::size_t TEXT_NUMBER_END =
    TXT_ROW_EDGE.size() + TEXT_EVEN_ROW.size() + TEXT_NUMBER_WIDTH;
inline constexpr std::size_t TEXT_NAME_AT = TEXT_NUMBER_END + 1;
inline constexpr std::size_t TEXT_NAME_WIDTH = 24;
inline constexpr std::size_t TEXT_USE_AT = TEXT_NAME_AT + TEXT_NAME_WIDTH;
inline constexpr std::size_t TEXT_TIME_AT = TEXT_USE_AT + USE_COLUMNS_WIDTH + 2;
inline constexpr std::size_t TEXT_COLUMNS_END = TEXT_TIME_AT + DATE_TIME_WIDTH;
inline constexpr std::size_t TEXT_ROW_SIZE = TEXT_COLUMNS_END + TXT_ROW_EDGE.size();

/// The digits of door number `doorNumber` (1 to MAX_DOORS) in its row.
inline std::size_t doorNumberDigits(int doorNumber) {
  return doorNumber < 10 ? 1 : doorNumber < 100 ? 2 : 3;
}

/// The text menu line of door `doorNumber` (1 to MAX_DOORS) standing on page
/// row `row`, added to the end of `line`, TEXT_ROW_SIZE bytes: the door's
/// columns are those of the door's RIP row `ripRow` as `appendRipRow` wrote
/// it, the name cut by one column.
void appendTextRow(std::string& line, int row, int doorNumber, std::string_view ripRow);
/// The text menu line of the door on its own.
std::string textRowLine(int row, int doorNumber, const DoorEntry& entry);

}  // namespace tavrell
