#pragma once

#include <cstddef>
#include <string_view>

#include "records/door_list.h"

namespace tavrell {

// The columns of the door rows that both menus share. Every column has a
// fixed width, so each starts at the same place in every row.
inline constexpr std::size_t USER_WIDTH = 20;
inline constexpr std::size_t COUNT_WIDTH = 5;
inline constexpr std::size_t RIP_FLAG_WIDTH = 3;
inline constexpr std::size_t DATE_TIME_WIDTH = 5;
/// Blanks on either side of the RIP flag.
inline constexpr std::size_t RIP_FLAG_GAP = 2;

/// The use columns both rows show after the door's name: last user, use
/// count, RIP flag and date, with the gaps between them.
inline constexpr std::size_t USE_COLUMNS_WIDTH =
    USER_WIDTH + COUNT_WIDTH + RIP_FLAG_GAP + RIP_FLAG_WIDTH + RIP_FLAG_GAP + DATE_TIME_WIDTH;

/// `text` cut to `width` columns over the blanks at `at`, which pad it.
void putColumn(char* at, std::string_view text, std::size_t width);

/// The use columns of `entry` over USE_COLUMNS_WIDTH blanks at `at`: the
/// count right-aligned ("Reset" for one too wide for its columns, which has
/// wrapped), each text cut to its column.
void putUseColumns(char* at, const DoorEntry& entry);

}  // namespace tavrell
