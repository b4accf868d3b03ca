/*
 * Writes one menu in each host dialect into a fake platform's file map, then checks that every
 * copy's dialect is recognised and that the copy shows what the text menu shows.
 * wildcatFromDialect brings a copy back to the text menu's codes, so that both can go through the
 * same rendering and be compared. The final test makes the same comparison on the output of the
 * viewer program.
 */
#include "view/host_codes/host_dialect.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "expected_menus.h"
#include "fake_platform.h"
#include "menu/host_screens.h"
#include "menu/menu_writer.h"
#include "scratch.h"
#include "view/host_codes/host_text.h"

namespace tavrell::view {
namespace {

// The text menu and a copy in every dialect, for `doors` doors.
std::map<std::string, std::string> menusFor(int doors, bool clearScreen) {
  DoorTable table;
  table.entries = testing::sampleDoors(doors);
  NodeConfig config;
  // These bare names become the keys of the returned map, so the tests look the menus up by them.
  config.ripMenuPath.dosPath = "M.RIP";
  config.textMenuPath.dosPath = "M.TXT";
  config.clearScreen = clearScreen;
  for (const DialectCodes& codes : HOST_DIALECTS) {
    // The text menu already is the WILDCAT form and gets no copy. Each other copy is written under
    // its dialect's kind, which is how the tests find it again.
    if (codes.dialect != HostDialect::WILDCAT) {
      config.menuCopies.push_back({codes.dialect, std::string(codes.kind), 0});
    }
  }
  FakePlatform platform;
  writeMenus(platform, platform, table, config);
  return platform.files;
}

TEST(HostDialect, EachCopyIsToldFromItsCodes) {
  const auto menus = menusFor(12, true);
  EXPECT_EQ(dialectOfText(menus.at("M.TXT")), HostDialect::WILDCAT);
  for (const DialectCodes& codes : HOST_DIALECTS) {
    if (codes.dialect == HostDialect::WILDCAT) continue;
    EXPECT_EQ(dialectOfText(menus.at(std::string(codes.kind))), codes.dialect) << codes.kind;
  }
  struct Case {
    std::string bytes;
    std::optional<HostDialect> dialect;
  };
  // Pipe colours occur in three dialects, so the code beside them decides: |07 alone gives MYSTIC,
  // with %CL RENEGADE and with |@% WWIV. The Ctrl-A bytes end their literals because the A and C
  // behind them would be read as further hex digits.
  const Case cases[] = {
      {"plain text\r\n", std::nullopt},
      {"@0b@ lower-case hex is no colour", std::nullopt},
      {"|07 pipe colour alone", HostDialect::MYSTIC},
      {"|07 and %CL", HostDialect::RENEGADE},
      {"|07 and |@%", HostDialect::WWIV},
      {"@X1E PCBoard", HostDialect::PCBOARD},
      {"\x01"
       "A is a literal Ctrl-A, \x01"
       "Cthen cyan",
       HostDialect::SYNCHRONET},
      {"a|b", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(dialectOfText(c.bytes), c.dialect) << c.bytes;
}

// Read back into the text menu's own codes, a copy shows what the text menu
// shows, but for what its dialect cannot say.
// A colour parameter of many digits is read as its value, or as none when
// it is far too large, never past what a number holds.
TEST(HostDialect, AnsiParametersOfManyDigits) {
  const std::string red = wildcatFromDialect(HostDialect::ANSI, "\x1b[31mX");
  EXPECT_EQ(wildcatFromDialect(HostDialect::ANSI, "\x1b[0000000000031mX"), red);
  // The oversized parameter is dropped without spoiling the rest of the sequence: the 31 after it
  // still sets red.
  EXPECT_EQ(wildcatFromDialect(HostDialect::ANSI, "\x1b[99999999999999999999;31mX"), red);
  // Without this check, the two above would also pass if colours were lost altogether.
  EXPECT_NE(red, wildcatFromDialect(HostDialect::ANSI, "X"));
}

TEST(HostDialect, EachCopyShowsAsTheTextMenuDoes) {
  for (const bool clearScreen : {true, false}) {
    const auto menus = menusFor(23, clearScreen);
    for (const DialectCodes& codes : HOST_DIALECTS) {
      if (codes.dialect == HostDialect::WILDCAT) continue;
      SCOPED_TRACE(std::string(codes.kind) + (clearScreen ? ", cleared" : ""));
      std::string original = menus.at("M.TXT");
      if (!showsTimeLeft(codes)) original = testing::withoutTimeLeft(original);
      if (codes.pause.empty()) {
        // The text menu has to lose its pauses where the dialect has none. Each round removes the
        // 7 characters of one code, so the search runs out.
        for (std::size_t at = original.find("@PAUSE@"); at != std::string::npos;
             at = original.find("@PAUSE@")) {
          original.erase(at, 7);
        }
      }
      const std::string copy = wildcatFromDialect(codes.dialect, menus.at(std::string(codes.kind)));
      EXPECT_EQ(testing::hostScreens(HostDialect::WILDCAT, copy),
                testing::hostScreens(HostDialect::WILDCAT, original));
      // The last argument leaves colours out, so this compares the bare text that a caller reads.
      EXPECT_EQ(textForTerminal(copy, SampleValues{}, false),
                textForTerminal(original, SampleValues{}, false));
    }
  }
}

TEST(HostDialect, ACopyWithoutPausesHasAPageAtEachClear) {
  const auto menus = menusFor(23, true);
  const std::string ansi = wildcatFromDialect(HostDialect::ANSI, menus.at("ANSI"));
  const std::vector<std::string> pages = screenPages(ansi);
  // At ten doors a page, 23 doors fill pages of 10, 10 and 3.
  ASSERT_EQ(pages.size(), 3U);
  EXPECT_EQ(pages[0].find("@CLS@"), pages[1].find("@CLS@"));
  // A page that also took in the next page's clear would have a second code beyond this offset.
  EXPECT_EQ(pages[0].find("@CLS@", 6), std::string::npos);
  // Door 10 belongs to page (10 - 1) / 10 = 0 and door 11 to page 1. The space after the number
  // keeps door 1 from being found in door 10.
  for (int door = 1; door <= 23; ++door) {
    const std::string name = "Door number " + std::to_string(door) + " ";
    EXPECT_NE(pages[static_cast<std::size_t>((door - 1) / 10)].find(name), std::string::npos)
        << name;
  }
  // Where the text has pauses, screenPages must split it just as hostPages does; with neither
  // pause nor clear, the whole text is one page.
  EXPECT_EQ(screenPages(menus.at("M.TXT")), hostPages(menus.at("M.TXT")));
  EXPECT_EQ(screenPages("no clear\r\n"), std::vector<std::string>{"no clear\r\n"});
}

// tavrell-view shows a copy as a caller of its host sees it, whether told
// the kind or not.
TEST(HostDialect, TavrellViewShowsEachCopy) {
  const auto menus = menusFor(12, true);
  testing::ScratchDir dir;
  dir.write("menu.txt", menus.at("M.TXT"));
  dir.write("synchronet.msg", menus.at("SYNCHRONET"));
  const auto original =
      testing::runProgram(TAVRELL_VIEW_EXE, {"--no-color", "menu.txt"}, dir.path());
  // This output is the measure for both runs below, so the test stops here if it could not be
  // made.
  ASSERT_EQ(original.exitStatus, 0) << original.err;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--no-color", "synchronet.msg"},
        std::vector<std::string>{"--no-color", "--dialect", "synchronet", "synchronet.msg"}}) {
    // The second run names the dialect in lower case, though the kinds are in capitals, so the
    // option must ignore case.
    const auto shown = testing::runProgram(TAVRELL_VIEW_EXE, arguments, dir.path());
    EXPECT_EQ(shown.exitStatus, 0) << shown.err;
    EXPECT_EQ(shown.out, original.out);
  }
  const auto unknown =
      testing::runProgram(TAVRELL_VIEW_EXE, {"--dialect", "WILDCARD", "menu.txt"}, dir.path());
  // menu.txt was shown without trouble above, so the status 2 is owed to the dialect's name.
  EXPECT_EQ(unknown.exitStatus, 2);
  EXPECT_EQ(unknown.err,
            "tavrell-view: unknown dialect WILDCARD; the dialects are WILDCAT, ANSI, SYNCHRONET, "
            "PCBOARD, MYSTIC, WWIV, RENEGADE\n");
}

}  // namespace
}  // namespace tavrell::view
