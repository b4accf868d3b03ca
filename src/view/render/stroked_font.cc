#include "view/render/stroked_font.h"

// The library's header declares C functions without saying so.
extern "C" {
#include <hersheyfont.h>
}

#include <algorithm>
#include <cmath>

#include "view/base/rip_fonts.h"
#include "view/base/view_error.h"

namespace tavrell::view {
namespace {

// Hershey glyphs stand on a baseline at y = 0 and reach y = 21 with their
// capitals. The BGI scales a font's strokes by its size table alone, so a
// glyph is the font's capital height at size 4 times that fraction tall.
constexpr double HERSHEY_CAP_HEIGHT = 21.0;

double scaleOf(int font, int size) {
  const SizeRatio r = sizeRatio(size);
  return strokedMetric(font).capitals * r.multiply / (HERSHEY_CAP_HEIGHT * r.divide);
}

// Hershey units across to pixels.
double acrossOf(int font, int size) { return scaleOf(font, size) * strokedMetric(font).across; }

// Where a glyph's ink starts, in units from its left edge: the bearing the
// BGI leaves out.
int bearingOf(const hershey_glyph& glyph) {
  int left = glyph.width;
  for (const hershey_path* path = glyph.paths; path != nullptr; path = path->next) {
    for (unsigned i = 0; i < path->nverts; ++i) left = std::min<int>(left, path->verts[i].x);
  }
  return glyph.paths == nullptr ? 0 : left;
}

// Where a glyph's ink ends, in units from its left edge.
int inkEndOf(const hershey_glyph& glyph) {
  int right = 0;
  for (const hershey_path* path = glyph.paths; path != nullptr; path = path->next) {
    for (unsigned i = 0; i < path->nverts; ++i) right = std::max<int>(right, path->verts[i].x);
  }
  return right;
}

// Hershey faces narrower than this many units stand for the narrow glyphs
// of a font of near fixed width.
constexpr int NARROW_FACE = 16;

// A glyph's advance in pixels: its ink and right bearing, and the font's
// spacing; a space keeps its whole width. In a font of near fixed width,
// its cell.
int advanceOf(const hershey_glyph& glyph, int font, int size) {
  const StrokedMetric m = strokedMetric(font);
  double units = glyph.width - bearingOf(glyph) + (glyph.paths ? m.spacing : 0);
  if (m.cell > 0) units = glyph.width < NARROW_FACE ? m.cell * 5.0 / 6 : m.cell;
  return static_cast<int>(std::floor(units * acrossOf(font, size)));
}

// How much a glyph's ink is squeezed across: in a font of near fixed
// width, to leave a sixth of the cell free.
double squeezeOf(const hershey_glyph& glyph, int font) {
  const StrokedMetric m = strokedMetric(font);
  const int ink = inkEndOf(glyph) - bearingOf(glyph);
  if (m.cell == 0 || ink <= 0) return 1.0;
  return std::min(1.0, m.cell * 4.0 / 6 / ink);
}

}  // namespace

StrokedFonts::StrokedFonts(std::string directory) : directory_(std::move(directory)) {}

StrokedFonts::~StrokedFonts() {
  for (hershey_font* face : faces_) {
    if (face != nullptr) hershey_font_free(face);
  }
}

hershey_font& StrokedFonts::face(int font) {
  const std::size_t index = font >= 1 && font <= 10 ? static_cast<std::size_t>(font) : 10;
  if (faces_[index] == nullptr) {
    const std::string path =
        directory_ + "/" + std::string(strokedFace(static_cast<int>(index))) + ".jhf";
    faces_[index] = hershey_jhf_font_load(path.c_str());
    if (faces_[index] == nullptr) {
      throw ViewError("cannot read the Hershey font " + path + " (Debian: hershey-fonts-data)");
    }
  }
  return *faces_[index];
}

int StrokedFonts::width(int font, int size, std::string_view text) {
  hershey_font& hf = face(font);
  int pixels = 0;
  for (unsigned char c : text) pixels += advanceOf(*hershey_font_glyph(&hf, c), font, size);
  return pixels;
}

void StrokedFonts::draw(int font, int size, bool vertical, std::string_view text, int x, int y,
                        const std::function<void(int, int, int, int)>& line) {
  hershey_font& hf = face(font);
  const double scale = scaleOf(font, size);
  const double across = acrossOf(font, size);
  const int base = fontMetric(font, size).base + strokedMetric(font).lower;
  // Along the text u, down the cell v, in pixels from the glyph's start; a
  // vertical text turns about its start and reads upwards, its cell's top
  // to the left (as BGI draws it).
  int pen = 0;
  const auto point = [&](double u, double v, int& px, int& py) {
    const int along = pen + static_cast<int>(std::floor(u * across));
    const int down = static_cast<int>(std::ceil(v));
    px = vertical ? x + down : x + along;
    py = vertical ? y - along : y + down;
  };
  for (unsigned char c : text) {
    const hershey_glyph* glyph = hershey_font_glyph(&hf, c);
    const int bearing = bearingOf(*glyph);
    const double squeeze = squeezeOf(*glyph, font);
    for (const hershey_path* path = glyph->paths; path != nullptr; path = path->next) {
      for (unsigned i = 1; i < path->nverts; ++i) {
        int x0, y0, x1, y1;
        point((path->verts[i - 1].x - bearing) * squeeze, base - path->verts[i - 1].y * scale, x0,
              y0);
        point((path->verts[i].x - bearing) * squeeze, base - path->verts[i].y * scale, x1, y1);
        line(x0, y0, x1, y1);
      }
    }
    pen += advanceOf(*glyph, font, size);
  }
}

}  // namespace tavrell::view
