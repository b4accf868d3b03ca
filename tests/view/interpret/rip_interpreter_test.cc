#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/interpret/rip_screen.h"
#include "view/mega_num.h"

namespace tavrell::view {
namespace {

// A button style: plain, with `flags` besides, bevel `bevel`; bright 15,
// dark 8, surface 7, corners 3.
std::string style(int flags, int bevel) {
  return "|1B000002" + M(256 | flags, 4) + M(bevel) + "0F00" + "0F" + "08" + "07" + "00" + "00" +
         "0F" + "03" + "000000";
}

std::vector<Primitive> fills(const RipScreen& screen) {
  std::vector<Primitive> found;
  for (const Primitive& p : screen.primitives) {
    if (p.kind == Primitive::Kind::Fill) found.push_back(p);
  }
  return found;
}

// Measured in a screenshot of the original DOS terminal: the button
// (5,5)-(634,328) with a bevel of 5 has its surface at x 5 to 633 and y 5 to
// 327, its bright bevel at x and y 0 to 4, its dark bevel at x 634 to 638
// and y 328 to 332.
TEST(Buttons, FollowTheOriginalTerminalsGeometry) {
  const RipScreen screen =
      interpretRip("!|*" + style(512, 5) + "|1U" + M(5) + M(5) + M(634) + M(328) + "0000<><>");
  const std::vector<Primitive> f = fills(screen);
  ASSERT_EQ(f.size(), 8U);  // the screen's reset, the surface, six bevel parts
  EXPECT_EQ(f[1].rect, (Rect{5, 5, 633, 327}));
  EXPECT_EQ(f[1].colour, 7);
  const Rect bevel[] = {{0, 0, 638, 4},     {0, 5, 4, 327},   {0, 328, 638, 332},
                        {634, 5, 638, 327}, {634, 0, 638, 4}, {0, 328, 4, 332}};
  const int colours[] = {15, 15, 8, 8, 3, 3};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(f[i + 2].rect, bevel[i]) << i;
    EXPECT_EQ(f[i + 2].colour, colours[i]) << i;
  }
}

TEST(Buttons, EffectsAndImages) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<Rect> rects;  // the fills after the screen's reset, in order
  };
  const Case cases[] = {
      {"recessed: a black outline and an inverted bevel round the image",
       "!|*" + style(16, 0) + "|1U" + M(10) + M(10) + M(20) + M(20) + "0000<><>",
       {{10, 10, 19, 19},
        {9, 9, 20, 9},
        {9, 9, 9, 20},
        {9, 20, 20, 20},
        {20, 9, 20, 20},
        {8, 8, 21, 8},
        {8, 8, 8, 21},
        {8, 21, 21, 21},
        {21, 8, 21, 21}}},
      {"sunken: dark and bright lines just inside the surface",
       "!|*" + style(32768, 0) + "|1U" + M(10) + M(10) + M(20) + M(20) + "0000<><>",
       {{10, 10, 19, 19}, {11, 11, 18, 11}, {11, 11, 11, 18}, {11, 18, 18, 18}, {18, 11, 18, 18}}},
      {"chisel: a bright groove, then the dark one up and left of it",
       "!|*" + style(8, 0) + "|1U" + M(0) + M(0) + M(100) + M(20) + "0000<><>",
       {{0, 0, 99, 19},
        {4, 3, 96, 3},
        {4, 3, 4, 17},
        {4, 17, 96, 17},
        {96, 3, 96, 17},
        {3, 2, 95, 2},
        {3, 2, 3, 16},
        {3, 16, 95, 16},
        {95, 2, 95, 16}}},
      {"a fixed size: the button's far corner is ignored",
       "!|*|1B0A0A02" + M(256, 4) + "000F00" + "0F080700000F03000000|1U" + M(30) + M(40) + "0000" +
           "0000<><>",
       {{30, 40, 39, 49}}},
      {"in a viewport: from the viewport's corner",
       "!|*|v" + M(100) + M(50) + M(300) + M(200) + style(0, 0) + "|1U0000" + M(10) + M(10) +
           "0000<><>",
       {{100, 50, 109, 59}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.script);
    const std::vector<Primitive> f = fills(interpretRip(c.script));
    std::vector<Rect> rects;
    for (std::size_t i = 1; i < f.size(); ++i) rects.push_back(f[i].rect);
    EXPECT_EQ(rects, c.rects);
  }
}

TEST(Buttons, ClipboardAndIconButtonsTakeTheirImagesSize) {
  // A clipboard 4 x 3, then a clipboard button: pasted at its corner, its
  // mouse field as large as the clipboard.
  const RipScreen clip =
      interpretRip("!|*|1C000003020|1B000002" + M(1024 | 1, 4) + "000F000F080700000F07000000|1U" +
                   M(50) + M(60) + "0000" + M('A') + "00<>Go<>G^M");
  ASSERT_EQ(clip.mouseFields.size(), 1U);
  EXPECT_EQ(clip.mouseFields[0].rect, (Rect{50, 60, 53, 62}));
  EXPECT_EQ(clip.mouseFields[0].hostCommand, "G^M");
  EXPECT_EQ(clip.mouseFields[0].hotkey, 'A');

  // Without a clipboard the button is ignored.
  EXPECT_TRUE(interpretRip("!|*|1B000002" + M(1024 | 1, 4) + "000F000F080700000F07000000|1U" +
                           M(50) + M(60) + "00001T00<>Go")
                  .mouseFields.empty());

  // An icon button takes its icon's size; a missing icon is named.
  static const RipIcon ICON{5, 2, std::vector<std::uint8_t>(10, 4)};
  const RipScreen icon =
      interpretRip("!|*|1B000002" + M(1024 | 128, 4) + "000F000F080700000F07000000|1U" + M(50) +
                       M(60) + "0000" + "1T00BIG<>Go|1U" + M(70) + M(60) + "0000" + "1T00NONE<>No",
                   {}, [](const std::string& name) { return name == "BIG" ? &ICON : nullptr; });
  ASSERT_EQ(icon.mouseFields.size(), 2U);
  EXPECT_EQ(icon.mouseFields[0].rect, (Rect{50, 60, 54, 61}));
  EXPECT_EQ(icon.skipped, (std::vector<std::string>{"icon NONE is missing"}));
}

TEST(Terminal, StateCommandsChangeWhatFollows) {
  // The palette in force at the end recolours the whole picture; a reset
  // brings back the default one.
  const RipScreen palette = interpretRip("!|*|Q" + std::string(32, '0') + "|a0F1Q");
  EXPECT_EQ(palette.palette[15], 62);
  EXPECT_EQ(palette.palette[14], 0);
  EXPECT_EQ(interpretRip("!|a0F1Q|*").palette, DEFAULT_PALETTE);

  // Mouse fields from RIP_MOUSE, in screen coordinates; RIP_KILL_MOUSE_FIELDS
  // forgets them.
  const RipScreen mouse =
      interpretRip("!|*|v0A0A" + M(600) + M(300) + "|1M00" + "0102" + "0304" + "1000000hi^M");
  ASSERT_EQ(mouse.mouseFields.size(), 1U);
  EXPECT_EQ(mouse.mouseFields[0].rect, (Rect{11, 12, 13, 14}));
  EXPECT_EQ(mouse.mouseFields[0].hostCommand, "hi^M");
  EXPECT_TRUE(interpretRip("!|*|1M0001020304100000x|1K").mouseFields.empty());

  // After RIP_NO_MORE nothing is drawn.
  const RipScreen ended = interpretRip("!|*|#|X0505");
  EXPECT_EQ(ended.primitives.size(), 1U);
}

// Each level-1 command a picture cannot show is taken, skipped and named
// once; the commands after it still draw.
TEST(Terminal, CommandsAPictureCannotShowAreNamedOnce) {
  const RipScreen screen = interpretRip(
      "!|*|1W0SAVED.ICN|1D00700x,6:?q?|1\x1b"
      "0000$DATE$|1R00000000SCENE.RIP|1F000000FILE.TXT|9\x1b"
      "00000000|1D00700y,6:?q?|X0505\r\n");
  EXPECT_EQ(screen.skipped,
            (std::vector<std::string>{
                "|1W: writes an icon file on the caller's disk", "|1D: defines a text variable",
                "|1<ESC>: asks the caller's terminal", "|1R: reads a scene from the caller's disk",
                "|1F: asks about a file on the caller's disk", "|9<ESC>: starts a file transfer"}));
  EXPECT_EQ(screen.primitives.back().kind, Primitive::Kind::Pixel);
}

}  // namespace
}  // namespace tavrell::view
