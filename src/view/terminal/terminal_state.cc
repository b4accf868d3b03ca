/*
 * Carries out the drawing steps that depend on the terminal's state. primitive copies the colour,
 * line style and viewport in force into a new entry, which line and fill complete and append to
 * the screen's list, so later changes of state leave it alone. line takes viewport coordinates and
 * shifts them with absolute, while fill expects screen coordinates.
 */
#include "view/terminal/terminal_state.h"

#include <algorithm>

namespace tavrell::view {
namespace {

constexpr TextCell TEXT_CELLS[5] = {{8, 8}, {7, 8}, {8, 14}, {7, 14}, {16, 14}};

}  // namespace

// Sizes outside the table take its nearest end: 7 gives the 16 x 14 cell of size 4.
TextCell textCell(int textSize) { return TEXT_CELLS[std::clamp(textSize, 0, 4)]; }

TerminalState::TerminalState(TextWidth strokedWidth, IconSource icons)
    : strokedWidth(std::move(strokedWidth)), icons(std::move(icons)) {}

void TerminalState::skip(const std::string& what) {
  // insert reports true only for a text not seen before, which keeps `skipped` free of repeats and
  // in order of first use.
  if (skippedOnce.insert(what).second) screen.skipped.push_back(what);
}

Primitive TerminalState::primitive(Primitive::Kind kind) const {
  Primitive p;
  p.kind = kind;
  p.colour = colour;
  p.exclusiveOr = exclusiveOr;
  p.linePattern = linePattern;
  p.thickness = thickness;
  p.clip = viewport;
  return p;
}

Point TerminalState::absolute(int x, int y) const {
  return Point{viewport.x0 + x, viewport.y0 + y};
}

void TerminalState::fill(const Rect& rect, int fillColour, const FillPattern& pattern) {
  Primitive p = primitive(Primitive::Kind::Fill);
  p.rect = rect;
  p.colour = fillColour;
  p.pattern = pattern;
  // Undoes what primitive copied: fills stay plain even while exclusive-or is on.
  p.exclusiveOr = false;
  draw(std::move(p));
}

void TerminalState::line(int x0, int y0, int x1, int y1) {
  if (!viewportOn) return;
  Primitive p = primitive(Primitive::Kind::Line);
  p.points = {absolute(x0, y0), absolute(x1, y1)};
  draw(std::move(p));
}

int TerminalState::textWidth(int inFont, int size, std::string_view text) const {
  // No line is wider than a few screens; longer texts are cut off there.
  text = text.substr(0, 4 * SCREEN_WIDTH);
  if (inFont == BITMAP_FONT) return 8 * size * static_cast<int>(text.size());
  if (strokedWidth) return strokedWidth(inFont, size, text);
  return (fontMetric(inFont, size).drop + 1) * static_cast<int>(text.size());
}

int TerminalState::textWidth(std::string_view text) const {
  return textWidth(font, fontSize, text);
}

const RipIcon* TerminalState::icon(const std::string& name) {
  const RipIcon* found = icons ? icons(name) : nullptr;
  if (found == nullptr) skip("icon " + name + " is missing");
  return found;
}

// The last cell counts in full, hence the + 1 before scaling: cells 0,0 to 79,42 at size 0 give
// pixels 0,0 to 639,343.
Rect TerminalState::textWindowPixels() const {
  const TextCell cell = textCell(textSize);
  return Rect{textWindow.x0 * cell.width, textWindow.y0 * cell.height,
              (textWindow.x1 + 1) * cell.width - 1, (textWindow.y1 + 1) * cell.height - 1};
}

}  // namespace tavrell::view
