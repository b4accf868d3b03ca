#include "view/interpret/drawing_commands.h"

#include <algorithm>
#include <cmath>

namespace tavrell::view {
namespace {

// The EGA's pixels are taller than wide: the BGI draws a circle of radius r
// with r * 7750 / 10000 rows above and below its centre, cut to whole rows.
int circleRows(int radius) { return radius * 7750 / 10000; }

// An ellipse's part at (x, y) in the viewport, from angle `start` to `end`.
Primitive ellipse(const TerminalState& t, Primitive::Kind kind, int x, int y, int start, int end,
                  int rx, int ry) {
  Primitive p = t.primitive(kind);
  p.points = {t.absolute(x, y)};
  p.radiusX = rx;
  p.radiusY = ry;
  p.startAngle = start;
  p.endAngle = end;
  return p;
}

// The inside of a shape takes the fill style, never the write mode.
Primitive filled(const TerminalState& t, Primitive p) {
  p.colour = t.fillColour;
  p.pattern = t.fillPattern;
  p.exclusiveOr = false;
  return p;
}

void arc(TerminalState& t, int x, int y, int start, int end, int rx, int ry) {
  // Equal angles mean an empty arc, so a full turn has to be passed as 0 to 360, as drawCircle
  // does.
  if (!t.viewportOn || start == end) return;
  t.draw(ellipse(t, Primitive::Kind::Arc, x, y, start, end, rx, ry));
}

// A pie slice whose angles run backwards, or meet, has its sides alone.
void filledArc(TerminalState& t, int x, int y, int start, int end, int rx, int ry, bool pie) {
  if (!t.viewportOn) return;
  if (!pie || start < end) {
    Primitive inside = filled(t, ellipse(t, Primitive::Kind::FilledArc, x, y, start, end, rx, ry));
    inside.pie = pie;
    t.draw(std::move(inside));
  }
  // The outline in the drawing colour; solid, for arcs take no line pattern.
  const std::uint16_t pattern = t.linePattern;
  t.linePattern = 0xFFFF;
  if (!pie || start < end) arc(t, x, y, start, end, rx, ry);
  if (pie) {
    // The ends a whole pixel short of the exact ones, to the left and
    // downwards, as callers' terminals cut them.
    const auto endPoint = [&](int angle) {
      const double radians = angle * M_PI / 180.0;
      return Point{x + static_cast<int>(std::floor(rx * std::cos(radians))),
                   y - static_cast<int>(std::floor(ry * std::sin(radians)))};
    };
    const Point a = endPoint(start);
    const Point b = endPoint(end);
    t.line(x, y, a.x, a.y);
    t.line(x, y, b.x, b.y);
  }
  t.linePattern = pattern;
}

void polygon(TerminalState& t, const std::vector<int>& n, bool closed, bool isFilled) {
  const std::size_t count = (n.size() - 1) / 2;
  if (count < 2 || !t.viewportOn) return;
  if (isFilled) {
    Primitive p = filled(t, t.primitive(Primitive::Kind::Polygon));
    for (std::size_t i = 0; i < count; ++i) {
      p.points.push_back(t.absolute(n[1 + 2 * i], n[2 + 2 * i]));
    }
    t.draw(std::move(p));
  }
  // Callers' terminals leave a filled polygon in colour 0 without its
  // outline; art relies on it to lay borderless shapes.
  if (isFilled && t.colour == 0) return;
  for (std::size_t i = 1; i < count; ++i) {
    t.line(n[2 * i - 1], n[2 * i], n[2 * i + 1], n[2 * i + 2]);
  }
  if (closed) t.line(n[2 * count - 1], n[2 * count], n[1], n[2]);
}

}  // namespace

void drawPixel(TerminalState& t, const RipCommand& c) {
  if (!t.viewportOn) return;
  Primitive p = t.primitive(Primitive::Kind::Pixel);
  p.points = {t.absolute(c.numbers[0], c.numbers[1])};
  t.draw(std::move(p));
}

void drawLine(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  t.line(n[0], n[1], n[2], n[3]);
}

void drawRectangle(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  t.line(n[0], n[1], n[2], n[1]);
  t.line(n[2], n[1], n[2], n[3]);
  t.line(n[2], n[3], n[0], n[3]);
  t.line(n[0], n[3], n[0], n[1]);
}

void drawBar(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  if (!t.viewportOn) return;
  // Sorting the coordinates lets the command name any two opposite corners: 50, 40, 10, 20 fills
  // from (10, 20) to (50, 40).
  const Point a = t.absolute(std::min(n[0], n[2]), std::min(n[1], n[3]));
  const Point b = t.absolute(std::max(n[0], n[2]), std::max(n[1], n[3]));
  t.fill(Rect{a.x, a.y, b.x, b.y}, t.fillColour, t.fillPattern);
}

void drawCircle(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  // Only the horizontal radius is given; the vertical one is scaled for the pixel shape, so radius
  // 10 becomes (77500 + 5000) / 10000 = 8 rows.
  arc(t, n[0], n[1], 0, 360, n[2], circleRows(n[2]));
}

void drawOval(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  // Both radii come from the command and are used unscaled, unlike the single radius of drawArc.
  arc(t, n[0], n[1], n[2], n[3], n[4], n[5]);
}

void drawFilledOval(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  filledArc(t, n[0], n[1], 0, 360, n[2], n[3], false);
}

void drawArc(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  arc(t, n[0], n[1], n[2], n[3], n[4], circleRows(n[4]));
}

// Callers' terminals take a pie slice's angles the other way round when
// the start is past the end (an oval pie slice's they do not).
void drawPieSlice(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  filledArc(t, n[0], n[1], std::min(n[2], n[3]), std::max(n[2], n[3]), n[4], circleRows(n[4]),
            true);
}

void drawOvalPieSlice(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  filledArc(t, n[0], n[1], n[2], n[3], n[4], n[5], true);
}

void drawBezier(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  const int segments = std::max(1, n[8]);
  const auto at = [&](double s, int first) {
    const double u = 1 - s;
    return u * u * u * n[first] + 3 * s * u * u * n[first + 2] + 3 * s * s * u * n[first + 4] +
           s * s * s * n[first + 6];
  };
  // Each point cut to whole pixels, as callers' terminals take them.
  int lastX = n[0], lastY = n[1];
  for (int i = 1; i <= segments; ++i) {
    const double s = static_cast<double>(i) / segments;
    const int x = static_cast<int>(at(s, 0));
    const int y = static_cast<int>(at(s, 1));
    t.line(lastX, lastY, x, y);
    lastX = x;
    lastY = y;
  }
}

void drawPolygon(TerminalState& t, const RipCommand& c) { polygon(t, c.numbers, true, false); }

void drawFilledPolygon(TerminalState& t, const RipCommand& c) { polygon(t, c.numbers, true, true); }

void drawPolyline(TerminalState& t, const RipCommand& c) { polygon(t, c.numbers, false, false); }

void floodFill(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  if (!t.viewportOn) return;
  // filled() puts the fill colour in `colour`, but here that field carries the border, so it is
  // overwritten afterwards and the fill colour travels in `fillColour`.
  Primitive p = filled(t, t.primitive(Primitive::Kind::FloodFill));
  p.points = {t.absolute(n[0], n[1])};
  p.colour = n[2] & 15;  // the border
  p.fillColour = t.fillColour;
  t.draw(std::move(p));
}

void eraseView(TerminalState& t, const RipCommand&) {
  if (t.viewportOn) t.fill(t.viewport, 0);
}

void getImage(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  if (n[0] > n[2] || n[1] > n[3]) return;  // corners the wrong way: ignored
  const Point a = t.absolute(n[0], n[1]);
  const Point b = t.absolute(n[2], n[3]);
  // A region past the right or bottom edge is ignored too, and the earlier clipboard size stays in
  // force.
  if (b.x >= SCREEN_WIDTH || b.y >= SCREEN_HEIGHT) return;
  Primitive p = t.primitive(Primitive::Kind::GetImage);
  p.rect = Rect{a.x, a.y, b.x, b.y};
  t.draw(std::move(p));
  // Both corners belong to the region, hence the 1: columns 10 to 19 are 10 wide.
  t.clipboardWidth = b.x - a.x + 1;
  t.clipboardHeight = b.y - a.y + 1;
}

void putImage(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  // Width zero means that nothing has been copied yet.
  if (t.clipboardWidth == 0) return;
  const Point at = t.absolute(n[0], n[1]);
  if (at.x + t.clipboardWidth > SCREEN_WIDTH) return;  // off the right edge: ignored
  Primitive p = t.primitive(Primitive::Kind::PutImage);
  p.points = {at};
  // Mode numbers above 4 are taken as 4.
  p.paste = static_cast<PasteMode>(std::min(n[2], 4));
  // The position counts from the viewport's corner, but the viewport does not cut the image off.
  p.clip = FULL_SCREEN;
  t.draw(std::move(p));
}

void loadIcon(TerminalState& t, const RipCommand& c) {
  const RipIcon* image = t.icon(c.text);
  if (image == nullptr) return;
  const Point at = t.absolute(c.numbers[0], c.numbers[1]);
  if (at.x + image->width > SCREEN_WIDTH) return;  // off the screen: not shown
  Primitive p = t.primitive(Primitive::Kind::Image);
  p.points = {at};
  p.image = *image;
  p.paste = static_cast<PasteMode>(std::min(c.numbers[2], 4));
  p.clip = FULL_SCREEN;
  t.draw(std::move(p));
  // The copy is taken from the screen area just drawn, so it must come after the icon's own draw.
  // The size is stored with it for later putImage commands.
  if (c.numbers[3] == 1) {
    Primitive copy = t.primitive(Primitive::Kind::GetImage);
    copy.rect = Rect{at.x, at.y, at.x + image->width - 1, at.y + image->height - 1};
    t.draw(std::move(copy));
    t.clipboardWidth = image->width;
    t.clipboardHeight = image->height;
  }
}

void copyRegion(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  // Whole bytes of eight pixels, as the EGA copies them; the viewport does
  // not apply.
  const int x0 = n[0] / 8 * 8;
  // The right edge is widened to the last pixel of its byte: columns 10 to 20 become 8 to 23, and
  // an edge already at 15 stays 15.
  const int x1 = std::min(SCREEN_WIDTH - 1, (n[2] + 8) / 8 * 8 - 1);
  // Copying to the same row would change nothing, so it is skipped along with reversed corners.
  if (n[0] > n[2] || n[1] > n[3] || n[5] == n[1]) return;
  if (n[5] + n[3] - n[1] >= SCREEN_HEIGHT) return;  // partly off the screen: ignored
  Primitive p = t.primitive(Primitive::Kind::CopyRegion);
  p.rect = Rect{x0, n[1], x1, n[3]};
  // The copy keeps its columns and moves only up or down.
  p.points = {Point{x0, n[5]}};
  p.clip = FULL_SCREEN;
  t.draw(std::move(p));
}

}  // namespace tavrell::view
