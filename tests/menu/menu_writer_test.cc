/*
 * Checks single rows and whole files made by the menu writer, with a FakePlatform that keeps files
 * and console text in memory. The row tests compare ripRowLine and textRowLine with lines spelt
 * out by hand. The file tests fill a DoorTable, call writeMenus and compare platform.files with
 * what expectedMenus builds from the same entries. Called with four arguments, writeMenus leaves
 * the files in place; given a PendingFiles as well, it leaves the new bytes waiting there, and the
 * old files stand until a commit.
 */
#include "menu/menu_writer.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "base/run_failure.h"
#include "expected_menus.h"
#include "fake_platform.h"
#include "menu/menu_templates.h"

namespace tavrell {
namespace {

using testing::crlf;
using testing::expectedMenus;
using testing::ExpectedMenus;
using testing::sampleDoors;

// Fills a DoorEntry by position, with each text passed through keptText. Five of the six arguments
// are strings, so two of them swapped would still compile.
DoorEntry door(const std::string& name, const std::string& user, std::int16_t count,
               const std::string& rip, const std::string& date, const std::string& time) {
  using testing::keptText;
  return DoorEntry{keptText(name), keptText(user), count,
                   keptText(rip),  keptText(date), keptText(time)};
}

// Six bytes that show as two columns. It is spelt out here and not taken from TXT_ROW_EDGE, so a
// change to that template makes the row tests fail.
const std::string EDGE = "@0B@ \xB3";

TEST(MenuRows, TheExampleDoorOnPageRowThree) {
  const DoorEntry chess = door("Chess Club", "FIRST LAST", 12, "Yes", "06-12", "14:05");
  // The RIP label gives the name 25 columns and the user 20, then the count right-aligned in five.
  // Three spaces part date and time.
  EXPECT_EQ(ripRowLine(3, 3, chess), "!|1U0K64H86O0W00<>Chess Club" + std::string(15, ' ') +
                                         "FIRST LAST" + std::string(10, ' ') +
                                         "   12  Yes  06-12   14:05<>S3^M");
  // The text row has one column less for the name, 24, and one space less between date and time.
  // The door number is right-aligned in three columns, its colour code directly before the first
  // digit.
  EXPECT_EQ(textRowLine(3, 3, chess), EDGE + "  @0F@3 Chess Club" + std::string(14, ' ') +
                                          "FIRST LAST" + std::string(10, ' ') +
                                          "   12  Yes  06-12  14:05" + EDGE);
}

TEST(MenuRows, ColumnsCutPadAndAlign) {
  struct Case {
    std::string name;
    int row;
    int number;
    DoorEntry entry;
    std::string ripLabel;  // after the button head
    std::string textRow;   // between the edges
  };
  // Thirty characters, longer than either name column: the RIP label keeps 25, up to Y, and the
  // text row 24, up to X. The user of 29 is cut to 20 in both, up to t.
  const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  const std::string long29 = "abcdefghijklmnopqrstuvwxyz123";
  // The cases also fix the special values. A count of -32768, the lowest an int16 holds, reads
  // "Reset", which fills the five columns where the number would need six. The user "** OFF LINE
  // **" changes the button's command from S and the door number to SL, while the text row stays an
  // ordinary one. The number's colour is 0F for the odd doors here and 0A for the even ones.
  const Case cases[] = {
      {"long name and user", 1, 1, door(thirty, long29, 0, "No ", "01-02", "03:04"),
       "ABCDEFGHIJKLMNOPQRSTUVWXYabcdefghijklmnopqrst    0  No   01-02   03:04<>S1^M",
       "  @0F@1 ABCDEFGHIJKLMNOPQRSTUVWXabcdefghijklmnopqrst    0  No   01-02  03:04"},
      // Date and time fill five columns each, so every row ends in line.
      {"never used", 2, 2, door("New", "", 0, "Yes", "", ""),
       "New" + std::string(22 + 20, ' ') + "    0  Yes       " + std::string(8, ' ') + "<>S2^M",
       "  @0A@2 New" + std::string(21 + 20, ' ') + "    0  Yes       " + std::string(7, ' ')},
      {"short date and time", 4, 14, door("D", "U", -5, "Yes", "1-1", "2:2"),
       "D" + std::string(24, ' ') + "U" + std::string(19, ' ') + "   -5  Yes  1-1     2:2  <>S14^M",
       " @0A@14 D" + std::string(23, ' ') + "U" + std::string(19, ' ') +
           "   -5  Yes  1-1    2:2  "},
      {"four-digit negative, long time", 5, 5, door("D", "U", -1234, "Yes", "", "14:05:3"),
       "D" + std::string(24, ' ') + "U" + std::string(19, ' ') + "-1234  Yes  " +
           std::string(8, ' ') + "14:05<>S5^M",
       "  @0F@5 D" + std::string(23, ' ') + "U" + std::string(19, ' ') + "-1234  Yes  " +
           std::string(7, ' ') + "14:05"},
      {"wrapped count, three-character date", 6, 6, door("D", "U", -32768, "Yes", "6-1", ""),
       "D" + std::string(24, ' ') + "U" + std::string(19, ' ') + "Reset  Yes  6-1  " +
           std::string(8, ' ') + "<>S6^M",
       "  @0A@6 D" + std::string(23, ' ') + "U" + std::string(19, ' ') + "Reset  Yes  6-1  " +
           std::string(7, ' ')},
      {"off line", 7, 7, door("D", "** OFF LINE **", 3, "No ", "12-31", "23:59"),
       "D" + std::string(24, ' ') + "** OFF LINE **      " + "    3  No   12-31   23:59<>SL^M",
       "  @0F@7 D" + std::string(23, ' ') + "** OFF LINE **      " + "    3  No   12-31  23:59"},
      {"door 100", 10, 100, door("D|1K<>x", "U", 32767, "Yes", "long date", "long time"),
       "D|1K<>x" + std::string(18, ' ') + "U" + std::string(19, ' ') +
           "32767  Yes  long    long <>S100^M",
       "@0A@100 D|1K<>x" + std::string(17, ' ') + "U" + std::string(19, ' ') +
           "32767  Yes  long   long "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row on the page, counted from 1, picks the button; the door's number goes into the
    // command. Door 14 on row 4 uses the fourth button and sends S14.
    EXPECT_EQ(ripRowLine(c.row, c.number, c.entry),
              std::string(RIP_ROW_BUTTON[static_cast<std::size_t>(c.row - 1)]) + c.ripLabel);
    EXPECT_EQ(textRowLine(c.row, c.number, c.entry), EDGE + c.textRow + EDGE);
  }
  // Every row shows 76 columns, as wide as the frame: colour codes take none.
  for (const Case& c : cases) {
    // The 8 bytes are the colour codes of the two edges, the 4 that of the door number.
    EXPECT_EQ(textRowLine(c.row, c.number, c.entry).size(), 76U + 8U + 4U) << c.name;
  }
}

class WriteMenusTest : public ::testing::Test {
 protected:
  WriteMenusTest() {
    config.ripMenuPath.dosPath = "MENUS\\DOORS.RIP";
    config.textMenuPath.dosPath = "MENUS\\DOORS.TXT";
  }

  FakePlatform platform;
  NodeConfig config;
};

TEST_F(WriteMenusTest, WholeFilesForEveryPageShape) {
  // A page holds ten doors, so these are no page, a part page, one short of full, exactly full,
  // one over, and two and ten full pages.
  for (const int count : {0, 1, 9, 10, 11, 20, 100}) {
    for (const bool clearScreen : {false, true}) {
      SCOPED_TRACE(std::to_string(count) + " doors, clear screen " + std::to_string(clearScreen));
      // A new platform for each case, or the dots of earlier cases would add up in consoleText.
      FakePlatform fresh;
      config.clearScreen = clearScreen;
      DoorTable table;
      table.entries = sampleDoors(count);
      writeMenus(fresh, fresh, table, config);
      const ExpectedMenus expected = expectedMenus(table.entries, clearScreen);
      EXPECT_EQ(fresh.files[config.ripMenuPath.dosPath], expected.rip);
      EXPECT_EQ(fresh.files[config.textMenuPath.dosPath], expected.text);
      // One dot appears on the console for each door, and nothing else.
      EXPECT_EQ(fresh.consoleText, std::string(static_cast<std::size_t>(count), '.'));
    }
  }
}

TEST_F(WriteMenusTest, PageShapesReadAsTheyShould) {
  DoorTable table;
  writeMenus(platform, platform, table, config);
  // This refers to the stored file and is no copy, so it has to be checked before the second
  // writeMenus below puts other bytes there.
  const std::string& emptyRip = platform.files[config.ripMenuPath.dosPath];
  EXPECT_EQ(emptyRip.find("@PAUSE@"), std::string::npos);
  // 21 is the 19 bytes of RIP_END and its line end.
  EXPECT_EQ(emptyRip.substr(emptyRip.size() - 21), crlf(RIP_END));
  EXPECT_EQ(platform.files[config.textMenuPath.dosPath].find(TXT_BOTTOM), std::string::npos);

  table.entries = sampleDoors(11);
  writeMenus(platform, platform, table, config);
  const std::string& rip = platform.files[config.ripMenuPath.dosPath];
  // With an eleventh door the first page ends in these three lines, one directly after another.
  EXPECT_NE(rip.find(crlf(RIP_EXIT_MORE) + crlf(RIP_RELIST) + crlf(RIP_NEXT_PAGE)),
            std::string::npos);
  // Door 11 opens the second page and so is back on the first row's button.
  EXPECT_NE(rip.find(std::string(RIP_ROW_BUTTON[0]) + "Door number 11 "), std::string::npos);
  EXPECT_NE(platform.files[config.textMenuPath.dosPath].find(EDGE + " @0F@11 "), std::string::npos);
}

TEST_F(WriteMenusTest, OneFileNamedTwiceFailsBeforeAnyLine) {
  config.textMenuPath = config.ripMenuPath;
  DoorTable table;
  table.entries = sampleDoors(3);
  PendingFiles outputs;
  // The failure has to come before the first door is handled: no file appears and no dot is
  // printed.
  EXPECT_THROW(writeMenus(platform, platform, table, config, outputs), RunFailure);
  EXPECT_TRUE(platform.files.empty());
  EXPECT_EQ(platform.consoleText, "");
}

TEST_F(WriteMenusTest, TheOldMenusStayUntilTheCallerCommits) {
  platform.files[config.ripMenuPath.dosPath] = "old rip\r\n";
  platform.files[config.textMenuPath.dosPath] = "old text\r\n";
  DoorTable table;
  table.entries = sampleDoors(3);
  {
    // Leaving this block destroys outputs uncommitted, which drops the new bytes. The three dots
    // show that the rows had been written by then.
    PendingFiles outputs;
    writeMenus(platform, platform, table, config, outputs);
    EXPECT_EQ(platform.consoleText, "...");
  }
  EXPECT_EQ(platform.files[config.ripMenuPath.dosPath], "old rip\r\n");
  EXPECT_EQ(platform.files[config.textMenuPath.dosPath], "old text\r\n");
  EXPECT_TRUE(platform.events.empty());
}

// Only a table made in code holds a RIP flag of another width than three;
// such a door's rows stand in their place between the other rows, in the
// menus and in a copy alike.
TEST_F(WriteMenusTest, RipFlagsOfOtherWidthsBetweenTheOtherRows) {
  DoorTable table;
  table.entries = sampleDoors(12);
  // These are doors 3, 10 and 11: one within the first page, the last row of that page, and the
  // first row of the next.
  table.entries[2].ripFlag = "Y";
  table.entries[9].ripFlag = "";
  table.entries[10].ripFlag = "Yes!";
  config.menuCopies.push_back({HostDialect::PCBOARD, {"MENUS\\DOORS.PCB", "", ""}, 0});
  writeMenus(platform, platform, table, config);
  // The test never sets clearScreen, so false here has to match the default of NodeConfig.
  const ExpectedMenus expected = expectedMenus(table.entries, false);
  EXPECT_EQ(platform.files[config.ripMenuPath.dosPath], expected.rip);
  EXPECT_EQ(platform.files[config.textMenuPath.dosPath], expected.text);
  EXPECT_EQ(platform.files["MENUS\\DOORS.PCB"],
            testing::expectedCopy(expected.text, testing::dialectTable(HostDialect::PCBOARD)));
  // The flag is neither cut nor padded: "Yes!" moves date and time one column to the right.
  EXPECT_EQ(ripRowLine(1, 11, table.entries[10]),
            std::string(RIP_ROW_BUTTON[0]) + "Door number 11" + std::string(11, ' ') + "Caller 11" +
                std::string(11, ' ') + "   33  Yes!  12-06   14:05<>S11^M");
}

}  // namespace
}  // namespace tavrell
