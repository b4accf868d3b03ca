#pragma once

#include <string_view>

namespace tavrell::view {

/// RIPscrip's screen, in pixels.
inline constexpr int SCREEN_WIDTH = 640;
inline constexpr int SCREEN_HEIGHT = 350;

/// The fonts of RIP_FONT_STYLE: 0 the 8 x 8 bitmap font, 1 to 10 stroked.
inline constexpr int BITMAP_FONT = 0;
inline constexpr int LAST_FONT = 10;
inline constexpr int LARGEST_FONT_SIZE = 10;

/// Rows of a font's character cell, from its top: to the top of the
/// capitals, to the crest of the small letters, to the baseline, to the
/// lowest pixel of the descenders.
struct FontMetric {
  int top = 0, bow = 0, base = 0, drop = 0;
};

/// RIPscrip's metrics of `font` (0 to 10) at `size` (1 to 10); values out
/// of range are taken as the nearest ones.
FontMetric fontMetric(int font, int size);

/// True for the characters that reach below the baseline.
bool hasDescender(unsigned char c);

/// The Hershey face (a .jhf file name without its extension) that stands
/// for stroked font `font`.
std::string_view strokedFace(int font);

/// How the BGI sizes a stroked font: at size 4 it draws the font's strokes
/// as its file gives them, one unit a pixel; the other sizes scale both
/// ways by the fraction of its size table.
struct SizeRatio {
  int multiply = 1, divide = 1;
};
SizeRatio sizeRatio(int size);

/// A stroked font as callers' terminals draw it at size 4, and how its
/// Hershey face compares: the height of its capitals in pixels, how much
/// wider across than tall they draw the face's strokes, the units they add
/// to each glyph's advance, and the rows their baseline stands below
/// RIPscrip's. The BGI's glyphs start at their ink, without the left
/// bearing Hershey's have, and keep the right one.
struct StrokedMetric {
  int capitals = 21;
  double across = 1.0;
  int spacing = 0;
  int lower = 0;
  /// When set, a font of near fixed width: each glyph advances this many
  /// units (a narrow one five sixths of it), its ink squeezed to fit.
  int cell = 0;
};
StrokedMetric strokedMetric(int font);

}  // namespace tavrell::view
