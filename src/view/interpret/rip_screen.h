#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "view/parse/rip_script.h"

namespace tavrell::view {

struct Rect {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  bool operator==(const Rect&) const = default;
};

/// One thing to draw: a filled rectangle or a text, in a palette colour,
/// clipped to the viewport that was in force.
struct Primitive {
  enum class Kind { Fill, Text };
  Kind kind = Kind::Fill;
  Rect rect;  // a text's rect is the box its characters take
  int colour = 0;
  int font = 0;  // 0: the 8 x 8 bitmap font; others: a stroked font
  int size = 1;
  bool vertical = false;  // a text that reads upwards
  std::string text;
  bool exclusiveOr = false;
  Rect clip{0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1};
};

/// A clickable field a button leaves behind.
struct MouseField {
  Rect rect;
  int hotkey = 0;
  int flags = 0;
  std::string label;
  std::string hostCommand;
};

/// A page as a RIPscrip terminal shows it.
struct RipScreen {
  std::vector<Primitive> primitives;
  std::vector<MouseField> mouseFields;
  Rect textWindow{0, 0, 79, 42};
};

/// Button style flag bits.
namespace button {
inline constexpr int INVERTABLE = 2;
inline constexpr int RESET_AFTER = 4;
inline constexpr int CHISEL = 8;
inline constexpr int RECESSED = 16;
inline constexpr int DROP_SHADOW = 32;
inline constexpr int PLAIN = 256;
inline constexpr int BEVEL = 512;
inline constexpr int MOUSE = 1024;
inline constexpr int UNDERLINE_HOTKEY = 2048;
inline constexpr int ADJUST_CENTRING = 8192;
inline constexpr int SUNKEN = 32768;
// In the second flags field.
inline constexpr int HIGHLIGHT_HOTKEY = 2;
inline constexpr int LEFT_JUSTIFY = 8;
inline constexpr int RIGHT_JUSTIFY = 16;
}  // namespace button

/// Rows of a font's character cell, from its top: to the top of the
/// capitals, to the crest of the small letters, to the baseline, to the
/// lowest pixel of the descenders.
struct FontMetric {
  int top = 0, bow = 0, base = 0, drop = 0;
};

/// RIPscrip's metrics of `font` (0 to 10) at `size` (1 to 10).
FontMetric fontMetric(int font, int size);

/// True for the characters that reach below the baseline.
bool hasDescender(unsigned char c);

/// How many pixels a text advances in a font at a size.
using TextWidth = std::function<int(int font, int size, std::string_view text)>;

/// The pages of a RIP menu file: the parts between "@PAUSE@" lines that reset
/// the screen.
std::vector<std::string> ripPages(std::string_view bytes);

/// Runs the commands of one page, from a black screen. Throws ViewError when
/// the page holds a command that is unknown or cut short. `strokedWidth`
/// measures the stroked fonts; without it they are given the proportions of
/// the 8 x 8 font at their height.
RipScreen interpretRip(std::string_view page, const TextWidth& strokedWidth = {});

}  // namespace tavrell::view
