/*
 * Checks the decoding of icon bytes into a width, a height and one colour per pixel, and the
 * lookup of icons in a folder by DOS name. The folder test writes tiny icon files to a scratch
 * folder and compares the pointers that lookups return.
 */
#include "view/parse/rip_icon.h"

#include <gtest/gtest.h>

#include "scratch.h"

namespace tavrell::view {
namespace {

TEST(RipIcon, DecodesTheBgiImageFormat) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<RipIcon> icon;
  };
  // Two little-endian words give width and height less one, then each row holds four bit planes,
  // weight 8 first. In the nine-pixel case the last pixel has its bit in the first and fourth
  // planes: 8 + 1 = 9.
  const Case cases[] = {
      {"one pixel of each plane: colours 8, 4, 2, 1",
       std::string("\x03\x00\x00\x00\x80\x40\x20\x10", 8), RipIcon{4, 1, {8, 4, 2, 1}}},
      {"nine pixels a row take two bytes a plane",
       std::string("\x08\x00\x00\x00\x00\x80\x00\x00\x00\x00\x00\x80", 12),
       RipIcon{9, 1, {0, 0, 0, 0, 0, 0, 0, 0, 9}}},
      {"rows one after another",
       std::string("\x00\x00\x01\x00\x80\x00\x00\x00\x00\x00\x00\x80", 12), RipIcon{1, 2, {8, 1}}},
      {"cut short", std::string("\x00\x00\x01\x00\x80\x00\x00\x00\x00", 9), std::nullopt},
      {"no size", std::string("\x00\x00", 2), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeIcon(c.bytes), c.icon) << c.what;
}

TEST(RipIcon, AFolderFindsIconsByTheirDosNames) {
  const tavrell::testing::ScratchDir dir;
  dir.write("Exit.icn", std::string("\x00\x00\x00\x00\x80\x00\x00\x00", 8));
  dir.write("LOGO.BMP", std::string("\x00\x00\x00\x00\x00\x80\x00\x00", 8));
  dir.write("BROKEN.ICN", "x");
  IconFolder folder(dir.path().string());
  const RipIcon* exit = folder.find("EXIT");
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->pixels, (std::vector<std::uint8_t>{8}));
  // The same pointer comes back for another spelling of the name, so the icon is kept after its
  // first reading.
  EXPECT_EQ(folder.find("exit.ICN"), exit);     // read once
  ASSERT_NE(folder.find("logo.bmp"), nullptr);  // an extension given is used as it is
  // Without an extension .ICN is assumed, so LOGO.BMP is not found.
  EXPECT_EQ(folder.find("LOGO"), nullptr);
  EXPECT_EQ(folder.find("BROKEN"), nullptr);
  EXPECT_EQ(IconFolder("").find("EXIT"), nullptr);
}

}  // namespace
}  // namespace tavrell::view
