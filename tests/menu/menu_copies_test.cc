// The copies of the text menu in other hosts' codes.

#include <gtest/gtest.h>

#include <filesystem>

#include "dialects/dialect_line.h"
#include "expected_menus.h"
#include "fake_platform.h"
#include "menu/host_screens.h"
#include "menu/menu_templates.h"
#include "menu/menu_writer.h"
#include "program/run_sequence.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::DIALECT_TABLES;
using testing::DialectTable;
using testing::expectedCopy;
using testing::hostScreens;
using testing::hostScreensWithoutPauses;

// Both menus, and a copy in every dialect: M.RIP, M.TXT, M.<kind>.
NodeConfig everyCopy(bool clearScreen) {
  NodeConfig config;
  config.ripMenuPath.dosPath = "M.RIP";
  config.textMenuPath.dosPath = "M.TXT";
  config.clearScreen = clearScreen;
  for (const DialectCodes& codes : HOST_DIALECTS) {
    if (codes.dialect != HostDialect::WILDCAT) {
      config.menuCopies.push_back({codes.dialect, {"M." + std::string(codes.kind), "", ""}, 0});
    }
  }
  return config;
}

// The example installation as the in-memory platform holds it.
FakePlatform exampleInstallation(const std::string& copies) {
  const std::filesystem::path example =
      std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs";
  FakePlatform platform;
  platform.files["trcfg.001"] =
      "DATA\r\nNODE1\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\nY\r\n" + copies;
  platform.files["DATA\\tavrell.dat"] = testing::readFileBytes(example / "data" / "tavrell.dat");
  platform.files["NODE1\\DOOR.SYS"] = testing::readFileBytes(example / "node1" / "door.sys");
  return platform;
}

TEST(MenuCopies, EachDialectsCopyOfTheExampleInstallation) {
  std::string copies;
  for (const DialectTable& table : DIALECT_TABLES) {
    copies += table.kind + "=MENUS\\DOORS." + table.kind + "\r\n";
  }
  FakePlatform platform = exampleInstallation(copies);
  runTavrell(platform, "*03");
  const std::string& text = platform.files["MENUS\\DOORS.TXT"];
  ASSERT_NE(text.find("@0F@"), std::string::npos);
  for (const DialectTable& table : DIALECT_TABLES) {
    SCOPED_TRACE(table.kind);
    EXPECT_EQ(platform.files["MENUS\\DOORS." + table.kind], expectedCopy(text, table));
  }
}

// A copy shows a caller what the text menu shows: the same characters in the
// same colours, cleared and paused at the same places. Only what a dialect
// cannot say is missing: the sentence with the caller's first name and
// minutes left, and the pauses of plain ANSI.
TEST(MenuCopies, EachCopyShowsTheScreensOfTheTextMenu) {
  struct Case {
    const char* name;
    int doors;
    bool clearScreen;
  };
  const Case cases[] = {{"one page", 7, true},
                        {"three pages, cleared", 25, true},
                        {"three pages, not cleared", 25, false},
                        {"two full pages", 20, false},
                        {"no doors", 0, true}};
  for (const Case& c : cases) {
    DoorTable doors;
    doors.entries = testing::sampleDoors(c.doors);
    const NodeConfig config = everyCopy(c.clearScreen);
    FakePlatform platform;
    writeMenus(platform, platform, doors, config);
    const std::string& text = platform.files["M.TXT"];
    for (const MenuCopy& copy : config.menuCopies) {
      const DialectCodes& codes = dialectCodes(copy.dialect);
      SCOPED_TRACE(std::string(c.name) + ", " + std::string(codes.kind));
      const std::string& bytes = platform.files[copy.path.dosPath];
      const std::string original = showsTimeLeft(codes) ? text : testing::withoutTimeLeft(text);
      if (codes.pause.empty()) {
        EXPECT_EQ(hostScreensWithoutPauses(copy.dialect, bytes),
                  hostScreensWithoutPauses(HostDialect::WILDCAT, original));
      } else {
        EXPECT_EQ(hostScreens(copy.dialect, bytes), hostScreens(HostDialect::WILDCAT, original));
      }
    }
    EXPECT_EQ(platform.files.size(), 2 + config.menuCopies.size());
  }
}

// A copy is the text menu read line by line in the dialect's codes, the
// colour carried from line to line; the same lines head every page, and most
// rows differ only in their doors' columns. Doors whose columns hold codes of
// their own must read as any other line: a colour, a function, a code begun
// at the end of the time that the row's closing edge completes.
TEST(MenuCopies, EveryLineReadsInTheDialectsCodes) {
  DoorTable doors;
  doors.entries = testing::sampleDoors(25);
  doors.entries[1].name = "Red @0C@Door";
  doors.entries[2].lastUser = "@FIRST@ @PAUSE@";
  doors.entries[3].lastTime = "ab@0B";
  doors.entries[12].lastDate = "@";
  for (const bool clearScreen : {false, true}) {
    const NodeConfig config = everyCopy(clearScreen);
    FakePlatform platform;
    writeMenus(platform, platform, doors, config);
    const std::string& text = platform.files["M.TXT"];
    for (const MenuCopy& copy : config.menuCopies) {
      const DialectCodes& codes = dialectCodes(copy.dialect);
      SCOPED_TRACE(std::string(codes.kind) + (clearScreen ? ", cleared" : ""));
      std::string expected;
      int attribute = NO_COLOUR_YET;
      for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        std::string_view line = std::string_view(text).substr(start, end - start);
        if (line == TXT_TIME_LEFT && !showsTimeLeft(codes)) line = "";
        appendInDialect(expected, codes, line, attribute);
        expected += "\r\n";
        start = end + 2;
      }
      EXPECT_EQ(platform.files[copy.path.dosPath], expected);
    }
  }
}

// The screens are worth comparing only if they see the codes: a copy with
// one colour or one pause wrong shows other screens.
TEST(MenuCopies, TheScreensTellAWrongCodeApart) {
  const std::string text = "@0B@ @CLS@\r\n@0E@ab@0F@c\r\nd\r\n@PAUSE@\r\n";
  const std::string shown = hostScreens(HostDialect::WILDCAT, text);
  EXPECT_EQ(shown,
            "clear\n |0B\n"
            "pause\n|\nabc|0E0E0F\nd|0F\n"
            "end\n|\nabc|0E0E0F\nd|0F\n");
  EXPECT_EQ(hostScreens(HostDialect::RENEGADE, "|11|16 %CL\r\n|14|16ab|15|16c\r\nd\r\n%PA\r\n"),
            shown);
  EXPECT_NE(hostScreens(HostDialect::RENEGADE, "|11|16 %CL\r\n|14|16ab|15|16c\r\nd\r\n\r\n"),
            shown);
  EXPECT_NE(hostScreens(HostDialect::RENEGADE, "|11|16 %CL\r\n|14|16ab|07|16c\r\nd\r\n%PA\r\n"),
            shown);
  EXPECT_EQ(hostScreens(HostDialect::SYNCHRONET,
                        "\x01N\x01H\x01"
                        "C \x01L\r\n\x01N\x01H\x01Y"
                        "ab\x01N\x01H\x01W"
                        "c\r\nd\r\n\x01P\r\n"),
            shown);
}

}  // namespace
}  // namespace tavrell
