/*
 * Turns a painted Canvas into a gd palette picture, with its 16 colours picked from the EGA's 64,
 * and encodes it in memory before writing the PNG file.
 */
#include "view/render/png_output.h"

#include "platform/whole_file.h"
#include "view/base/view_error.h"

namespace tavrell::view {

int egaColour(int index) {
  // Two bits a primary: the high one (bits 2, 1, 0 for red, green, blue)
  // gives two thirds, the low one (bits 5, 4, 3) one third.
  const auto level = [&](int high, int low) {
    // Index 20 is binary 010100: bit 2 gives red 0xAA and bit 4 gives green 0x55, so the colour is
    // 0xAA5500.
    return ((index >> high) & 1) * 0xAA + ((index >> low) & 1) * 0x55;
  };
  return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
}

Image pictureOf(const Canvas& canvas, const std::array<int, 16>& palette) {
  Image image(gdImageCreate(SCREEN_WIDTH, SCREEN_HEIGHT));
  if (!image) throw ViewError("cannot make a picture");
  // gd numbers colours in order of allocation, so this order lets canvas values serve directly as
  // pixel indices.
  for (const int index : palette) {
    const int rgb = egaColour(index);
    gdImageColorAllocate(image.get(), (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) gdImageSetPixel(image.get(), x, y, canvas.at(x, y));
  }
  return image;
}

void writePng(const Image& image, const std::string& path) {
  int size = 0;
  void* png = gdImagePngPtr(image.get(), &size);
  if (png == nullptr) throw ViewError("cannot encode the picture");
  const std::string bytes(static_cast<const char*>(png), static_cast<std::size_t>(size));
  gdFree(png);
  writeFileBytes(path, bytes);
}

}  // namespace tavrell::view
