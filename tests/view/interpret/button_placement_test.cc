// Buttons: the base image, the effects round it, and the label placed by
// the style's orientation.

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

// As callers' terminals draw it: the button (5,5)-(634,328) with a bevel of
// 5 has its surface at x 5 to 633 and y 5 to 327; each of the bevel's five
// rings is bright above and to the left, dark below and to the right, with
// its four corners in the corner colour, mitring the bevel.
TEST(Buttons, FollowCallersTerminalsGeometry) {
  const RipScreen screen =
      interpretRip("!|*" + style(512, 5) + "|1U" + M(5) + M(5) + M(634) + M(328) + "0000<><>");
  const std::vector<Primitive> f = fills(screen);
  ASSERT_EQ(f.size(), 2U + 4 * 5 + 4 * 5);  // the screen's reset, the surface, rings, corners
  EXPECT_EQ(f[1].rect, (Rect{5, 5, 633, 327}));
  EXPECT_EQ(f[1].colour, 7);
  const Rect outerRing[] = {{0, 0, 638, 0}, {0, 0, 0, 332}, {0, 332, 638, 332}, {638, 0, 638, 332}};
  const int colours[] = {15, 15, 8, 8};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f[i + 2].rect, outerRing[i]) << i;
    EXPECT_EQ(f[i + 2].colour, colours[i]) << i;
  }
  EXPECT_EQ(f.back().rect, (Rect{634, 328, 634, 328}));  // the innermost ring's last corner
  EXPECT_EQ(f.back().colour, 3);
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
      {"chisel: a dark groove, the bright one down and right of it over it, the dark top and "
       "left again a pixel longer",
       "!|*" + style(8, 0) + "|1U" + M(0) + M(0) + M(100) + M(20) + "0000<><>",
       {{0, 0, 99, 19},
        {3, 2, 95, 2},
        {3, 2, 3, 16},
        {3, 16, 95, 16},
        {95, 2, 95, 16},
        {4, 3, 96, 3},
        {4, 3, 4, 17},
        {4, 17, 96, 17},
        {96, 3, 96, 17},
        {3, 2, 96, 2},
        {3, 2, 3, 17}}},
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

std::vector<Primitive> ofKind(const RipScreen& screen, Primitive::Kind kind) {
  std::vector<Primitive> found;
  for (const Primitive& p : screen.primitives) {
    if (p.kind == kind) found.push_back(p);
  }
  return found;
}

// The label "Go" (16 x 8 in the 8 x 8 font, capitals to the baseline 7
// rows) of a plain button from (100, 100) to (200, 150), whose surface is
// (100, 100) to (199, 149), as callers' terminals place it: centred on the
// surface (the odd row below), or beside the whole image, bevel included:
// seven pixels clear of it to the left and right (a row lower), the
// baseline seven rows above it, or a row below it.
TEST(Buttons, TheLabelStandsWhereTheStylesOrientationPutsIt) {
  struct Case {
    const char* what;
    int orientation;
    int bevel;
    Rect label;
  };
  const Case cases[] = {
      {"above", 0, 0, {142, 87, 157, 94}},
      {"to the left", 1, 0, {76, 122, 91, 129}},
      {"in the centre", 2, 0, {142, 121, 157, 128}},
      {"to the right", 3, 0, {207, 122, 222, 129}},
      {"below", 4, 0, {142, 151, 157, 158}},
      {"above a bevel of 3", 0, 3, {142, 84, 157, 91}},
      {"to the left of a bevel of 3", 1, 3, {73, 122, 88, 129}},
      {"centred within a bevel of 3", 2, 3, {142, 121, 157, 128}},
      {"to the right of a bevel of 3", 3, 3, {210, 122, 225, 129}},
      {"below a bevel of 3", 4, 3, {142, 154, 157, 161}},
  };
  for (const Case& c : cases) {
    const std::string script =
        "!|*|1B0000" + M(c.orientation) + M(256 | (c.bevel > 0 ? 512 : 0), 4) + M(c.bevel) +
        "0F00" + "0F08070000000F03000000|1U" + M(100) + M(100) + M(200) + M(150) + "0000<>Go<>";
    SCOPED_TRACE(std::string(c.what) + ": " + script);
    const std::vector<Primitive> texts = ofKind(interpretRip(script), Primitive::Kind::Text);
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_EQ(texts[0].text, "Go");
    EXPECT_EQ(texts[0].rect, c.label);
  }
}

// An icon button whose icon is absent keeps its corners: nothing is drawn
// in its area, and the bevel, the label and the mouse field stand round it.
// Its name is given once, however many buttons want it.
TEST(Buttons, AMissingIconLeavesItsAreaEmptyAndIsNamedOnce) {
  const std::string style =
      "|1B000004" + M(128 | 512 | 1024, 4) + "020F00" + "0F08070000000F03000000";
  const RipScreen screen =
      interpretRip("!|*" + style + "|1U" + M(50) + M(60) + M(90) + M(80) + "0000GONE<>Go<>G|1U" +
                       M(150) + M(60) + M(190) + M(80) + "0000GONE<>On<>O",
                   {}, [](const std::string&) { return nullptr; });
  EXPECT_EQ(screen.skipped, (std::vector<std::string>{"icon GONE is missing"}));
  EXPECT_TRUE(ofKind(screen, Primitive::Kind::Image).empty());
  const std::vector<Primitive> f = fills(screen);
  // The screen's reset, and a button's bevel of 2: two rings of four edges
  // and their eight corners.
  ASSERT_EQ(f.size(), 1U + 2 * 16);
  EXPECT_EQ(f[1].rect, (Rect{48, 58, 91, 58}));  // the bright top of the first bevel
  EXPECT_EQ(f[1].colour, 15);
  EXPECT_EQ(f[3].rect, (Rect{48, 81, 91, 81}));  // its dark bottom
  const std::vector<Primitive> texts = ofKind(screen, Primitive::Kind::Text);
  ASSERT_EQ(texts.size(), 2U);
  EXPECT_EQ(texts[0].rect, (Rect{62, 83, 77, 90}));  // below the bevel
  ASSERT_EQ(screen.mouseFields.size(), 2U);
  EXPECT_EQ(screen.mouseFields[0].rect, (Rect{48, 58, 91, 81}));
  EXPECT_EQ(screen.mouseFields[1].rect, (Rect{148, 58, 191, 81}));
}

}  // namespace
}  // namespace tavrell::view
