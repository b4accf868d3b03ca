#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tavrell::view {

/// The glyphs of a PSF console font (plain or gzipped), found by character.
class BitmapFont {
 public:
  static BitmapFont load(const std::string& path);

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

}  // namespace tavrell::view
