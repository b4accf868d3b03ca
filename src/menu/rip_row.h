#pragma once

#include <cstddef>
#include <string>

#include "menu/menu_templates.h"
#include "menu/row_columns.h"
#include "records/door_list.h"

namespace tavrell {

/// Where the columns of every RIP row stand, from the row's start: the
/// button head, the name, the use columns, three blanks and the time.
inline constexpr std::size_t RIP_NAME_AT = RIP_ROW_BUTTON[0].size();
inline constexpr std::size_t RIP_NAME_WIDTH = 25;
inline constexpr std::size_t RIP_USE_AT = RIP_NAME_AT + RIP_NAME_WIDTH;
inline constexpr std::size_t RIP_TIME_AT = RIP_USE_AT + USE_COLUMNS_WIDTH + 3;

/// The RIP button line of door `doorNumber` standing on page row `row`
/// (1 to PAGE_ROWS, the lowest first), added to the end of `line`: the
/// button, the door's columns as its label, and the door's number as the
/// host command, or "L" for a door off line.
void appendRipRow(std::string& line, int row, int doorNumber, const DoorEntry& entry);
/// The same line on its own.
std::string ripRowLine(int row, int doorNumber, const DoorEntry& entry);

}  // namespace tavrell
