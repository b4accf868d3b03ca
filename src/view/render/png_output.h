#pragma once

#include <gd.h>

#include <array>
#include <memory>
#include <string>

#include "view/render/painter.h"

namespace tavrell::view {

struct ImageDeleter {
  void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};
using Image = std::unique_ptr<gdImage, ImageDeleter>;

/// The colour, as 0xRRGGBB, of one of the EGA's 64.
int egaColour(int index);

/// A painted screen as a palette picture: palette index i is RIP colour i,
/// in the colour `palette` gives it.
Image pictureOf(const Canvas& canvas, const std::array<int, 16>& palette);

void writePng(const Image& image, const std::string& path);

}  // namespace tavrell::view
