#include "view/render/png_output.h"

#include <gtest/gtest.h>

#include "view/interpret/rip_screen.h"

namespace tavrell::view {
namespace {

TEST(PngOutput, TheEgasSixtyFourColours) {
  struct Case {
    int index, rgb;
  };
  const Case cases[] = {
      {0, 0x000000},  {1, 0x0000AA},  {7, 0xAAAAAA},  {20, 0xAA5500}, {56, 0x555555},
      {57, 0x5555FF}, {62, 0xFFFF55}, {63, 0xFFFFFF}, {36, 0xFF0000}, {9, 0x0000FF},
  };
  for (const Case& c : cases) EXPECT_EQ(egaColour(c.index), c.rgb) << c.index;
}

// A palette change recolours what is already drawn: the picture takes the
// palette in force at the end.
TEST(PngOutput, ThePictureTakesThePaletteInForceAtTheEnd) {
  const RipScreen screen = interpretRip("!|*|S010E|B00000505|a0E04");
  Canvas canvas;
  canvas.set(0, 0, 14);
  const Image image = pictureOf(canvas, screen.palette);
  const int c = gdImageGetPixel(image.get(), 0, 0);
  EXPECT_EQ(gdImageRed(image.get(), c) << 16 | gdImageGreen(image.get(), c) << 8 |
                gdImageBlue(image.get(), c),
            0xAA0000);
}

}  // namespace
}  // namespace tavrell::view
