#pragma once

#include <gd.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "view/interpret/rip_screen.h"
#include "view/render/stroked_font.h"

namespace tavrell::view {

/// The glyphs of a PSF console font (plain or gzipped), found by character.
class BitmapFont {
 public:
  static BitmapFont load(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Row bytes of the glyph for `c`, most significant bit leftmost; the
  /// glyph of "?" for characters the font lacks.
  const std::uint8_t* glyph(char32_t c) const;

 private:
  int width_ = 8;
  int height_ = 8;
  int bytesPerGlyph_ = 8;
  std::vector<std::uint8_t> glyphs_;
  std::map<char32_t, int> index_;
};

struct ImageDeleter {
  void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};
using Image = std::unique_ptr<gdImage, ImageDeleter>;

/// The 16 colours of the default RIPscrip palette, as 0xRRGGBB.
extern const std::array<int, 16> RIP_PALETTE;

/// Paints a RIP page at 640 x 350; palette index i is RIP colour i.
Image paintRip(const RipScreen& screen, const BitmapFont& font, StrokedFonts& strokedFonts);

void writePng(const Image& image, const std::string& path);

/// Draws one page of a text menu, in libansilove's PCBoard form, with its
/// CP437 80-column font, into a PNG file.
void writeTextMenuPng(const std::string& pcBoardPage, const std::string& path);

}  // namespace tavrell::view
