/*
 * Checks how one door becomes one line of the RIP menu and one line of the text menu. The RIP line
 * is a button head chosen by the row on the page, the door's columns, and the command the button
 * sends; the text line is the number and the columns between two coloured edges. The first test
 * spells out one door's lines in full, and the second runs a table of doors whose texts are too
 * long, too short, empty or special.
 */
#include <gtest/gtest.h>

#include <string>

#include "expected_menus.h"
#include "menu/menu_templates.h"
#include "menu/rip_row.h"
#include "menu/text_row.h"

namespace tavrell {
namespace {

// The values are matched to DoorEntry's fields by position, and the date and time are both texts,
// so swapping them would still compile.
DoorEntry door(const std::string& name, const std::string& user, std::int16_t count,
               const std::string& rip, const std::string& date, const std::string& time) {
  using testing::keptText;
  return DoorEntry{keptText(name), keptText(user), count,
                   keptText(rip),  keptText(date), keptText(time)};
}

// Six bytes but two columns on the screen: the four-byte colour code takes no room, the space and
// the border byte take one each.
const std::string EDGE = "@0B@ \xB3";

// The button head is written out here, so this test also holds the value of RIP_ROW_BUTTON for row
// 3, which the table below takes as given.
TEST(MenuRows, TheExampleDoorOnPageRowThree) {
  const DoorEntry chess = door("Chess Club", "FIRST LAST", 12, "Yes", "06-12", "14:05");
  EXPECT_EQ(ripRowLine(3, 3, chess), "!|1U0K64H86O0W00<>Chess Club" + std::string(15, ' ') +
                                         std::string("FIRST LAST") + std::string(10, ' ') +
                                         "   12  Yes  06-12   14:05<>S3^M");
  EXPECT_EQ(textRowLine(3, 3, chess), EDGE + "  @0F@3 Chess Club" + std::string(14, ' ') +
                                          std::string("FIRST LAST") + std::string(10, ' ') +
                                          "   12  Yes  06-12  14:05" + EDGE);
}

// The row picks the button head and the number goes into the command: row 4 with door 14 sends
// S14. A user of "** OFF LINE **" makes the command SL instead. In the text row the number is
// right-aligned in three columns with the colour code before its digits, and the colour is 0F on
// odd rows and 0A on even ones.
TEST(MenuRows, ColumnsCutPadAndAlign) {
  struct Case {
    std::string name;
    int row;
    int number;
    DoorEntry entry;
    std::string ripLabel;  // after the button head
    std::string textRow;   // between the edges
  };
  // Thirty characters against a name column of 25 in the RIP row and 24 in the text row, so the
  // first ends at Y and the second at X.
  const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  const std::string long29 = "abcdefghijklmnopqrstuvwxyz123";
  // The count has five columns: -1234 and 32767 just fit, while -32768 needs six and shows as
  // "Reset".
  const Case cases[] = {
      {"long name and user", 1, 1, door(thirty, long29, 0, "No ", "01-02", "03:04"),
       "ABCDEFGHIJKLMNOPQRSTUVWXYabcdefghijklmnopqrst    0  No   01-02   03:04<>S1^M",
       "  @0F@1 ABCDEFGHIJKLMNOPQRSTUVWXabcdefghijklmnopqrst    0  No   01-02  03:04"},
      // Date and time fill five columns each, so every row ends in line.
      {"never used", 2, 2, door("New", "", 0, "Yes", "", ""),
       std::string("New") + std::string(22 + 20, ' ') + "    0  Yes       " + std::string(8, ' ') +
           "<>S2^M",
       std::string("  @0A@2 New") + std::string(21 + 20, ' ') + "    0  Yes       " +
           std::string(7, ' ')},
      {"short date and time", 4, 14, door("D", "U", -5, "Yes", "1-1", "2:2"),
       std::string("D") + std::string(24, ' ') + "U" + std::string(19, ' ') +
           "   -5  Yes  1-1     2:2  <>S14^M",
       std::string(" @0A@14 D") + std::string(23, ' ') + "U" + std::string(19, ' ') +
           "   -5  Yes  1-1    2:2  "},
      {"four-digit negative, long time", 5, 5, door("D", "U", -1234, "Yes", "", "14:05:3"),
       std::string("D") + std::string(24, ' ') + "U" + std::string(19, ' ') + "-1234  Yes  " +
           std::string(8, ' ') + "14:05<>S5^M",
       std::string("  @0F@5 D") + std::string(23, ' ') + "U" + std::string(19, ' ') +
           "-1234  Yes  " + std::string(7, ' ') + "14:05"},
      {"wrapped count, three-character date", 6, 6, door("D", "U", -32768, "Yes", "6-1", ""),
       std::string("D") + std::string(24, ' ') + "U" + std::string(19, ' ') + "Reset  Yes  6-1  " +
           std::string(8, ' ') + "<>S6^M",
       std::string("  @0A@6 D") + std::string(23, ' ') + "U" + std::string(19, ' ') +
           "Reset  Yes  6-1  " + std::string(7, ' ')},
      {"off line", 7, 7, door("D", "** OFF LINE **", 3, "No ", "12-31", "23:59"),
       std::string("D") + std::string(24, ' ') + "** OFF LINE **      " +
           "    3  No   12-31   23:59<>SL^M",
       std::string("  @0F@7 D") + std::string(23, ' ') + "** OFF LINE **      " +
           "    3  No   12-31  23:59"},
      {"door 100", 10, 100, door("D|1K<>x", "U", 32767, "Yes", "long date", "long time"),
       std::string("D|1K<>x") + std::string(18, ' ') + "U" + std::string(19, ' ') +
           "32767  Yes  long    long <>S100^M",
       std::string("@0A@100 D|1K<>x") + std::string(17, ' ') + "U" + std::string(19, ' ') +
           "32767  Yes  long   long "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows count from 1 and the button heads from 0, hence the subtraction.
    EXPECT_EQ(ripRowLine(c.row, c.number, c.entry),
              std::string(RIP_ROW_BUTTON[static_cast<std::size_t>(c.row - 1)]) + c.ripLabel);
    EXPECT_EQ(textRowLine(c.row, c.number, c.entry), EDGE + c.textRow + EDGE);
  }
  // Every row shows 76 columns, as wide as the frame: colour codes take none.
  for (const Case& c : cases) {
    // The sum is in bytes: 76 columns, two edge colour codes of four bytes each, and four bytes
    // for the row's own colour. The number takes 3 columns, a space 1, the fields with their gaps
    // 68 and the edges 4.
    EXPECT_EQ(textRowLine(c.row, c.number, c.entry).size(), 76U + 8U + 4U) << c.name;
  }
}

}  // namespace
}  // namespace tavrell
