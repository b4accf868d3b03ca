/*
 * Checks the fixed strings the menus are built from, without running the menu writer. RIP strings
 * are sliced at fixed byte offsets and their base-36 fields turned into numbers by megaNum. Text
 * strings first lose their colour codes in visible, so that columns are counted as the caller sees
 * them. The tests share no state, but a byte added inside a string moves what follows it, so one
 * edit can fail both a length and several offsets.
 */
#include "menu/menu_templates.h"

#include <gtest/gtest.h>

#include <regex>

namespace tavrell {
namespace {

// Reads base-36 digits, highest first: "64" is 6 * 36 + 4 = 220. Only 0-9 and A-Z are understood;
// other characters give a wrong number, not a failure, and no digits give 0.
int megaNum(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 36 + (c <= '9' ? c - '0' : c - 'A' + 10);
  return value;
}

// What the caller sees of a text line: host colour codes take no columns.
std::string visible(std::string_view line) {
  // Only codes of two upper-case hex digits go. A word such as @FIRST@ stays and would be counted
  // as columns.
  return std::regex_replace(std::string(line), std::regex("@[0-9A-F]{2}@"), "");
}

TEST(MenuTemplates, RipTemplatesHaveTheirLengthsAndArePrintableLines) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t length;
  };
  const Case cases[] = {
      {"RIP_SCREEN_RESET", RIP_SCREEN_RESET, 56},
      {"RIP_TITLE", RIP_TITLE, 25},
      {"RIP_NOGRAPHICS_LABEL", RIP_NOGRAPHICS_LABEL, 79},
      {"RIP_ANSI_LABEL", RIP_ANSI_LABEL, 69},
      {"RIP_COLUMN_HEADER", RIP_COLUMN_HEADER, 85},
      {"RIP_ROW_BUTTON_STYLE", RIP_ROW_BUTTON_STYLE, 40},
      {"RIP_EXIT_MORE", RIP_EXIT_MORE, 75},
      {"RIP_EXIT_LAST", RIP_EXIT_LAST, 71},
      {"RIP_RELIST", RIP_RELIST, 30},
      {"RIP_NEXT_PAGE", RIP_NEXT_PAGE, 31},
      {"RIP_TIME_LEFT", RIP_TIME_LEFT, 50},
      {"RIP_END", RIP_END, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text.size(), c.length);
    EXPECT_EQ(c.text.substr(0, 2), "!|");
    // A byte above 0x7F fails whether char is signed or not: it is either negative or too large.
    for (char byte : c.text) EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << int(byte);
  }
}

// Y grows downwards, so row 1 is the lowest button, from 260 to 280, and row 2 spans 240 to 260,
// sharing an edge with it.
TEST(MenuTemplates, RowButtonsStackUpwardsFromY260) {
  for (int row = 1; row <= PAGE_ROWS; ++row) {
    const std::string_view button = RIP_ROW_BUTTON[static_cast<std::size_t>(row - 1)];
    SCOPED_TRACE(row);
    ASSERT_EQ(button.size(), 18U);
    EXPECT_EQ(button.substr(0, 4), "!|1U");
    EXPECT_EQ(megaNum(button.substr(4, 2)), 20);
    EXPECT_EQ(megaNum(button.substr(6, 2)), 280 - 20 * row);
    EXPECT_EQ(megaNum(button.substr(8, 2)), 620);
    EXPECT_EQ(megaNum(button.substr(10, 2)), 300 - 20 * row);
    // The hotkey is a character code in base 36: "0W" is 32, a space.
    EXPECT_EQ(megaNum(button.substr(12, 2)), ' ');
    EXPECT_EQ(button.substr(14), "00<>");
  }
}

TEST(MenuTemplates, RipFieldsDecodeToTheirMeaning) {
  // Button styles: flags bits and surface colour.
  EXPECT_EQ(megaNum(RIP_ROW_BUTTON_STYLE.substr(10, 4)), 2 + 4 + 8 + 256 + 1024);
  // Four digits hold the sum: 1798 is 1 * 1296 + 13 * 36 + 34, written "01DY".
  EXPECT_EQ(megaNum(RIP_EXIT_MORE.substr(10, 4)), 2 + 4 + 256 + 512 + 1024);
  EXPECT_EQ(RIP_ROW_BUTTON_STYLE.substr(24, 2), "01");
  EXPECT_EQ(RIP_EXIT_LAST.substr(24, 2), "09");
  // Both Exit buttons are alike up to and including the "<>" after the label; only the command
  // sent to the host differs.
  EXPECT_EQ(RIP_EXIT_MORE.substr(0, 69), RIP_EXIT_LAST.substr(0, 69));
  EXPECT_EQ(RIP_EXIT_MORE.substr(57), "Exit Doors<>S^M ^M");
  EXPECT_EQ(RIP_EXIT_LAST.substr(57), "Exit Doors<>^M");
  EXPECT_EQ(RIP_NEXT_PAGE.substr(RIP_NEXT_PAGE.size() - 3), ">C^");
  EXPECT_EQ(RIP_RELIST.substr(18), "ReList<>SL^M");

  // Title at (250, 10); labels and header at x 0, words in the same 8-pixel cell.
  EXPECT_EQ(megaNum(RIP_TITLE.substr(3, 2)), 250);
  EXPECT_EQ(megaNum(RIP_TITLE.substr(5, 2)), 10);
  EXPECT_EQ(RIP_TITLE.substr(7, 8), "Tav Rell");
  // This label's fields lie four bytes further in than those of the other two lines, so Y is at 9
  // and the text at 11. The 57 cells before the words bring them above "Rip" in the column header.
  EXPECT_EQ(megaNum(RIP_NOGRAPHICS_LABEL.substr(9, 2)), 40);
  EXPECT_EQ(RIP_NOGRAPHICS_LABEL.substr(11 + 57), "No graphics");
  EXPECT_EQ(megaNum(RIP_ANSI_LABEL.substr(5, 2)), 50);
  EXPECT_EQ(RIP_ANSI_LABEL.substr(7 + 57), "Ansi ");
  EXPECT_EQ(megaNum(RIP_COLUMN_HEADER.substr(5, 2)), 60);
  const std::string_view header = RIP_COLUMN_HEADER.substr(7);
  EXPECT_EQ(header.size(), 78U);
  EXPECT_EQ(header.find("Door Name"), 3U);
  EXPECT_EQ(header.find("Last User"), 29U);
  EXPECT_EQ(header.find("Used"), 51U);
  EXPECT_EQ(header.find("Rip"), 57U);
  EXPECT_EQ(header.find("Date"), 62U);
  EXPECT_EQ(header.find("Time"), 70U);
  // Ten pixels below the bottom edge of row 1's button, which is at 280.
  EXPECT_EQ(megaNum(RIP_TIME_LEFT.substr(9, 2)), 290);

  EXPECT_EQ(RIP_END.substr(RIP_END.size() - 7), "L|#|#|#");
  // The last seven bytes start at 12, so a first "|#" at 13 means that none stands earlier in the
  // line.
  EXPECT_EQ(RIP_END.find("|#"), 13U);
}

TEST(MenuTemplates, TextTemplatesAre76ColumnsOfCp437Bytes) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t length;
    char left;
    char fill;
    char right;
  };
  // Each colour code adds four bytes to the 76 columns: 80 is one code, 88 is three.
  const Case cases[] = {
      {"TXT_TOP", TXT_TOP, 80, '\xDA', '\xC4', '\xBF'},
      {"TXT_TITLE", TXT_TITLE, 88, '\xB3', ' ', '\xB3'},
      {"TXT_NOGRAPHICS_LABEL", TXT_NOGRAPHICS_LABEL, 88, '\xB3', ' ', '\xB3'},
      {"TXT_ANSI_LABEL", TXT_ANSI_LABEL, 88, '\xB3', ' ', '\xB3'},
      {"TXT_COLUMN_HEADER", TXT_COLUMN_HEADER, 88, '\xB3', ' ', '\xB3'},
      {"TXT_SEPARATOR", TXT_SEPARATOR, 80, '\xC3', '\xC4', '\xB4'},
      {"TXT_BOTTOM", TXT_BOTTOM, 80, '\xC0', '\xC4', '\xD9'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text.size(), c.length);
    EXPECT_EQ(c.text.substr(0, 5), "@0B@ ");
    const std::string seen = visible(c.text);
    ASSERT_EQ(seen.size(), 76U);
    EXPECT_EQ(seen[0], ' ');
    EXPECT_EQ(seen[1], c.left);
    EXPECT_EQ(seen[2], c.fill);
    EXPECT_EQ(seen[75], c.right);
  }
  // Columns counted from 1 on the caller's screen.
  auto column = [](std::string_view line, std::size_t from, std::size_t count) {
    return visible(line).substr(from - 1, count);
  };
  EXPECT_EQ(column(TXT_TITLE, 29, 12), "The TAV RELL");
  EXPECT_EQ(column(TXT_NOGRAPHICS_LABEL, 58, 10), "Nographics");
  EXPECT_EQ(column(TXT_ANSI_LABEL, 58, 5), "Ansi ");
  EXPECT_EQ(column(TXT_COLUMN_HEADER, 4, 2), "##");
  EXPECT_EQ(column(TXT_COLUMN_HEADER, 7, 9), "Door NAME");
  EXPECT_EQ(column(TXT_COLUMN_HEADER, 31, 9), "Last User");
  EXPECT_EQ(column(TXT_COLUMN_HEADER, 52, 4), "Used");
  EXPECT_EQ(column(TXT_COLUMN_HEADER, 58, 3), "Rip");
  EXPECT_EQ(column(TXT_COLUMN_HEADER, 63, 4), "Date");
  EXPECT_EQ(column(TXT_COLUMN_HEADER, 70, 4), "Time");
  EXPECT_EQ(TXT_TITLE.find("@0C@"), 30U);
  // Here the offset counts code bytes too: four for the opening colour, then the space and the
  // frame, so the colour changes right after the left edge.
  EXPECT_EQ(TXT_COLUMN_HEADER.find("@0E@"), 6U);

  EXPECT_EQ(TXT_ROW_EDGE, "@0B@ \xB3");
  EXPECT_EQ(TXT_TIME_LEFT.size(), 39U);
  EXPECT_EQ(TXT_TIME_LEFT, "   @FIRST@ You have @LEFT@ Minites left");
}

}  // namespace
}  // namespace tavrell
