#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct hershey_font;

namespace tavrell::view {

/// RIPscrip's stroked fonts (1 triplex to 10 bold) drawn from the Hershey
/// vector fonts, each face loaded the first time it is used. A glyph is
/// scaled as the BGI scales the font (its size 4 capital height times the
/// size table's fraction), stands on RIPscrip's baseline for the size, and
/// starts at its ink, as the BGI's glyphs do.
class StrokedFonts {
 public:
  /// The Hershey .jhf files are read from `directory`.
  explicit StrokedFonts(std::string directory);
  ~StrokedFonts();
  StrokedFonts(const StrokedFonts&) = delete;
  StrokedFonts& operator=(const StrokedFonts&) = delete;

  /// How many pixels `text` advances in `font` at `size`.
  int width(int font, int size, std::string_view text);

  /// The strokes of `text` whose character cell starts at (x, y), as lines
  /// from (x0, y0) to (x1, y1); `vertical` turns the text to read upwards.
  void draw(int font, int size, bool vertical, std::string_view text, int x, int y,
            const std::function<void(int x0, int y0, int x1, int y1)>& line);

 private:
  hershey_font& face(int font);

  std::string directory_;
  std::array<hershey_font*, 11> faces_{};
};

}  // namespace tavrell::view
