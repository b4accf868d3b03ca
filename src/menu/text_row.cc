/*
 * Builds a text menu row from a blank template, the door number and columns copied out of the
 * door's RIP row. That row must be finished first, and the view of it must start at its button
 * head, from which the RIP offsets count.
 */
#include "menu/text_row.h"

#include <charconv>
#include <cstring>

#include "menu/rip_row.h"

namespace tavrell {
namespace {

static_assert(MAX_DOORS <= 999, "every door number fits its columns");
static_assert(TEXT_NAME_WIDTH < RIP_NAME_WIDTH, "the name is the RIP row's, cut");

// The 6 is the opening edge's size, so the closing edge starts at TEXT_COLUMNS_END.
constexpr auto ROW_TEMPLATE = layout::join(layout::text("@0B@ "), layout::one(cp437::VERTICAL),
                                           layout::blanks<TEXT_COLUMNS_END - 6>(),
                                           layout::text("@0B@ "), layout::one(cp437::VERTICAL));
static_assert(sizeof ROW_TEMPLATE.at == TEXT_ROW_SIZE &&
              TXT_ROW_EDGE == std::string_view(ROW_TEMPLATE.at, 6) &&
              TXT_ROW_EDGE == std::string_view(ROW_TEMPLATE.at + TEXT_COLUMNS_END, 6));

}  // namespace

void appendTextRow(std::string& line, int row, int doorNumber, std::string_view ripRow) {
  const std::size_t start = line.size();
  line.append(ROW_TEMPLATE.at, sizeof ROW_TEMPLATE.at);
  // Taken only after the append, which may move the string's bytes.
  char* at = line.data() + start;
  const std::size_t digits = doorNumberDigits(doorNumber);
  char* numberAt = at + TEXT_NUMBER_END - digits;
  const std::string_view colour = row % 2 == 0 ? TEXT_EVEN_ROW : TEXT_ODD_ROW;
  // The colour code moves with the digits: door 7 has its digit at offset 12 and the code at 8,
  // door 123 has them at 10 and 6, just after the edge.
  std::memcpy(numberAt - colour.size(), colour.data(), colour.size());
  std::to_chars(numberAt, numberAt + digits, doorNumber);
  std::memcpy(at + TEXT_NAME_AT, ripRow.data() + RIP_NAME_AT, TEXT_NAME_WIDTH);
  std::memcpy(at + TEXT_USE_AT, ripRow.data() + RIP_USE_AT, USE_COLUMNS_WIDTH);
  std::memcpy(at + TEXT_TIME_AT, ripRow.data() + RIP_TIME_AT, DATE_TIME_WIDTH);
}

std::string textRowLine(int row, int doorNumber, const DoorEntry& entry) {
  const std::string ripRow = ripRowLine(row, doorNumber, entry);
  std::string line;
  appendTextRow(line, row, doorNumber, ripRow);
  return line;
}

}  // namespace tavrell
