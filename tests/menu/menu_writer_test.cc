/*
 * Checks whole menu files as writeMenus leaves them on an in-memory platform. Tables of chosen
 * sizes, of odd RIP flags and of random texts are written, and the RIP menu, the text menu and the
 * copies in other hosts' codes are compared byte for byte with what the test helpers expect. Two
 * tests hand in their own PendingFiles to see what remains when the writing fails or is never
 * committed.
 */
#include "menu/menu_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "base/run_failure.h"
#include "expected_menus.h"
#include "fake_platform.h"
#include "menu/menu_templates.h"
#include "menu/rip_row.h"

namespace tavrell {
namespace {

using testing::crlf;
using testing::expectedMenus;
using testing::ExpectedMenus;
using testing::sampleDoors;

const std::string EDGE = "@0B@ \xB3";

// GoogleTest builds a new fixture for each test, so a test may change the paths or add copies
// without touching the others. The DOS paths set here are also the keys under which the platform
// holds the written files.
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
  // Pages hold ten doors: 9, 10 and 11 lie around the first page's end, 20 fills two pages
  // exactly, and 100 brings a three-digit number.
  for (const int count : {0, 1, 9, 10, 11, 20, 100}) {
    for (const bool clearScreen : {false, true}) {
      SCOPED_TRACE(std::to_string(count) + " doors, clear screen " + std::to_string(clearScreen));
      // A new platform for every run, because the check below wants exactly one dot per door and
      // dots from an earlier table would add to the count.
      FakePlatform fresh;
      config.clearScreen = clearScreen;
      DoorTable table;
      table.entries = sampleDoors(count);
      writeMenus(fresh, fresh, table, config);
      const ExpectedMenus expected = expectedMenus(table.entries, clearScreen);
      EXPECT_EQ(fresh.files[config.ripMenuPath.dosPath], expected.rip);
      EXPECT_EQ(fresh.files[config.textMenuPath.dosPath], expected.text);
      EXPECT_EQ(fresh.consoleText, std::string(static_cast<std::size_t>(count), '.'));
    }
  }
}

TEST_F(WriteMenusTest, PageShapesReadAsTheyShould) {
  DoorTable table;
  writeMenus(platform, platform, table, config);
  const std::string& emptyRip = platform.files[config.ripMenuPath.dosPath];
  EXPECT_EQ(emptyRip.find("@PAUSE@"), std::string::npos);
  // 21 is the length of the closing line with its line end, so it must change together with
  // RIP_END.
  EXPECT_EQ(emptyRip.substr(emptyRip.size() - 21), crlf(RIP_END));
  EXPECT_EQ(platform.files[config.textMenuPath.dosPath].find(TXT_BOTTOM), std::string::npos);

  // emptyRip refers to the platform's own text and is no copy, so its checks have to come before
  // this second writing to the same path.
  table.entries = sampleDoors(11);
  writeMenus(platform, platform, table, config);
  const std::string& rip = platform.files[config.ripMenuPath.dosPath];
  EXPECT_NE(rip.find(crlf(RIP_EXIT_MORE) + crlf(RIP_RELIST) + crlf(RIP_NEXT_PAGE)),
            std::string::npos);
  // Door 11 opens the second page, so it takes the button head of row 1 while keeping its own
  // number.
  EXPECT_NE(rip.find(std::string(RIP_ROW_BUTTON[0]) + "Door number 11 "), std::string::npos);
  EXPECT_NE(platform.files[config.textMenuPath.dosPath].find(EDGE + " @0F@11 "), std::string::npos);
}

TEST_F(WriteMenusTest, OneFileNamedTwiceFailsBeforeAnyLine) {
  config.textMenuPath = config.ripMenuPath;
  DoorTable table;
  table.entries = sampleDoors(3);
  // The test keeps the pending files itself, so that the state after the failure can be examined.
  // Three doors would give three dots; an empty console shows that the clash of names is found
  // before the first row.
  PendingFiles outputs;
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
    // The inner block ends the life of the pending files without a commit. The three dots prove
    // that the rows had been made by then, so the old texts below remain because nothing was
    // committed, not because nothing was written.
    PendingFiles outputs;
    writeMenus(platform, platform, table, config, outputs);
    EXPECT_EQ(platform.consoleText, "...");
  }
  EXPECT_EQ(platform.files[config.ripMenuPath.dosPath], "old rip\r\n");
  EXPECT_EQ(platform.files[config.textMenuPath.dosPath], "old text\r\n");
  EXPECT_TRUE(platform.events.empty());
}

// Only a table made in code holds a RIP flag of another width than three;
// it stands in its three columns like any other text in its column, so the
// rows after it stay in line, in the menus and in a copy alike.
TEST_F(WriteMenusTest, RipFlagsOfOtherWidthsStandInTheirThreeColumns) {
  DoorTable table;
  // Twelve doors make two pages. The short flag is on door 3, the empty one on door 10, the last
  // row of page one, and the overlong one on door 11, the first row of page two.
  table.entries = sampleDoors(12);
  table.entries[2].ripFlag = "Y";
  table.entries[9].ripFlag = "";
  table.entries[10].ripFlag = "Yes!";
  config.menuCopies.push_back({HostDialect::PCBOARD, {"MENUS\\DOORS.PCB", "", ""}, 0});
  writeMenus(platform, platform, table, config);
  const ExpectedMenus expected = expectedMenus(table.entries, false);
  EXPECT_EQ(platform.files[config.ripMenuPath.dosPath], expected.rip);
  EXPECT_EQ(platform.files[config.textMenuPath.dosPath], expected.text);
  EXPECT_EQ(platform.files["MENUS\\DOORS.PCB"],
            testing::expectedCopy(expected.text, testing::dialectTable(HostDialect::PCBOARD)));
  // Spelled out so that the cut from "Yes!" to "Yes" is checked without the help of expectedMenus.
  EXPECT_EQ(ripRowLine(1, 11, table.entries[10]),
            std::string(RIP_ROW_BUTTON[0]) + "Door number 11" + std::string(11, ' ') + "Caller 11" +
                std::string(11, ' ') + "   33  Yes  12-06   14:05<>S11^M");
}

// Tables of every size with texts of every length, made at random: the
// menus and every copy are what the plain layout of each line makes of them.
TEST_F(WriteMenusTest, GeneratedTablesComeOutAsThePlainLayoutMakesThem) {
  // The fixed seed gives the same tables on each run with one standard library. The distributions
  // may draw differently in another library, so a failing round number need not mean the same
  // table there.
  std::mt19937 random(36);
  // Holds characters that also occur in menu codes, such as the bar, the percent sign and the
  // angle brackets, and bytes above 127. It has no "@", so a colour code gets into a name only
  // where it is put on purpose below.
  const std::string alphabet = "abcXYZ 09-:|%<>*\x84\xB3\xDB";
  // Lengths run from 0 to `longest` inclusive. The limits used below, 30 for names and users and 7
  // for dates and times, exceed the columns, so both padding and cutting occur.
  auto someText = [&](std::size_t longest) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, longest)(random), ' ');
    for (char& c : text) {
      c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    }
    return text;
  };
  // Splits the text at half its length, rounded down: five characters become two, the insert, then
  // three. The off-line mark can thus stand among other characters instead of being the whole
  // user.
  auto inMiddle = [](const std::string& text, std::string_view middle) {
    return text.substr(0, text.size() / 2) + std::string(middle) + text.substr(text.size() / 2);
  };
  for (const testing::DialectTable& dialect : testing::DIALECT_TABLES) {
    config.menuCopies.push_back({dialect.dialect, {"MENUS\\DOORS." + dialect.kind, "", ""}, 0});
  }
  for (int round = 0; round < 40; ++round) {
    DoorTable table;
    // The first three rounds are fixed at 0, 50 and 100 doors, so the empty and the largest table
    // are tried whatever the generator draws.
    const int doors = round < 3 ? round * 50 : std::uniform_int_distribution<int>(1, 100)(random);
    for (int i = 0; i < doors; ++i) {
      std::string user = someText(30);
      if (random() % 8 == 0) user = inMiddle(user, OFF_LINE_MARK);
      // A name may hold a colour of its own, which each copy shows in its codes.
      std::string name = someText(30);
      if (random() % 8 == 0) name = inMiddle(name, "@0C@");
      // A braced list is evaluated from left to right, so the random draws inside it keep a fixed
      // order; as plain function arguments they would not.
      table.entries.push_back(
          {testing::keptText(name), testing::keptText(user),
           static_cast<std::int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(random)),
           testing::keptText(random() % 2 ? "Yes" : "No "), testing::keptText(someText(7)),
           testing::keptText(someText(7))});
    }
    config.clearScreen = round % 2 == 1;
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(doors) + " doors");
    FakePlatform fresh;
    writeMenus(fresh, fresh, table, config);
    const ExpectedMenus expected = expectedMenus(table.entries, config.clearScreen);
    EXPECT_EQ(fresh.files[config.ripMenuPath.dosPath], expected.rip);
    EXPECT_EQ(fresh.files[config.textMenuPath.dosPath], expected.text);
    for (const testing::DialectTable& dialect : testing::DIALECT_TABLES) {
      EXPECT_EQ(fresh.files["MENUS\\DOORS." + dialect.kind],
                testing::expectedCopy(expected.text, dialect))
          << dialect.kind;
    }
  }
}

}  // namespace
}  // namespace tavrell
