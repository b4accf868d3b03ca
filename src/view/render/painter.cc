#include "view/render/painter.h"

#include <algorithm>
#include <cmath>

#include "base/cp437.h"

namespace tavrell::view {
namespace {

bool inside(const Rect& r, int x, int y) {
  return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
}

// The angles from `start` anticlockwise to `end`, in degrees from three
// o'clock, measured on the circle an ellipse is squeezed from. A point
// counts when it lies within half a degree of them, for the rounding of
// the points.
class Wedge {
 public:
  Wedge(int start, int end, int rx, int ry)
      : rx_(std::max(rx, 1)), ry_(std::max(ry, 1)), full_(end - start >= 360) {
    const double s = start * M_PI / 180.0, e = end * M_PI / 180.0;
    sx_ = std::cos(s), sy_ = std::sin(s), ex_ = std::cos(e), ey_ = std::sin(e);
    span_ = std::fmod(end - start + 720.0, 360.0);
    if (span_ == 0 && end != start) span_ = 360;
  }

  /// Whether the point `dx` right of the centre and `up` above it is in.
  bool holds(int dx, int up) const {
    if (full_ || span_ >= 360) return true;
    const double x = static_cast<double>(dx) * ry_, y = static_cast<double>(up) * rx_;
    const double slack = std::sqrt(x * x + y * y) * SLACK;
    const double fromStart = sx_ * y - sy_ * x;  // > 0: anticlockwise of the start
    const double fromEnd = ex_ * y - ey_ * x;    // < 0: clockwise of the end
    if (span_ <= 180) return fromStart >= -slack && fromEnd <= slack;
    return !(fromStart < -slack && fromEnd > slack);
  }

 private:
  static constexpr double SLACK = 0.0087;  // the sine of half a degree
  double rx_, ry_;
  bool full_;
  double sx_ = 1, sy_ = 0, ex_ = 1, ey_ = 0, span_ = 360;
};

// The points of an ellipse about (0, 0), each once, by the midpoint method.
std::vector<Point> ellipsePoints(int rx, int ry) {
  std::vector<Point> quarter;
  if (rx <= 0 || ry <= 0) {
    for (int i = 0; i <= std::max(rx, ry); ++i)
      quarter.push_back(rx <= 0 ? Point{0, i} : Point{i, 0});
  } else {
    const double rx2 = static_cast<double>(rx) * rx;
    const double ry2 = static_cast<double>(ry) * ry;
    int x = 0, y = ry;
    double dx = 0, dy = 2 * rx2 * y;
    double p = ry2 - rx2 * ry + rx2 / 4;
    while (dx < dy) {
      quarter.push_back({x, y});
      ++x;
      dx += 2 * ry2;
      if (p < 0) {
        p += dx + ry2;
      } else {
        --y;
        dy -= 2 * rx2;
        p += dx - dy + ry2;
      }
    }
    p = ry2 * (x + 0.5) * (x + 0.5) + rx2 * (y - 1.0) * (y - 1.0) - rx2 * ry2;
    while (y >= 0) {
      quarter.push_back({x, y});
      --y;
      dy -= 2 * rx2;
      if (p > 0) {
        p += rx2 - dy;
      } else {
        ++x;
        dx += 2 * ry2;
        p += dx - dy + rx2;
      }
    }
  }
  std::vector<Point> all;
  for (const Point& q : quarter) {
    for (const Point& m :
         {Point{q.x, q.y}, Point{-q.x, q.y}, Point{q.x, -q.y}, Point{-q.x, -q.y}}) {
      all.push_back(m);
    }
  }
  std::sort(all.begin(), all.end(),
            [](const Point& a, const Point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

class Painter {
 public:
  Painter(const BitmapFont& font, StrokedFonts& strokedFonts)
      : font_(font), strokedFonts_(strokedFonts) {}

  Canvas run(const RipScreen& screen) {
    for (const Primitive& p : screen.primitives) draw(p);
    return std::move(canvas_);
  }

 private:
  void plot(int x, int y, const Primitive& p, int colour) {
    if (!inside(p.clip, x, y) || !Canvas::onScreen(x, y)) return;
    canvas_.set(x, y, p.exclusiveOr ? (canvas_.at(x, y) ^ colour) & 15 : colour);
  }

  // A pixel of a fill: the pattern's set bits in the colour, the rest in
  // the background.
  void plotPattern(int x, int y, const Primitive& p, int colour) {
    const bool set = p.pattern[static_cast<std::size_t>(y & 7)] & (0x80 >> (x & 7));
    plot(x, y, p, set ? colour : 0);
  }

  void draw(const Primitive& p) {
    switch (p.kind) {
      case Primitive::Kind::Fill: {
        const int top = std::max({p.rect.y0, p.clip.y0, 0});
        const int bottom = std::min({p.rect.y1, p.clip.y1, SCREEN_HEIGHT - 1});
        const int left = std::max({p.rect.x0, p.clip.x0, 0});
        const int right = std::min({p.rect.x1, p.clip.x1, SCREEN_WIDTH - 1});
        // Already clipped: set the pixels.
        for (int y = top; y <= bottom; ++y) {
          const std::uint8_t row = p.pattern[static_cast<std::size_t>(y & 7)];
          for (int x = left; x <= right; ++x) {
            const int colour = row & (0x80 >> (x & 7)) ? p.colour : 0;
            canvas_.set(x, y, p.exclusiveOr ? canvas_.at(x, y) ^ colour : colour);
          }
        }
        return;
      }
      case Primitive::Kind::Pixel:
        return plot(p.points[0].x, p.points[0].y, p, p.colour);
      case Primitive::Kind::Line:
        return line(p, p.points[0], p.points[1]);
      case Primitive::Kind::Arc:
        return arc(p);
      case Primitive::Kind::FilledArc:
        return filledArc(p);
      case Primitive::Kind::Polygon:
        return polygon(p);
      case Primitive::Kind::FloodFill:
        return floodFill(p);
      case Primitive::Kind::Text:
        return p.font == BITMAP_FONT ? bitmapText(p) : strokedText(p);
      case Primitive::Kind::GetImage:
        return getImage(p.rect);
      case Primitive::Kind::PutImage:
        return paste(p, clipboard_);
      case Primitive::Kind::Image:
        return paste(p, p.image);
      case Primitive::Kind::CopyRegion:
        return copyRegion(p);
    }
  }

  // Bresenham, every pixel once, ends included; the pattern's most
  // significant bit at the start. A thick line is three side by side.
  void line(const Primitive& p, Point a, Point b) {
    // Drawn from the upper end, so a line's pixels do not depend on the
    // order of its ends.
    if (b.y < a.y) std::swap(a, b);
    const bool shallow = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    for (int offset = p.thickness >= 3 ? -1 : 0; offset <= (p.thickness >= 3 ? 1 : 0); ++offset) {
      int x0 = a.x + (shallow ? 0 : offset), y0 = a.y + (shallow ? offset : 0);
      const int x1 = b.x + (shallow ? 0 : offset), y1 = b.y + (shallow ? offset : 0);
      const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
      const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
      for (int error = dx + dy, step = 0;; ++step) {
        if (p.linePattern & (0x8000 >> (step & 15))) plot(x0, y0, p, p.colour);
        if (x0 == x1 && y0 == y1) break;
        const int twice = 2 * error;
        if (twice >= dy) error += dy, x0 += sx;
        if (twice <= dx) error += dx, y0 += sy;
      }
    }
  }

  void arc(const Primitive& p) {
    const Point c = p.points[0];
    std::vector<Point> points;
    const int spread = p.thickness >= 3 ? 1 : 0;
    for (int d = -spread; d <= spread; ++d) {
      if (p.radiusX + d < 0 || p.radiusY + d < 0) continue;
      for (const Point& q : ellipsePoints(p.radiusX + d, p.radiusY + d)) points.push_back(q);
    }
    if (spread) {
      std::sort(points.begin(), points.end(),
                [](const Point& a, const Point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
      points.erase(std::unique(points.begin(), points.end()), points.end());
    }
    const Wedge wedge(p.startAngle, p.endAngle, p.radiusX, p.radiusY);
    std::vector<Point> drawn;
    for (const Point& q : points) {
      if (wedge.holds(q.x, -q.y)) drawn.push_back(q);
    }
    for (const Point& q : drawn) plot(c.x + q.x, c.y + q.y, p, p.colour);
    if (p.endAngle - p.startAngle < 360) {
      for (const int angle : {p.startAngle, p.endAngle}) arcEnd(p, angle, drawn);
    }
  }

  // An arc ends on the points the BGI gives for its angles, where lines
  // drawn to close an outline meet it: the nearest of its pixels is joined
  // to each, when a flat ellipse's pixels stop short of it.
  void arcEnd(const Primitive& p, int angle, const std::vector<Point>& drawn) {
    const double radians = angle * M_PI / 180.0;
    const Point end{static_cast<int>(std::lround(p.radiusX * std::cos(radians))),
                    -static_cast<int>(std::lround(p.radiusY * std::sin(radians)))};
    Point nearest = end;
    int distance = -1;
    for (const Point& q : drawn) {
      const int d = std::max(std::abs(q.x - end.x), std::abs(q.y - end.y));
      if (distance < 0 || d < distance) distance = d, nearest = q;
    }
    Primitive solid = p;
    solid.linePattern = 0xFFFF;
    solid.thickness = 1;  // a thick arc's outer rings already end beside it
    const Point c = p.points[0];
    line(solid, Point{c.x + nearest.x, c.y + nearest.y}, Point{c.x + end.x, c.y + end.y});
  }

  void filledArc(const Primitive& p) {
    const Point c = p.points[0];
    const int rx = p.radiusX, ry = p.radiusY;
    const Wedge wedge(p.pie ? p.startAngle : 0, p.pie ? p.endAngle : 360, rx, ry);
    for (int dy = -ry; dy <= ry; ++dy) {
      const double share = ry == 0 ? 1.0 : 1.0 - static_cast<double>(dy) * dy / (double(ry) * ry);
      const int half = static_cast<int>(std::floor(rx * std::sqrt(std::max(0.0, share)) + 0.5));
      for (int dx = -half; dx <= half; ++dx) {
        if (!wedge.holds(dx, -dy)) continue;
        plotPattern(c.x + dx, c.y + dy, p, p.colour);
      }
    }
  }

  // Even-odd, as the BGI scans: each row y from the top vertex down to the
  // row above the bottom one meets the edges with y0 <= y < y1, each where
  // a step from its upper end, cut towards that end, puts it; the row is
  // filled between pairs of crossings, both ends included.
  void polygon(const Primitive& p) {
    const std::vector<Point>& v = p.points;
    int top = v[0].y, bottom = v[0].y;
    for (const Point& q : v) top = std::min(top, q.y), bottom = std::max(bottom, q.y);
    top = std::max(top, 0);
    bottom = std::min(bottom, SCREEN_HEIGHT);
    for (int y = top; y < bottom; ++y) {
      std::vector<int> crossings;
      for (std::size_t i = 0; i < v.size(); ++i) {
        Point a = v[i], b = v[(i + 1) % v.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        if (y < a.y || y >= b.y) continue;
        const long step = static_cast<long>(y - a.y) * (b.x - a.x) / (b.y - a.y);
        crossings.push_back(a.x + static_cast<int>(step));
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const int from = std::max(0, crossings[i]);
        const int to = std::min(SCREEN_WIDTH - 1, crossings[i + 1]);
        for (int x = from; x <= to; ++x) plotPattern(x, y, p, p.colour);
      }
    }
  }

  // Spreads from the seed through every pixel not in the border colour, in
  // the viewport, a row's run at a time. A seed on the border fills nothing.
  void floodFill(const Primitive& p) {
    const Point seed = p.points[0];
    const Rect area{std::max(p.clip.x0, 0), std::max(p.clip.y0, 0),
                    std::min(p.clip.x1, SCREEN_WIDTH - 1), std::min(p.clip.y1, SCREEN_HEIGHT - 1)};
    if (!inside(area, seed.x, seed.y) || canvas_.at(seed.x, seed.y) == p.colour) return;
    // Pixels this fill has reached hold its number; one array for all fills.
    if (reached_.empty())
      reached_.assign(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT, 0);
    ++fillNumber_;
    const auto open = [&](int x, int y) {
      return inside(area, x, y) &&
             reached_[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] != fillNumber_ &&
             canvas_.at(x, y) != p.colour;
    };
    std::vector<Point> stack{seed};
    while (!stack.empty()) {
      Point q = stack.back();
      stack.pop_back();
      if (!open(q.x, q.y)) continue;
      int left = q.x, right = q.x;
      while (open(left - 1, q.y)) --left;
      while (open(right + 1, q.y)) ++right;
      for (int x = left; x <= right; ++x) {
        reached_[static_cast<std::size_t>(q.y) * SCREEN_WIDTH + x] = fillNumber_;
        plotPattern(x, q.y, p, p.fillColour);
      }
      for (const int y : {q.y - 1, q.y + 1}) {
        for (int x = left; x <= right; ++x) {
          if (open(x, y) && (x == left || !open(x - 1, y))) stack.push_back({x, y});
        }
      }
    }
  }

  // The 8 x 8 font, scaled by whole pixels; a vertical text turns a
  // quarter anticlockwise about its start and reads upwards.
  void bitmapText(const Primitive& p) {
    const int cell = 8 * p.size;
    const int startX = p.rect.x0;
    const int startY = p.vertical ? p.rect.y1 : p.rect.y0;
    for (std::size_t i = 0; i < p.text.size(); ++i) {
      const int along = static_cast<int>(i) * cell;
      if (along > 2 * SCREEN_WIDTH) break;  // off the screen
      const std::uint8_t* rows = font_.glyph(cp437ToUnicode(static_cast<unsigned char>(p.text[i])));
      for (int row = 0; row < cell; ++row) {
        const int sourceRow = row / p.size * font_.height() / 8;
        for (int column = 0; column < cell; ++column) {
          if (!(rows[sourceRow] & (0x80 >> (column / p.size)))) continue;
          if (p.vertical) {
            plot(startX + row, startY - along - column, p, p.colour);
          } else {
            plot(startX + along + column, startY + row, p, p.colour);
          }
        }
      }
    }
  }

  void strokedText(const Primitive& p) {
    Primitive solid = p;
    solid.linePattern = 0xFFFF;
    solid.thickness = 1;
    strokedFonts_.draw(p.font, p.size, p.vertical, p.text, p.rect.x0,
                       p.vertical ? p.rect.y1 : p.rect.y0, [&](int x0, int y0, int x1, int y1) {
                         line(solid, Point{x0, y0}, Point{x1, y1});
                       });
  }

  RipIcon grab(const Rect& r) const {
    RipIcon image;
    image.width = r.x1 - r.x0 + 1;
    image.height = r.y1 - r.y0 + 1;
    for (int y = r.y0; y <= r.y1; ++y) {
      for (int x = r.x0; x <= r.x1; ++x) {
        image.pixels.push_back(
            static_cast<std::uint8_t>(Canvas::onScreen(x, y) ? canvas_.at(x, y) : 0));
      }
    }
    return image;
  }

  void getImage(const Rect& r) { clipboard_ = grab(r); }

  void paste(const Primitive& p, const RipIcon& image) {
    const Point at = p.points[0];
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const int sx = at.x + x, sy = at.y + y;
        if (!Canvas::onScreen(sx, sy)) continue;
        const int source = image.pixels[static_cast<std::size_t>(y) * image.width + x];
        const int under = canvas_.at(sx, sy);
        int colour = source;
        switch (p.paste) {
          case PasteMode::COPY:
            break;
          case PasteMode::XOR:
            colour = under ^ source;
            break;
          case PasteMode::OR:
            colour = under | source;
            break;
          case PasteMode::AND:
            colour = under & source;
            break;
          case PasteMode::NOT:
            colour = ~source & 15;
            break;
        }
        canvas_.set(sx, sy, colour);
      }
    }
  }

  // The rows of rect again from row points[0].y down; the clipboard stays.
  void copyRegion(const Primitive& p) {
    Primitive target = p;
    target.points = {Point{p.rect.x0, p.points[0].y}};
    target.paste = PasteMode::COPY;
    paste(target, grab(p.rect));
  }

  const BitmapFont& font_;
  StrokedFonts& strokedFonts_;
  Canvas canvas_;
  RipIcon clipboard_;
  std::vector<std::uint32_t> reached_;
  std::uint32_t fillNumber_ = 0;
};

}  // namespace

Canvas paintRip(const RipScreen& screen, const BitmapFont& font, StrokedFonts& strokedFonts) {
  return Painter(font, strokedFonts).run(screen);
}

}  // namespace tavrell::view
