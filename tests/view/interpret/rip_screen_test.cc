/*
 * Checks how RIPscrip text becomes pages, display lists, mouse fields and finally pixels, and how
 * the built programs behave from outside. A menu made in memory goes through ripPages, which
 * splits it, and interpretRip, which turns one page into a RipScreen whose lists the assertions
 * read; some cases pass a short script straight to interpretRip. One case hands the screen on to
 * paintRip with real fonts and samples the canvas. The TavrellView cases run the executables in a
 * scratch folder and compare exit status, streams and files.
 */
#include "view/interpret/rip_screen.h"

#include <gtest/gtest.h>

#include "expected_menus.h"
#include "fake_platform.h"
#include "menu/menu_templates.h"
#include "menu/menu_writer.h"
#include "scratch.h"
#include "view/host_codes/host_text.h"
#include "view/render/bitmap_font.h"
#include "view/render/painter.h"
#include "view/render/stroked_font.h"

namespace tavrell::view {
namespace {

// The fake platform fills both platform parameters of writeMenus and keeps the written files in a
// map under their DOS paths, so the path set here is also the key read back.
std::string ripMenuOf(int doors) {
  FakePlatform platform;
  NodeConfig config;
  config.ripMenuPath.dosPath = "M.RIP";
  config.textMenuPath.dosPath = "M.TXT";
  DoorTable table;
  table.entries = tavrell::testing::sampleDoors(doors);
  writeMenus(platform, platform, table, config);
  return platform.files["M.RIP"];
}

// The surface fill of each button, in drawing order.
std::vector<Primitive> surfaces(const RipScreen& screen, int colour) {
  std::vector<Primitive> found;
  for (const Primitive& p : screen.primitives) {
    // Surfaces are told from other fills by shape. Corners are inclusive, so a difference of 19
    // means 20 rows. A door row from 20, 260 to 619, 279 gives 599 and 19 and is kept.
    if (p.kind == Primitive::Kind::Fill && p.colour == colour && p.rect.x1 - p.rect.x0 > 100 &&
        p.rect.y1 - p.rect.y0 == 19) {
      found.push_back(p);
    }
  }
  return found;
}

TEST(RipScreen, PagesSplitTenDoorsAPage) {
  // A menu without doors still has one page, and a further page starts only with the door that no
  // longer fits: 10 doors take one page, 11 take two.
  EXPECT_EQ(ripPages(ripMenuOf(0)).size(), 1U);
  EXPECT_EQ(ripPages(ripMenuOf(10)).size(), 1U);
  EXPECT_EQ(ripPages(ripMenuOf(11)).size(), 2U);
  EXPECT_EQ(ripPages(ripMenuOf(20)).size(), 2U);
  EXPECT_EQ(ripPages(ripMenuOf(100)).size(), 10U);
}

TEST(RipScreen, DoorButtonsStackUpwardsWithCentredLabels) {
  const RipScreen screen = interpretRip(ripPages(ripMenuOf(10))[0]);
  const std::vector<Primitive> doors = surfaces(screen, 1);  // blue door rows
  ASSERT_EQ(doors.size(), 10U);
  // As the original terminal draws them: from the given corner to one
  // pixel short of the far one.
  for (int row = 1; row <= 10; ++row) {
    // Row 1 lies lowest, at 280 - 20 = 260 to 299 - 20 = 279, and row 10 highest, at 80 to 99. The
    // ASSERT on the count keeps the index within the vector.
    EXPECT_EQ(doors[row - 1].rect, (Rect{20, 280 - 20 * row, 619, 299 - 20 * row})) << row;
  }
  // Exit Doors sets the light blue style that ReList takes over.
  const std::vector<Primitive> exits = surfaces(screen, 9);
  ASSERT_EQ(exits.size(), 2U);
  EXPECT_EQ(exits[0].rect, (Rect{20, 310, 209, 329}));
  EXPECT_EQ(exits[1].rect, (Rect{220, 310, 419, 329}));

  // Row 1's label: 70 characters of the 8 x 8 font, centred, white.
  auto text =
      std::find_if(screen.primitives.begin(), screen.primitives.end(), [](const Primitive& p) {
        // Comparing rfind from position 0 with 0 is a prefix test; the space after the 1 keeps
        // door 10 from matching.
        return p.kind == Primitive::Kind::Text && p.text.rfind("Door number 1 ", 0) == 0;
      });
  ASSERT_NE(text, screen.primitives.end());
  // 70 characters of 8 pixels make 560, which leaves 20 of the surface's 600 on each side: columns
  // 40 to 599.
  EXPECT_EQ(text->text.size(), 70U);
  // Capitals centred on the surface's 20 rows, the odd row below: rows 266
  // to 272, as callers' terminals place them.
  EXPECT_EQ(text->rect, (Rect{40, 266, 599, 273}));
  EXPECT_EQ(text->colour, 15);

  // Title and column header.
  auto title = std::find_if(screen.primitives.begin(), screen.primitives.end(),
                            [](const Primitive& p) { return p.text == "Tav Rell"; });
  ASSERT_NE(title, screen.primitives.end());
  EXPECT_EQ(title->font, 1);
  EXPECT_EQ(title->size, 2);
  EXPECT_EQ(title->colour, 15);
  EXPECT_EQ(title->rect.x0, 250);
  auto header = std::find_if(
      screen.primitives.begin(), screen.primitives.end(),
      [](const Primitive& p) { return p.text.find("Door Name") != std::string::npos; });
  ASSERT_NE(header, screen.primitives.end());
  EXPECT_EQ(header->colour, 9);
  EXPECT_EQ(header->font, 0);
}

TEST(RipScreen, ButtonsLeaveMouseFieldsWithTheirCommands) {
  const RipScreen full = interpretRip(ripPages(ripMenuOf(11))[0]);
  // Ten doors come first, so door n has index n - 1, and the three buttons below them follow from
  // index 10.
  ASSERT_EQ(full.mouseFields.size(), 13U);
  EXPECT_EQ(full.mouseFields[0].hostCommand, "S1^M");
  EXPECT_EQ(full.mouseFields[6].hostCommand, "SL^M");  // door 7 is off line
  EXPECT_EQ(full.mouseFields[10].label, "Exit Doors");
  EXPECT_EQ(full.mouseFields[10].hostCommand, "S^M ^M");
  EXPECT_EQ(full.mouseFields[10].hotkey, 'E');
  EXPECT_EQ(full.mouseFields[12].hostCommand, "C^");

  const RipScreen last = interpretRip(ripPages(ripMenuOf(11))[1]);
  // Door 11 is alone on page two and takes row 1 again. The first button after the doors sends
  // only ^M here, while on page one it sends S first.
  ASSERT_EQ(last.mouseFields.size(), 3U);
  EXPECT_EQ(last.mouseFields[0].rect, (Rect{20, 260, 619, 279}));
  EXPECT_EQ(last.mouseFields[0].hostCommand, "S11^M");
  EXPECT_EQ(last.mouseFields[1].hostCommand, "^M");
}

TEST(RipScreen, TheHotkeyIsHighlightedAndUnderlinedBelowItsDescender) {
  // A mouse button whose style underlines (2048) and highlights (flags2 2) the
  // hotkey "g" of "gap" in yellow.
  const RipScreen screen = interpretRip(
      "!|*|Y00000100|1B0000020"
      "2KG000F080F0807000"
      "20E07000000|1U0A0A5K0U2V00<>gap<>x^M");
  // The style's flags, 02KG, are base 36 for 2 x 1296 + 20 x 36 + 16 = 3328, that is 2048 + 1024 +
  // 256. The button covers columns 10 to 199; the 24 pixels of "gap" leave 166, half on each side,
  // so the label starts at 10 + 83 = 93.
  const std::vector<Primitive>& p = screen.primitives;
  auto label = std::find_if(p.begin(), p.end(), [](const Primitive& q) { return q.text == "gap"; });
  ASSERT_NE(label, p.end());
  EXPECT_EQ(label->rect, (Rect{93, 16, 116, 23}));  // the capitals on rows 16 to 22
  // The label, the hotkey drawn over it and the underline must end the list, which also makes
  // label[1] and label[2] valid to read.
  ASSERT_EQ(p.end() - label, 3);
  EXPECT_EQ(label[1].text, "g");
  EXPECT_EQ(label[1].rect, (Rect{93, 16, 100, 23}));
  EXPECT_EQ(label[1].colour, 14);
  EXPECT_EQ(label[2].kind, Primitive::Kind::Fill);
  // Two rows below the descender, a pixel short of the advance.
  EXPECT_EQ(label[2].rect, (Rect{93, 26, 99, 26}));
  EXPECT_EQ(label[2].colour, 14);
}

TEST(RipScreen, AVerticalTextReadsUpwardsToItsPoint) {
  // The script must end in a text, since the last primitive is read. The width function gives 20
  // pixels a character, so "Up" covers 40 rows in the stroked font; the 8 x 8 font ignores it and
  // covers 16.
  const auto cellOf = [](const std::string& script) {
    const RipScreen screen = interpretRip(
        script, [](int, int, std::string_view t) { return 20 * static_cast<int>(t.size()); });
    EXPECT_TRUE(screen.primitives.back().vertical);
    return screen.primitives.back().rect;
  };
  // Its advance below (50, 190), across by the 25 rows of triplex 2.
  EXPECT_EQ(cellOf("!|*|Y01010200|@1E5AUp"), (Rect{50, 191, 74, 230}));
  // The 8 x 8 font from the point's row down, its 8 rows left of it.
  EXPECT_EQ(cellOf("!|*|Y00010100|@1E5AUp"), (Rect{42, 190, 49, 205}));
}

TEST(RipScreen, WhatCannotBeDrawnIsNamedOnceAndTheRestIsDrawn) {
  const RipScreen screen =
      interpretRip("!|*|j00|c0E|X0505|j11\r\n!|1U0K78H8\r\n!|1D00700x,6:?q?\r\n!|X0606 x\r\n");
  EXPECT_EQ(screen.skipped,
            (std::vector<std::string>{"unknown command |j", "|1U: the parameters are cut short"}));
  // X0505 and X0606 each leave a pixel, although bad commands stand between them and a stray x
  // follows the second.
  int pixels = 0;
  for (const Primitive& p : screen.primitives) pixels += p.kind == Primitive::Kind::Pixel;
  EXPECT_EQ(pixels, 2);
}

TEST(RipPicture, OneDoorIsDrawnOnPageRowOneAndTheRestStaysBlack) {
  const RipScreen screen = interpretRip(ripPages(ripMenuOf(1))[0]);
  const BitmapFont font = BitmapFont::load(TAVRELL_VIEW_BITMAP_FONT);
  StrokedFonts strokedFonts(TAVRELL_VIEW_HERSHEY_DIR);
  const Canvas image = paintRip(screen, font, strokedFonts);
  int black = 0;
  int blue = 0;
  // Doors 2 to 10 would stand on these 180 rows.
  for (int y = 80; y < 260; ++y) {
    for (int x = 20; x <= 620; ++x) black += image.at(x, y) == 0;
  }
  for (int y = 260; y <= 280; ++y) {
    for (int x = 20; x <= 620; ++x) blue += image.at(x, y) == 1;
  }
  EXPECT_EQ(black, 180 * 601);
  EXPECT_GT(blue, 21 * 601 / 2);
  EXPECT_EQ(image.at(30, 270), 1);   // surface
  EXPECT_EQ(image.at(23, 262), 8);   // chisel groove, 3 and 2 in: dark
  EXPECT_EQ(image.at(24, 263), 15);  // and its bright shadow
  EXPECT_EQ(image.at(18, 320), 15);  // Exit Doors bevel, bright side
  // The title's Hershey strokes, white, inside the box its advance gives.
  const int titleWidth = strokedFonts.width(1, 2, "Tav Rell");
  // The scan reaches past the title's box on all sides, so stray ink is counted as outside. The
  // box is half open: columns from 250 up to 250 + titleWidth, rows 10 to 34.
  int stroked = 0;
  int outside = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 200; x < 440; ++x) {
      const bool white = image.at(x, y) == 15;
      const bool inBox = x >= 250 && x < 250 + titleWidth && y >= 10 && y < 10 + 25;
      (inBox ? stroked : outside) += white;
    }
  }
  EXPECT_GT(stroked, 150);
  EXPECT_EQ(outside, 0);
}

TEST(TavrellView, HelpAndVersionAnswerOnStandardOutput) {
  const tavrell::testing::ScratchDir dir;
  const auto help = tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"--help"}, dir.path());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.out.rfind("usage: tavrell-view ", 0), 0U) << help.out;
  EXPECT_NE(help.out.find("  --check RIPMENU "), std::string::npos);
  EXPECT_EQ(help.err, "");
  const auto version =
      tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"--png", "x.png", "--version"}, dir.path());
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, "tavrell-view 1.4\n");
  // The version request wins although --png comes before it, so no picture may appear.
  EXPECT_FALSE(dir.exists("x.png"));
}

TEST(TavrellView, BadInputGivesAnErrorAndNoPicture) {
  const tavrell::testing::ScratchDir dir;
  // The literal is split after \x7F because E is a hex digit and would be read as part of the
  // escape. The length of 7 keeps the three NUL bytes, at which a plain C string would end.
  dir.write("not-a-menu.bin", std::string("\x7F"
                                          "ELF\0\0\0",
                                          7));
  struct Case {
    std::string file;
    std::string error;
  };
  const Case cases[] = {
      {"not-a-menu.bin",
       "tavrell-view: not-a-menu.bin is not a menu file: neither RIPscrip nor "
       "host colour codes\n"},
      {"missing.rip", "tavrell-view: cannot read missing.rip: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const auto result =
        tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"--png", "out.png", c.file}, dir.path());
    EXPECT_EQ(result.exitStatus, 2) << c.file;
    EXPECT_EQ(result.err, c.error);
    EXPECT_FALSE(dir.exists("out.png")) << c.file;
  }
}

// RIP art draws whatever it holds: what cannot be drawn is named on
// standard error, once each, and the picture is written; a query is taken
// silently.
TEST(TavrellView, AnyRipFileDrawsAndNamesWhatItLeavesOut) {
  const tavrell::testing::ScratchDir dir;
  dir.write("art.rip",
            "!|*|c0E|C4G4G1E|j00\r\n!|1U0K78H8\r\n!|j01|1\x1b"
            "0000$DATE$\r\n"
            "!|1I000000010MISSING\r\n");
  const auto result =
      tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"--png", "out.png", "art.rip"}, dir.path());
  EXPECT_EQ(result.exitStatus, 0);
  // The whole stream is compared, so the second |j and the $DATE$ query must add no line of their
  // own.
  EXPECT_EQ(result.err,
            "tavrell-view: art.rip: not drawn: unknown command |j\n"
            "tavrell-view: art.rip: not drawn: |1U: the parameters are cut short\n"
            "tavrell-view: art.rip: not drawn: icon MISSING is missing\n");
  // A PNG file begins with one byte that is not text, followed by the letters PNG.
  EXPECT_EQ(dir.read("out.png").substr(1, 3), "PNG");
}

TEST(TavrellView, DrawsBothMenusOfTheExampleRun) {
  const tavrell::testing::ScratchDir dir;
  std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs", dir.path(),
                        std::filesystem::copy_options::recursive);
  // What follows reads the menus of this run, so a failure ends the test here.
  ASSERT_EQ(tavrell::testing::runProgram(TAVRELL_EXE, {"*03"}, dir.path()).exitStatus, 0);
  for (const auto& [menu, page] :
       {std::pair{"menus/DOORS.RIP", "2"}, std::pair{"menus/DOORS.TXT", "1"}}) {
    const auto result = tavrell::testing::runProgram(
        TAVRELL_VIEW_EXE, {"--png", "out.png", "--page", page, menu}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(dir.read("out.png").substr(1, 3), "PNG") << menu;
    // Otherwise the second menu could pass on the picture left by the first.
    std::filesystem::remove(dir.path() / "out.png");
  }
  const auto text = tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"menus/DOORS.TXT"}, dir.path());
  EXPECT_EQ(text.exitStatus, 0);
  EXPECT_NE(text.out.find("│  3 Barren Realms Elite"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find('\x1b'), std::string::npos);  // not a terminal: no colour

  const auto ansi = tavrell::testing::runProgram(
      TAVRELL_VIEW_EXE, {"--ansi", "doors.ans", "--left", "9", "menus/DOORS.TXT"}, dir.path());
  EXPECT_EQ(ansi.exitStatus, 0) << ansi.err;
  EXPECT_EQ(dir.read("doors.ans"),
            textForAnsi(dir.read("menus/DOORS.TXT"), std::nullopt, std::string("9")));
}

}  // namespace
}  // namespace tavrell::view
