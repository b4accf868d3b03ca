#pragma once

#include <string>
#include <string_view>

#include "records/door_list.h"

namespace tavrell {

/// The text menu line of door `doorNumber` (1 to MAX_DOORS) standing on page
/// row `row`, added to the end of `line`: the frame's edges around the
/// door's number, in its row's colour, and the door's columns, which are
/// those of the door's RIP row `ripRow` as `appendRipRow` wrote it, the
/// name cut by one column.
void appendTextRow(std::string& line, int row, int doorNumber, std::string_view ripRow);
/// The text menu line of the door on its own.
std::string textRowLine(int row, int doorNumber, const DoorEntry& entry);

}  // namespace tavrell
