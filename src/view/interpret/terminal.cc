/*
 * Turns RIPscrip commands into a display list. run() picks the command's case, which changes the
 * terminal's state (viewport, styles, positions, clipboard size) or appends primitives to screen_.
 * No pixels are kept here: a primitive copies the styles and clip in force when it is made, so a
 * later style command leaves earlier primitives as they were. Viewport coordinates become screen
 * coordinates through absolute(), mostly inside the drawing helpers. Once the commands have run,
 * take() hands the collected screen over.
 */
#include "view/interpret/terminal.h"

#include <algorithm>
#include <cmath>

namespace tavrell::view {
namespace {

// The predefined fill patterns of RIP_FILL_STYLE, 0 to 11.
constexpr FillPattern FILL_PATTERNS[12] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    SOLID_FILL,
    {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
};

// The line styles of RIP_LINE_STYLE 0 to 3; 4 is the caller's own.
constexpr std::uint16_t LINE_PATTERNS[4] = {0xFFFF, 0x3333, 0x1E3F, 0x1F1F};

// The EGA's pixels are taller than wide: the BGI draws a circle of radius r
// with r * 7750 / 10000 rows above and below its centre.
int circleRows(int radius) { return (radius * 7750 + 5000) / 10000; }

}  // namespace

Terminal::Terminal(TextWidth strokedWidth, IconSource icons)
    : strokedWidth_(std::move(strokedWidth)), icons_(std::move(icons)) {}

// Moves the screen out, so this belongs after the last command; the terminal has no usable picture
// left afterwards.
RipScreen Terminal::take() { return std::move(screen_); }

void Terminal::skip(const std::string& what) {
  // insert() reports true only for a text not seen before, so a message repeated by many commands
  // is listed once, at the place of its first use.
  if (skippedOnce_.insert(what).second) screen_.skipped.push_back(what);
}

// The cases index c.numbers without checking its size, so a command must arrive with all the
// numbers its case reads; FILL_PATTERN, for example, needs nine.
void Terminal::run(const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  // A command whose shape gives a reason for skipping is named and left here, before the switch,
  // so it changes no state and draws nothing.
  if (const RipCommandShape* shape = ripCommandShape(c.name); shape && !shape->skipped.empty()) {
    std::string what = "|";
    what += printableName(c.name) + ": " + std::string(shape->skipped);
    skip(what);
    return;
  }
  switch (c.op) {
    case RipOp::TEXT_WINDOW:
      return setTextWindow(n);
    case RipOp::VIEWPORT:
      return setViewport(n);
    case RipOp::RESET_WINDOWS:
      return resetWindows();
    case RipOp::ERASE_WINDOW:
      if (textWindowOn_) fill(textWindowPixels(), 0);
      // The cursor goes home even when the text window is off and nothing is erased.
      cursor_ = {};
      return;
    case RipOp::ERASE_VIEW:
      if (viewportOn_) fill(viewport_, 0);
      return;
    case RipOp::GOTOXY:
      cursor_ = {n[0], n[1]};
      return;
    case RipOp::HOME:
      cursor_ = {};
      return;
    case RipOp::ERASE_EOL:
      return eraseToEndOfLine();
    case RipOp::COLOR:
      colour_ = n[0] & 15;
      return;
    case RipOp::SET_PALETTE:
      for (std::size_t i = 0; i < 16; ++i) screen_.palette[i] = n[i] & 63;
      return;
    case RipOp::ONE_PALETTE:
      // The masks keep the index within the 16 palette entries and the value within 0 to 63: entry
      // 17 sets entry 1.
      screen_.palette[static_cast<std::size_t>(n[0] & 15)] = n[1] & 63;
      return;
    case RipOp::WRITE_MODE:
      exclusiveOr_ = n[0] == 1;
      return;
    case RipOp::MOVE:
      position_ = {n[0], n[1]};
      return;
    case RipOp::TEXT:
      return textAtPosition(c.text);
    case RipOp::TEXT_XY:
      // The given point replaces the drawing position first, because textAtPosition() takes no
      // coordinates of its own.
      position_ = {n[0], n[1]};
      return textAtPosition(c.text);
    case RipOp::FONT_STYLE:
      return setFontStyle(n);
    case RipOp::PIXEL: {
      Primitive p = primitive(Primitive::Kind::Pixel);
      p.points = {absolute(n[0], n[1])};
      if (viewportOn_) screen_.primitives.push_back(std::move(p));
      return;
    }
    case RipOp::LINE:
      return line(n[0], n[1], n[2], n[3]);
    case RipOp::RECTANGLE:
      return rectangle(n[0], n[1], n[2], n[3]);
    case RipOp::BAR:
      // The corners may come in either order; sorting them gives the rectangle x0 <= x1 and y0 <=
      // y1.
      return fillWithStyle(Rect{std::min(n[0], n[2]), std::min(n[1], n[3]), std::max(n[0], n[2]),
                                std::max(n[1], n[3])});
    case RipOp::CIRCLE:
      // A circle is a full arc with fewer rows than columns: radius 100 gives (775000 + 5000) /
      // 10000 = 78 rows.
      return arc(n[0], n[1], 0, 360, n[2], circleRows(n[2]));
    case RipOp::OVAL:
    case RipOp::OVAL_ARC:
      return arc(n[0], n[1], n[2], n[3], n[4], n[5]);
    case RipOp::FILLED_OVAL:
      return filledArc(n[0], n[1], 0, 360, n[2], n[3], false);
    case RipOp::ARC:
      return arc(n[0], n[1], n[2], n[3], n[4], circleRows(n[4]));
    case RipOp::PIE_SLICE:
      return filledArc(n[0], n[1], n[2], n[3], n[4], circleRows(n[4]), true);
    case RipOp::OVAL_PIE_SLICE:
      return filledArc(n[0], n[1], n[2], n[3], n[4], n[5], true);
    case RipOp::BEZIER:
      return bezier(n);
    case RipOp::POLYGON:
      return polygon(n, true, false);
    case RipOp::FILL_POLYGON:
      return polygon(n, true, true);
    case RipOp::POLYLINE:
      return polygon(n, false, false);
    case RipOp::FILL:
      return floodFill(n[0], n[1], n[2]);
    case RipOp::LINE_STYLE:
      return setLineStyle(n);
    case RipOp::FILL_STYLE:
      return setFillStyle(n[0], n[1]);
    case RipOp::FILL_PATTERN:
      for (std::size_t i = 0; i < 8; ++i) userPattern_[i] = static_cast<std::uint8_t>(n[i]);
      // The pattern is kept twice: fillPattern_ is in force at once, while userPattern_ survives a
      // later change to a predefined style, so that style 12 can bring it back.
      fillPattern_ = userPattern_;
      fillColour_ = n[8] & 15;
      return;
    case RipOp::NO_MORE:
      ended_ = true;
      return;
    case RipOp::MOUSE:
      return mouseField(c);
    case RipOp::KILL_MOUSE_FIELDS:
      screen_.mouseFields.clear();
      return;
    case RipOp::BEGIN_TEXT:
      region_ = Rect{n[0], n[1], n[2], n[3]};
      // The first line of text starts at the region's top row.
      regionRow_ = n[1];
      inRegion_ = true;
      return;
    case RipOp::REGION_TEXT:
      // Text outside a begun region is ignored.
      if (inRegion_) regionText(n[0] == 1, c.text);
      return;
    case RipOp::END_TEXT:
      inRegion_ = false;
      return;
    case RipOp::GET_IMAGE:
      return getImage(n);
    case RipOp::PUT_IMAGE:
      return putImage(n[0], n[1], n[2]);
    case RipOp::LOAD_ICON:
      return loadIcon(c);
    case RipOp::BUTTON_STYLE:
      return setButtonStyle(n);
    case RipOp::BUTTON:
      // Only the lowest bit of the sixth number says whether the button is drawn as selected;
      // other bits have no effect here.
      return buttonAt(Rect{n[0], n[1], n[2], n[3]}, n[4], (n[5] & 1) != 0, c.text);
    case RipOp::COPY_REGION:
      return copyRegion(n);
    case RipOp::RAW_TEXT:
      return rawText(c.text);
    default:
      return;  // the commands a picture skips are named above
  }
}

// ---- Windows ----

void Terminal::resetWindows() {
  viewport_ = FULL_SCREEN;
  viewportOn_ = true;
  textWindow_ = Rect{0, 0, 79, 42};
  textSize_ = 0;
  textWindowOn_ = true;
  cursor_ = {};
  screen_.mouseFields.clear();
  screen_.palette = DEFAULT_PALETTE;
  clipboardWidth_ = clipboardHeight_ = 0;
  // Must follow the viewport's reset: fill() clips to viewport_, so with the old one still set
  // only that part of the screen would be cleared. The drawing colours, line and fill styles and
  // the drawing position are left as they were.
  fill(FULL_SCREEN, 0);
}

void Terminal::setViewport(const std::vector<int>& n) {
  // Four zeros switch the viewport off, which makes helpers such as line(), arc() and
  // fillWithStyle() return without drawing. Otherwise the right and bottom edges are cut to the
  // last pixel of the screen.
  viewportOn_ = !(n[0] == 0 && n[1] == 0 && n[2] == 0 && n[3] == 0);
  viewport_ = Rect{n[0], n[1], std::min(n[2], SCREEN_WIDTH - 1), std::min(n[3], SCREEN_HEIGHT - 1)};
}

// ---- Styles ----

void Terminal::setFontStyle(const std::vector<int>& n) {
  font_ = n[0] <= LAST_FONT ? n[0] : BITMAP_FONT;  // an unknown font: the default one
  vertical_ = n[1] == 1;
  // A size of 0 becomes 1, and one that is too large becomes the largest.
  fontSize_ = std::clamp(n[2], 1, LARGEST_FONT_SIZE);
}

void Terminal::setLineStyle(const std::vector<int>& n) {
  linePattern_ = n[0] < 4 ? LINE_PATTERNS[n[0]] : static_cast<std::uint16_t>(n[1]);
  // There are two thicknesses only: 0 to 2 give 1, and 3 or more give 3.
  thickness_ = n[2] >= 3 ? 3 : 1;
}

// As the BGI's fill style: pattern 12 is the user pattern of the last
// RIP_FILL_PATTERN, and a pattern past it changes neither pattern nor
// colour.
void Terminal::setFillStyle(int pattern, int colour) {
  if (pattern > 12) return;
  fillPattern_ = pattern == 12 ? userPattern_ : FILL_PATTERNS[pattern];
  fillColour_ = colour & 15;
}

// ---- Drawing ----

Primitive Terminal::primitive(Primitive::Kind kind) const {
  Primitive p;
  p.kind = kind;
  p.colour = colour_;
  p.exclusiveOr = exclusiveOr_;
  p.linePattern = linePattern_;
  p.thickness = thickness_;
  p.clip = viewport_;
  return p;
}

// With the viewport's corner at (100, 50), the point (5, 5) becomes (105, 55). The result is not
// checked against the viewport; primitives carry a clip for that.
Point Terminal::absolute(int x, int y) const { return Point{viewport_.x0 + x, viewport_.y0 + y}; }

// Takes screen coordinates, unlike fillWithStyle(), and does not test viewportOn_, so callers that
// depend on it test it themselves. Exclusive-or is switched off: a fill overwrites whatever the
// write mode is.
void Terminal::fill(const Rect& rect, int colour, const FillPattern& pattern) {
  Primitive p = primitive(Primitive::Kind::Fill);
  p.rect = rect;
  p.colour = colour;
  p.pattern = pattern;
  p.exclusiveOr = false;
  screen_.primitives.push_back(p);
}

void Terminal::fillWithStyle(const Rect& relative) {
  if (!viewportOn_) return;
  const Point a = absolute(relative.x0, relative.y0);
  const Point b = absolute(relative.x1, relative.y1);
  fill(Rect{a.x, a.y, b.x, b.y}, fillColour_, fillPattern_);
}

void Terminal::line(int x0, int y0, int x1, int y1) {
  if (!viewportOn_) return;
  Primitive p = primitive(Primitive::Kind::Line);
  p.points = {absolute(x0, y0), absolute(x1, y1)};
  screen_.primitives.push_back(std::move(p));
}

void Terminal::rectangle(int x0, int y0, int x1, int y1) {
  line(x0, y0, x1, y0);
  line(x1, y0, x1, y1);
  line(x1, y1, x0, y1);
  line(x0, y1, x0, y0);
}

void Terminal::arc(int x, int y, int start, int end, int rx, int ry) {
  // Equal angles draw nothing, which is why whole circles are passed as 0 to 360.
  if (!viewportOn_ || start == end) return;
  Primitive p = primitive(Primitive::Kind::Arc);
  p.points = {absolute(x, y)};
  p.radiusX = rx;
  p.radiusY = ry;
  p.startAngle = start;
  p.endAngle = end;
  screen_.primitives.push_back(std::move(p));
}

void Terminal::filledArc(int x, int y, int start, int end, int rx, int ry, bool pie) {
  if (!viewportOn_) return;
  Primitive p = primitive(Primitive::Kind::FilledArc);
  p.points = {absolute(x, y)};
  p.radiusX = rx;
  p.radiusY = ry;
  p.startAngle = start;
  p.endAngle = end;
  p.pie = pie;
  p.colour = fillColour_;
  p.pattern = fillPattern_;
  p.exclusiveOr = false;
  screen_.primitives.push_back(std::move(p));
  // The outline in the drawing colour; solid, for arcs take no line pattern.
  const std::uint16_t pattern = linePattern_;
  // arc() and line() read the pattern from the state through primitive(), so it is replaced for
  // the outline and the pie's two radii, then restored at the end. An early return added in
  // between would leave later lines solid.
  linePattern_ = 0xFFFF;
  arc(x, y, start, end, rx, ry);
  if (pie) {
    // Angles run counter-clockwise from the right while rows grow downwards, hence the minus: with
    // rx 40 and ry 31, 90 degrees gives (x, y - 31). The points stay in viewport coordinates,
    // since line() adds the viewport's corner.
    const auto endPoint = [&](int angle) {
      const double radians = angle * M_PI / 180.0;
      return Point{x + static_cast<int>(std::lround(rx * std::cos(radians))),
                   y - static_cast<int>(std::lround(ry * std::sin(radians)))};
    };
    const Point a = endPoint(start);
    const Point b = endPoint(end);
    line(x, y, a.x, a.y);
    line(x, y, b.x, b.y);
  }
  linePattern_ = pattern;
}

void Terminal::bezier(const std::vector<int>& n) {
  // The ninth number is the count of straight pieces; at least one is drawn, which also avoids a
  // division by zero.
  const int segments = std::max(1, n[8]);
  // The cubic Bernstein sum over four control points stored as x, y pairs: `first` is 0 for x and
  // 1 for y. Halfway, x values of 0, 0, 80 and 80 give 3/8 * 80 + 1/8 * 80 = 40.
  const auto at = [&](double t, int first) {
    const double u = 1 - t;
    return u * u * u * n[first] + 3 * t * u * u * n[first + 2] + 3 * t * t * u * n[first + 4] +
           t * t * t * n[first + 6];
  };
  int lastX = n[0], lastY = n[1];
  for (int i = 1; i <= segments; ++i) {
    const double t = static_cast<double>(i) / segments;
    const int x = static_cast<int>(std::lround(at(t, 0)));
    const int y = static_cast<int>(std::lround(at(t, 1)));
    // Each piece starts at the rounded end of the one before, so rounding leaves no gaps; at t = 1
    // the curve ends exactly on the last control point.
    line(lastX, lastY, x, y);
    lastX = x;
    lastY = y;
  }
}

void Terminal::polygon(const std::vector<int>& n, bool closed, bool filled) {
  // The points start at n[1], and their count comes from the size of the list, not from n[0]:
  // seven numbers make three points.
  const std::size_t count = (n.size() - 1) / 2;
  if (count < 2 || !viewportOn_) return;
  // The interior goes first, so that the outline in the drawing colour lies over it.
  if (filled) {
    Primitive p = primitive(Primitive::Kind::Polygon);
    for (std::size_t i = 0; i < count; ++i)
      p.points.push_back(absolute(n[1 + 2 * i], n[2 + 2 * i]));
    p.colour = fillColour_;
    p.pattern = fillPattern_;
    p.exclusiveOr = false;
    screen_.primitives.push_back(std::move(p));
  }
  for (std::size_t i = 1; i < count; ++i) {
    line(n[2 * i - 1], n[2 * i], n[2 * i + 1], n[2 * i + 2]);
  }
  // Joins the last point to the first; with three points that is (n[5], n[6]) to (n[1], n[2]).
  if (closed) line(n[2 * count - 1], n[2 * count], n[1], n[2]);
}

void Terminal::floodFill(int x, int y, int border) {
  if (!viewportOn_) return;
  Primitive p = primitive(Primitive::Kind::FloodFill);
  p.points = {absolute(x, y)};
  // Here `colour` carries the border at which the fill stops, and the colour to fill with goes in
  // fillColour.
  p.colour = border & 15;
  p.fillColour = fillColour_;
  p.pattern = fillPattern_;
  p.exclusiveOr = false;
  screen_.primitives.push_back(std::move(p));
}

void Terminal::getImage(const std::vector<int>& n) {
  if (n[0] > n[2] || n[1] > n[3]) return;  // corners the wrong way: ignored
  const Point a = absolute(n[0], n[1]);
  const Point b = absolute(n[2], n[3]);
  // Returning before the primitive and the sizes are set leaves the earlier clipboard in place.
  if (b.x >= SCREEN_WIDTH || b.y >= SCREEN_HEIGHT) return;
  Primitive p = primitive(Primitive::Kind::GetImage);
  p.rect = Rect{a.x, a.y, b.x, b.y};
  screen_.primitives.push_back(std::move(p));
  // Both corners are part of the image, so columns 10 to 19 make a width of 10. putImage() and the
  // buttons rely on these sizes matching the last GetImage primitive.
  clipboardWidth_ = b.x - a.x + 1;
  clipboardHeight_ = b.y - a.y + 1;
}

void Terminal::putImage(int x, int y, int mode) {
  if (clipboardWidth_ == 0) return;
  const Point at = absolute(x, y);
  if (at.x + clipboardWidth_ > SCREEN_WIDTH) return;  // off the right edge: ignored
  Primitive p = primitive(Primitive::Kind::PutImage);
  p.points = {at};
  // Modes above 4 count as 4, the last one accepted here.
  p.paste = static_cast<PasteMode>(std::min(mode, 4));
  // The viewport gives a paste its origin but does not cut it off.
  p.clip = FULL_SCREEN;
  screen_.primitives.push_back(std::move(p));
}

const RipIcon* Terminal::icon(const std::string& name) {
  // With no icon source set, every icon counts as missing; the caller gets null and the name is
  // noted through skip().
  const RipIcon* found = icons_ ? icons_(name) : nullptr;
  if (found == nullptr) skip("icon " + name + " is missing");
  return found;
}

void Terminal::loadIcon(const RipCommand& c) {
  const RipIcon* image = icon(c.text);
  if (image == nullptr) return;
  const Point at = absolute(c.numbers[0], c.numbers[1]);
  if (at.x + image->width > SCREEN_WIDTH) return;  // off the screen: not shown
  Primitive p = primitive(Primitive::Kind::Image);
  p.points = {at};
  p.image = *image;
  p.paste = static_cast<PasteMode>(std::min(c.numbers[2], 4));
  p.clip = FULL_SCREEN;
  screen_.primitives.push_back(std::move(p));
  if (c.numbers[3] == 1) {
    // The icon is also to become the clipboard. It is copied back from the screen, so this
    // primitive must follow the one that draws it, and the sizes are updated with it.
    Primitive copy = primitive(Primitive::Kind::GetImage);
    copy.rect = Rect{at.x, at.y, at.x + image->width - 1, at.y + image->height - 1};
    screen_.primitives.push_back(std::move(copy));
    clipboardWidth_ = image->width;
    clipboardHeight_ = image->height;
  }
}

void Terminal::copyRegion(const std::vector<int>& n) {
  // Whole bytes of eight pixels, as the EGA copies them; the viewport does
  // not apply.
  const int x0 = n[0] / 8 * 8;
  // The left edge is rounded down and the right edge up to a byte's last pixel: columns 13 to 21
  // become 8 to 23.
  const int x1 = std::min(SCREEN_WIDTH - 1, (n[2] + 8) / 8 * 8 - 1);
  // Reversed corners are ignored, and so is a copy onto its own rows, which would change nothing.
  if (n[0] > n[2] || n[1] > n[3] || n[5] == n[1]) return;
  if (n[5] + n[3] - n[1] >= SCREEN_HEIGHT) return;  // partly off the screen: ignored
  Primitive p = primitive(Primitive::Kind::CopyRegion);
  p.rect = Rect{x0, n[1], x1, n[3]};
  p.points = {Point{x0, n[5]}};
  p.clip = FULL_SCREEN;
  screen_.primitives.push_back(std::move(p));
}

void Terminal::mouseField(const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  const Point a = absolute(n[1], n[2]);
  const Point b = absolute(n[3], n[4]);
  // A plain mouse field has no hotkey, flags or label, unlike one made by a button; the command's
  // text is what it sends.
  screen_.mouseFields.push_back(MouseField{Rect{a.x, a.y, b.x, b.y}, 0, 0, "", c.text});
}

}  // namespace tavrell::view
