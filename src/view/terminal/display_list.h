#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "view/base/rip_fonts.h"
#include "view/parse/rip_icon.h"

namespace tavrell::view {

struct Rect {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  bool operator==(const Rect&) const = default;
};

/// The whole screen.
inline constexpr Rect FULL_SCREEN{0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1};

struct Point {
  int x = 0;
  int y = 0;

  bool operator==(const Point&) const = default;
};

/// Eight rows of eight pixels, the leftmost the most significant bit: set
/// pixels take the fill colour, the others the background (colour 0).
using FillPattern = std::array<std::uint8_t, 8>;
inline constexpr FillPattern SOLID_FILL = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

/// How images are laid on the screen by RIP_PUT_IMAGE and icons.
enum class PasteMode { COPY, XOR, OR, AND, NOT };

/// One entry of the display list, in absolute screen coordinates, clipped
/// to the viewport that was in force. The painter runs the list in order,
/// for flood fills and pasted images depend on what is already drawn.
struct Primitive {
  enum class Kind {
    Fill,       // rect filled with `pattern` in `colour`
    Pixel,      // points[0]
    Line,       // points[0] to points[1], in `linePattern` and `thickness`
    Arc,        // outline of the ellipse at points[0], radii, angles
    FilledArc,  // inside of that ellipse (a pie slice when `pie`)
    Polygon,    // inside of the polygon `points` (even-odd)
    FloodFill,  // from points[0] up to `colour`, with `pattern` in `fillColour`
    Text,       // `text` in its font; rect is the box its characters take
    GetImage,   // rect onto the clipboard
    PutImage,   // the clipboard at points[0]
    Image,      // `image` at points[0]
    CopyRegion  // rect copied to start at row points[0].y
  };
  Kind kind = Kind::Fill;
  Rect rect;
  std::vector<Point> points;
  int colour = 0;
  int fillColour = 0;
  FillPattern pattern = SOLID_FILL;
  std::uint16_t linePattern = 0xFFFF;
  int thickness = 1;
  int radiusX = 0, radiusY = 0, startAngle = 0, endAngle = 360;
  bool pie = false;
  PasteMode paste = PasteMode::COPY;
  RipIcon image;
  int font = 0;  // 0: the 8 x 8 bitmap font; others: a stroked font
  int size = 1;
  bool vertical = false;  // a text that reads upwards
  std::string text;
  bool exclusiveOr = false;
  Rect clip = FULL_SCREEN;
};

/// A clickable field a button or RIP_MOUSE leaves behind.
struct MouseField {
  Rect rect;
  int hotkey = 0;
  int flags = 0;
  std::string label;
  std::string hostCommand;
};

/// The 16 colours of the default RIPscrip palette, as colours of the EGA's
/// 64.
inline constexpr std::array<int, 16> DEFAULT_PALETTE = {0,  1,  2,  3,  4,  5,  20, 7,
                                                        56, 57, 58, 59, 60, 61, 62, 63};

/// A page as a RIPscrip terminal shows it.
struct RipScreen {
  std::vector<Primitive> primitives;
  std::vector<MouseField> mouseFields;
  /// The palette in force at the end: a change recolours all that is drawn.
  std::array<int, 16> palette = DEFAULT_PALETTE;
  /// What the page asks for that a picture cannot show, each named once:
  /// "|1D: defines a text variable", "icon BUTTON.ICN is missing".
  std::vector<std::string> skipped;
};

/// Button style flag bits.
namespace button {
inline constexpr int CLIPBOARD = 1;
inline constexpr int INVERTABLE = 2;
inline constexpr int RESET_AFTER = 4;
inline constexpr int CHISEL = 8;
inline constexpr int RECESSED = 16;
inline constexpr int DROP_SHADOW = 32;
inline constexpr int AUTO_STAMP = 64;
inline constexpr int ICON = 128;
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

/// How many pixels a text advances in a font at a size.
using TextWidth = std::function<int(int font, int size, std::string_view text)>;

/// The icon of a file name as a RIP file gives it ("BUTTON", "EXIT.ICN"), or
/// nullptr when there is none.
using IconSource = std::function<const RipIcon*(const std::string& name)>;

}  // namespace tavrell::view
