#include "menu/rip_row.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace tavrell {
namespace {

static_assert(std::all_of(RIP_ROW_BUTTON.begin(), RIP_ROW_BUTTON.end(),
                          [](std::string_view button) { return button.size() == RIP_NAME_AT; }),
              "every button head has one size, so the columns stand alike in every row");

// The blanks under the columns, then the command before the door's choice.
constexpr auto ROW_TEMPLATE =
    layout::join(layout::blanks<RIP_TIME_AT + DATE_TIME_WIDTH>(), layout::text("<>S"));

}  // namespace

void appendRipRow(std::string& line, int row, int doorNumber, const DoorEntry& entry) {
  const std::size_t start = line.size();
  line.append(ROW_TEMPLATE.at, sizeof ROW_TEMPLATE.at);
  char* at = line.data() + start;
  std::memcpy(at, RIP_ROW_BUTTON[static_cast<std::size_t>(row - 1)].data(), RIP_NAME_AT);
  putColumn(at + RIP_NAME_AT, entry.name, RIP_NAME_WIDTH);
  putUseColumns(at + RIP_USE_AT, entry);
  putColumn(at + RIP_TIME_AT, entry.lastTime, DATE_TIME_WIDTH);
  // The button's host command: the door's number, or L (the list again)
  // for a door off line, then ^M, its CR.
  char choice[8];
  char* end = isOffLine(entry) ? std::copy_n("L", 1, choice)
                               : std::to_chars(choice, choice + 3, doorNumber).ptr;
  end = std::copy_n("^M", 2, end);
  line.append(choice, static_cast<std::size_t>(end - choice));
}

std::string ripRowLine(int row, int doorNumber, const DoorEntry& entry) {
  std::string line;
  appendRipRow(line, row, doorNumber, entry);
  return line;
}

}  // namespace tavrell
