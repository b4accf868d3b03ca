#pragma once

#include <cstdint>
#include <vector>

#include "view/render/bitmap_font.h"
#include "view/render/stroked_font.h"
#include "view/terminal/display_list.h"

namespace tavrell::view {

/// The 640 x 350 screen as palette colours 0 to 15.
class Canvas {
 public:
  Canvas() : pixels_(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT, 0) {}

  static bool onScreen(int x, int y) {
    return x >= 0 && y >= 0 && x < SCREEN_WIDTH && y < SCREEN_HEIGHT;
  }
  int at(int x, int y) const { return pixels_[index(x, y)]; }
  void set(int x, int y, int colour) { pixels_[index(x, y)] = static_cast<std::uint8_t>(colour); }

 private:
  static std::size_t index(int x, int y) {
    return static_cast<std::size_t>(y) * SCREEN_WIDTH + static_cast<std::size_t>(x);
  }
  std::vector<std::uint8_t> pixels_;
};

/// Runs a page's display list as the BGI rasterises: Bresenham lines with
/// their 16-pixel patterns, midpoint ellipses, even-odd polygon fills, a
/// flood fill up to a border colour, fill patterns fixed to the screen.
Canvas paintRip(const RipScreen& screen, const BitmapFont& font, StrokedFonts& strokedFonts);

}  // namespace tavrell::view
