#include "menu/text_row.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>

#include "menu/menu_templates.h"
#include "menu/rip_row.h"
#include "menu/row_columns.h"
#include "platform/text_io.h"

namespace tavrell {
namespace {

// A text row: edge, door number right-aligned in three columns with its
// row's colour code just before it, a blank, name, use columns, two blanks,
// time and edge.
constexpr std::size_t NUMBER_WIDTH = 3;
static_assert(MAX_DOORS <= 999, "every door number fits its columns");
constexpr std::string_view EVEN_ROW = "@0A@";
constexpr std::string_view ODD_ROW = "@0F@";
constexpr std::size_t NUMBER_END = TXT_ROW_EDGE.size() + EVEN_ROW.size() + NUMBER_WIDTH;
constexpr std::size_t NAME_AT = NUMBER_END + 1;
constexpr std::size_t NAME_WIDTH = 24;
static_assert(NAME_WIDTH < RIP_NAME_WIDTH, "the name is the RIP row's, cut");
constexpr std::size_t USE_AT = NAME_AT + NAME_WIDTH;
constexpr std::size_t TIME_AT = USE_AT + USE_COLUMNS_WIDTH + 2;
constexpr auto ROW_TEMPLATE = layout::join(layout::text("@0B@ "), layout::one(cp437::VERTICAL),
                                           layout::blanks<TIME_AT + DATE_TIME_WIDTH - 6>(),
                                           layout::text("@0B@ "), layout::one(cp437::VERTICAL));
static_assert(TXT_ROW_EDGE == std::string_view(ROW_TEMPLATE.at, 6) &&
              TXT_ROW_EDGE == std::string_view(ROW_TEMPLATE.at + sizeof ROW_TEMPLATE.at - 6, 6));

}  // namespace

void appendTextRow(std::string& line, int row, int doorNumber, std::string_view ripRow) {
  const std::size_t start = line.size();
  line.append(ROW_TEMPLATE.at, sizeof ROW_TEMPLATE.at);
  char* at = line.data() + start;
  char digits[16];
  const std::size_t size = std::min<std::size_t>(
      NUMBER_WIDTH, static_cast<std::size_t>(
                        std::to_chars(digits, digits + sizeof digits, doorNumber).ptr - digits));
  char* numberAt = at + NUMBER_END - size;
  putBytes(numberAt - EVEN_ROW.size(), row % 2 == 0 ? EVEN_ROW : ODD_ROW);
  std::memcpy(numberAt, digits, size);
  std::memcpy(at + NAME_AT, ripRow.data() + RIP_NAME_AT, NAME_WIDTH);
  std::memcpy(at + USE_AT, ripRow.data() + RIP_USE_AT, USE_COLUMNS_WIDTH);
  std::memcpy(at + TIME_AT, ripRow.data() + RIP_TIME_AT, DATE_TIME_WIDTH);
}

std::string textRowLine(int row, int doorNumber, const DoorEntry& entry) {
  const std::string ripRow = ripRowLine(row, doorNumber, entry);
  std::string line;
  appendTextRow(line, row, doorNumber, ripRow);
  return line;
}

}  // namespace tavrell
