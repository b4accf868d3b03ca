#include "view/render/stroked_font.h"

// The library's header declares C functions without saying so.
extern "C" {
#include <hersheyfont.h>
}

#include <cmath>

#include "view/base/rip_fonts.h"
#include "view/base/view_error.h"

namespace tavrell::view {
namespace {

// Hershey glyphs stand on a baseline at y = 0 and reach y = 21 with their
// capitals. The BGI scales a font's strokes by its size table alone, so a
// glyph is the font's capital height at size 4 times that fraction tall;
// RIPscrip's metrics are those heights cut to whole rows, which would
// narrow the small sizes (the small font's size 1 by a sixth).
constexpr double HERSHEY_CAP_HEIGHT = 21.0;

double scaleOf(int font, int size) {
  const SizeRatio r = sizeRatio(size);
  return strokedMetric(font).capitals * r.multiply / (HERSHEY_CAP_HEIGHT * r.divide);
}

// Hershey units along the text to pixels.
double advanceOf(int font, int size) { return scaleOf(font, size) * strokedMetric(font).narrowing; }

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
  long units = 0;
  for (unsigned char c : text) units += hershey_font_glyph(&hf, c)->width;
  return static_cast<int>(std::lround(static_cast<double>(units) * advanceOf(font, size)));
}

void StrokedFonts::draw(int font, int size, bool vertical, std::string_view text, int x, int y,
                        const std::function<void(int, int, int, int)>& line) {
  hershey_font& hf = face(font);
  const double scale = scaleOf(font, size);
  const double advance = advanceOf(font, size);
  const int base = fontMetric(font, size).base;
  // Along the text u, down the cell v; a vertical text turns about its start
  // and reads upwards, its cell's top to the left (as BGI draws it).
  const auto point = [&](double u, double v, int& px, int& py) {
    const int along = static_cast<int>(std::lround(u * advance));
    const int down = static_cast<int>(std::lround(v));
    px = vertical ? x + down : x + along;
    py = vertical ? y - along : y + down;
  };
  long pen = 0;
  for (unsigned char c : text) {
    const hershey_glyph* glyph = hershey_font_glyph(&hf, c);
    for (const hershey_path* path = glyph->paths; path != nullptr; path = path->next) {
      for (unsigned i = 1; i < path->nverts; ++i) {
        int x0, y0, x1, y1;
        point(static_cast<double>(pen + path->verts[i - 1].x), base - path->verts[i - 1].y * scale,
              x0, y0);
        point(static_cast<double>(pen + path->verts[i].x), base - path->verts[i].y * scale, x1, y1);
        line(x0, y0, x1, y1);
      }
    }
    pen += glyph->width;
  }
}

}  // namespace tavrell::view
