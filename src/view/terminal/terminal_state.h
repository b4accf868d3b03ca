#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "view/terminal/display_list.h"

namespace tavrell::view {

/// What RIP_BUTTON_STYLE sets for the buttons that follow it.
struct ButtonStyle {
  int width = 0, height = 0, orientation = 2, flags = 0, bevel = 0;
  int labelColour = 15, shadowColour = 0, bright = 15, dark = 8, surface = 7;
  int group = 0, flags2 = 0, underlineColour = 15, cornerColour = 7;
};

/// The state of a RIPscrip terminal between commands, the page it has drawn
/// so far, and the few steps every command draws with.
struct TerminalState {
  TerminalState(TextWidth strokedWidth, IconSource icons);

  /// Names something the picture leaves out, once.
  void skip(const std::string& what);
  /// A primitive in the drawing colour, line style and viewport in force.
  Primitive primitive(Primitive::Kind kind) const;
  /// A point of the viewport on the screen.
  Point absolute(int x, int y) const;
  void draw(Primitive p) { screen.primitives.push_back(std::move(p)); }
  /// `rect`, in screen coordinates, filled with `pattern` in `colour`.
  void fill(const Rect& rect, int colour, const FillPattern& pattern = SOLID_FILL);
  /// A line in the viewport, in the drawing colour and line style.
  void line(int x0, int y0, int x1, int y1);
  /// How many pixels `text` advances in the font and size in force, or in
  /// `font` at `size`.
  int textWidth(std::string_view text) const;
  int textWidth(int font, int size, std::string_view text) const;
  /// The icon called `name`; a missing one is named and gives nullptr.
  const RipIcon* icon(const std::string& name);
  /// The text window's place on the screen, in pixels.
  Rect textWindowPixels() const;

  TextWidth strokedWidth;
  IconSource icons;
  RipScreen screen;
  std::set<std::string> skippedOnce;

  Rect viewport = FULL_SCREEN;
  bool viewportOn = true;
  Rect textWindow{0, 0, 79, 42};  // in cells
  int textSize = 0;
  bool textWrap = true;
  bool textWindowOn = true;
  Point cursor;        // in cells, within the text window
  int textColour = 7;  // PC attribute colours of the text window's ANSI text
  int textBackground = 0;

  int colour = 15;
  bool exclusiveOr = false;
  std::uint16_t linePattern = 0xFFFF;
  int thickness = 1;
  FillPattern fillPattern = SOLID_FILL;
  FillPattern userPattern = SOLID_FILL;  // the last RIP_FILL_PATTERN's
  int fillColour = 15;
  int font = 0;
  int fontSize = 1;
  bool vertical = false;
  Point position;  // the drawing position, in the viewport

  Rect region;  // a text region of RIP_BEGIN_TEXT, in the viewport
  int regionRow = 0;
  bool inRegion = false;

  int clipboardWidth = 0, clipboardHeight = 0;  // none when 0
  ButtonStyle buttonStyle;
  bool ended = false;
};

/// A character cell of the text window's sizes 0 to 4.
struct TextCell {
  int width, height;
};
TextCell textCell(int textSize);

}  // namespace tavrell::view
