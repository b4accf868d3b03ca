#include "view/interpret/button_placement.h"

#include <algorithm>
#include <string>
#include <vector>

#include "view/interpret/text_placement.h"

namespace tavrell::view {
namespace {

// The chisel's inset from the button's edges, by the button's height.
struct ChiselInset {
  int fromHeight, x, y;
};
constexpr ChiselInset CHISEL_INSETS[] = {{0, 1, 1},    {12, 3, 2},   {25, 4, 3},
                                         {40, 6, 5},   {75, 7, 5},   {150, 8, 6},
                                         {200, 10, 7}, {250, 11, 8}, {300, 13, 9}};

std::vector<std::string> splitAtMarks(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find("<>"); at != std::string::npos; at = text.find("<>", start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  parts.push_back(text.substr(start));
  return parts;
}

Rect grown(const Rect& r, int by) { return Rect{r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

// Top and left edges in `first`, bottom and right in `second`.
void frame(TerminalState& t, const Rect& r, int first, int second) {
  t.fill(Rect{r.x0, r.y0, r.x1, r.y0}, first);
  t.fill(Rect{r.x0, r.y0, r.x0, r.y1}, first);
  t.fill(Rect{r.x0, r.y1, r.x1, r.y1}, second);
  t.fill(Rect{r.x1, r.y0, r.x1, r.y1}, second);
}

// The button's base image at r's corner: the clipboard, an icon or the
// plain surface. An image sets the button's size. False when there is
// nothing to draw the button with.
bool buttonImage(TerminalState& t, Rect& r, const std::string& iconName) {
  const auto sized = [&](int width, int height) {
    r = Rect{r.x0, r.y0, r.x0 + width - 1, r.y0 + height - 1};
  };
  const ButtonStyle& s = t.buttonStyle;
  if (s.flags & button::CLIPBOARD) {
    if (t.clipboardWidth == 0) return false;  // no clipboard: the button is ignored
    sized(t.clipboardWidth, t.clipboardHeight);
    Primitive p = t.primitive(Primitive::Kind::PutImage);
    p.points = {Point{r.x0, r.y0}};
    t.draw(std::move(p));
    return true;
  }
  if (s.flags & button::ICON) {
    // A missing icon is named, and its area (the corners given) left as it
    // is: the frame, effects and label are drawn round it all the same.
    const std::string name = iconName.empty() ? "(no name)" : iconName;
    if (const RipIcon* image = t.icon(name)) {
      sized(image->width, image->height);
      Primitive p = t.primitive(Primitive::Kind::Image);
      p.points = {Point{r.x0, r.y0}};
      p.image = *image;
      t.draw(std::move(p));
    }
    return true;
  }
  t.fill(r, s.surface);
  return true;
}

// The bevel stands outside the base image: bright above and to the left,
// dark below and to the right, mitred at the corners, where a diagonal in
// the corner colour parts them, as callers' terminals draw it.
void bevel(TerminalState& t, const Rect& r, const Rect& outer) {
  const ButtonStyle& s = t.buttonStyle;
  const int size = r.y0 - outer.y0;
  for (int i = 0; i < size; ++i) {
    const int x0 = outer.x0 + i, y0 = outer.y0 + i, x1 = outer.x1 - i, y1 = outer.y1 - i;
    t.fill(Rect{x0, y0, x1, y0}, s.bright);
    t.fill(Rect{x0, y0, x0, y1}, s.bright);
    t.fill(Rect{x0, y1, x1, y1}, s.dark);
    t.fill(Rect{x1, y0, x1, y1}, s.dark);
  }
  for (int i = 0; i < size; ++i) {
    const int x0 = outer.x0 + i, y0 = outer.y0 + i, x1 = outer.x1 - i, y1 = outer.y1 - i;
    for (const Point corner : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
      t.fill(Rect{corner.x, corner.y, corner.x, corner.y}, s.cornerColour);
    }
  }
}

// A black outline round the whole image, and round that an inverted bevel:
// dark above and left, bright below and right.
void recess(TerminalState& t, const Rect& outer) {
  frame(t, grown(outer, 1), 0, 0);
  frame(t, grown(outer, 2), t.buttonStyle.dark, t.buttonStyle.bright);
}

// The groove: a dark line at the inset the button's height gives, with a
// bright line one pixel below and right of it as its shadow over it; the
// dark top and left edges are drawn last, a pixel longer, as callers'
// terminals leave them.
void chisel(TerminalState& t, const Rect& r) {
  const int height = r.y1 - r.y0 + 1;
  ChiselInset inset = CHISEL_INSETS[0];
  for (const ChiselInset& row : CHISEL_INSETS) {
    if (height >= row.fromHeight) inset = row;
  }
  const Rect groove{r.x0 + inset.x, r.y0 + inset.y, r.x1 - inset.x - 1, r.y1 - inset.y - 1};
  if (groove.x1 <= groove.x0 || groove.y1 <= groove.y0) return;
  const ButtonStyle& s = t.buttonStyle;
  frame(t, groove, s.dark, s.dark);
  frame(t, Rect{groove.x0 + 1, groove.y0 + 1, groove.x1 + 1, groove.y1 + 1}, s.bright, s.bright);
  t.fill(Rect{groove.x0, groove.y0, groove.x1 + 1, groove.y0}, s.dark);
  t.fill(Rect{groove.x0, groove.y0, groove.x0, groove.y1 + 1}, s.dark);
}

// Where a label `width` pixels wide starts, by the style's orientation:
// centred on the surface r, or beside the whole image `outer`.
Point labelPlace(const TerminalState& t, const Rect& r, const Rect& outer, int width) {
  const ButtonStyle& s = t.buttonStyle;
  const FontMetric m = fontMetric(t.font, t.fontSize);
  // Across, centred between the button's corners as given (one past the
  // surface's right edge); down, the capitals from their top to the
  // baseline (with the adjusting flag, to the lowest descender) centred on
  // the surface's rows, the odd row below.
  const int bottom = (s.flags & button::ADJUST_CENTRING) ? m.drop : m.base;
  Point at{(r.x0 + r.x1 + 2 - width) / 2, (r.y0 + r.y1 - (m.top + bottom)) / 2};
  // Beside the button, callers' terminals leave seven clear pixels to the
  // left and to the right, a row lower than a centred label, seven rows
  // above the baseline, and a row below.
  switch (s.orientation) {
    case 0:
      at.y = outer.y0 - 7 - m.base;
      break;  // above
    case 1:
      at.x = outer.x0 - 8 - width;
      ++at.y;
      break;  // to the left
    case 3:
      at.x = outer.x1 + 8;
      ++at.y;
      break;  // to the right
    case 4:
      at.y = outer.y1 + 2;
      break;  // beneath
    default:
      break;  // centred
  }
  if (s.orientation != 1 && s.orientation != 3) {
    const int indent = (s.flags & button::CHISEL) ? 20 : 10;
    if (s.flags2 & button::LEFT_JUSTIFY) at.x = r.x0 + indent;
    if (s.flags2 & button::RIGHT_JUSTIFY) at.x = r.x1 + 1 - indent - width;
  }
  return at;
}

// The first hotkey character of the label (either case) drawn again in the
// underline colour, and underlined in it, a pixel short of its advance, as
// callers' terminals draw it: two rows below a descender, or, for the 8 x 8
// font, a row below the cell's bottom, for a stroked font three rows below
// its baseline.
void hotkeyMarks(TerminalState& t, const std::string& label, int hotkey, int x, int y) {
  const ButtonStyle& s = t.buttonStyle;
  const bool highlight = (s.flags2 & button::HIGHLIGHT_HOTKEY) != 0;
  const bool underline = (s.flags & button::UNDERLINE_HOTKEY) != 0;
  if (!highlight && !underline) return;
  const auto upper = [](int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  for (std::size_t i = 0; i < label.size(); ++i) {
    const auto c = static_cast<unsigned char>(label[i]);
    if (upper(c) != upper(hotkey)) continue;
    const int left = x + t.textWidth(std::string_view(label).substr(0, i));
    const std::string character(1, static_cast<char>(c));
    if (highlight) drawText(t, left, y, character, s.underlineColour);
    if (underline) {
      const FontMetric m = fontMetric(t.font, t.fontSize);
      const int below = hasDescender(c)         ? m.drop + 3
                        : t.font == BITMAP_FONT ? m.drop + 2
                                                : m.base + 3;
      const Point a = t.absolute(left, y + below);
      t.fill(Rect{a.x, a.y, a.x + t.textWidth(character) - 2, a.y}, s.underlineColour);
    }
    return;
  }
}

void label(TerminalState& t, const Rect& r, const Rect& outer, int hotkey,
           const std::string& text) {
  // The label is placed in screen coordinates; drawText adds the viewport's
  // corner, so it is taken off here.
  const Point at = labelPlace(t, r, outer, t.textWidth(text));
  const int x = at.x - t.viewport.x0;
  const int y = at.y - t.viewport.y0;
  const ButtonStyle& s = t.buttonStyle;
  if (s.flags & button::DROP_SHADOW) drawText(t, x + 1, y + 1, text, s.shadowColour);
  drawText(t, x, y, text, s.labelColour);
  hotkeyMarks(t, text, hotkey, x, y);
}

// The first button's image becomes the clipboard, and the buttons after it
// are clipboard buttons without effects of their own.
void autoStamp(TerminalState& t, const Rect& outer) {
  Primitive p = t.primitive(Primitive::Kind::GetImage);
  p.rect = outer;
  t.draw(std::move(p));
  t.clipboardWidth = outer.x1 - outer.x0 + 1;
  t.clipboardHeight = outer.y1 - outer.y0 + 1;
  t.buttonStyle.flags &= ~(button::ICON | button::PLAIN | button::CHISEL | button::BEVEL |
                           button::AUTO_STAMP | button::SUNKEN);
  t.buttonStyle.flags |= button::CLIPBOARD;
}

// The special effects on and round the base image `surface`, whose whole
// image with its bevel is `outer`, as the style `s` gives them.
void effects(TerminalState& t, const ButtonStyle& s, const Rect& surface, const Rect& outer) {
  if (s.flags & button::BEVEL) bevel(t, surface, outer);
  if (s.flags & button::SUNKEN) {
    frame(t, Rect{surface.x0 + 1, surface.y0 + 1, surface.x1 - 1, surface.y1 - 1}, s.dark,
          s.bright);
  }
  if (s.flags & button::CHISEL) chisel(t, surface);
  if (s.flags & button::AUTO_STAMP) autoStamp(t, outer);
  if (s.flags & button::RECESSED) recess(t, outer);
}

}  // namespace

void setButtonStyle(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  ButtonStyle& s = t.buttonStyle;
  s.width = n[0];
  s.height = n[1];
  s.orientation = n[2];
  s.flags = n[3];
  s.bevel = n[4];
  s.labelColour = n[5] & 15;
  s.shadowColour = n[6] & 15;
  s.bright = n[7] & 15;
  s.dark = n[8] & 15;
  s.surface = n[9] & 15;
  s.group = n[10];
  s.flags2 = n[11];
  s.underlineColour = n[12] & 15;
  s.cornerColour = n[13] & 15;
}

// The original terminal draws a button's surface from x0 to x1 - 1 and
// from y0 to y1 - 1, and its bevel outside that. Flag 1 of the command
// draws the button as already clicked.
void drawButton(TerminalState& t, const RipCommand& c) {
  if (!t.viewportOn) return;
  const std::vector<int>& n = c.numbers;
  Rect r{n[0], n[1], n[2], n[3]};
  const std::vector<std::string> parts = splitAtMarks(c.text);
  const std::string labelText = parts.size() > 1 ? parts[1] : "";
  const std::string command = parts.size() > 2 ? parts[2] : "";
  const ButtonStyle s = t.buttonStyle;
  // A style with a fixed size gives every button that size from its corner.
  if (s.width > 0 && s.height > 0) r = Rect{r.x0, r.y0, r.x0 + s.width, r.y0 + s.height};
  const Point corner = t.absolute(r.x0, r.y0);
  const Point far = t.absolute(r.x1 - 1, r.y1 - 1);
  Rect surface{corner.x, corner.y, std::max(corner.x, far.x), std::max(corner.y, far.y)};

  if (!buttonImage(t, surface, parts[0])) return;
  const Rect outer = (s.flags & button::BEVEL) ? grown(surface, s.bevel) : surface;
  effects(t, s, surface, outer);
  label(t, surface, outer, n[4], labelText);
  if ((n[5] & 1) != 0 && (s.flags & button::INVERTABLE)) {
    // Drawn as clicked: an invertable button's image inverted, all but the
    // recess round it.
    Primitive invert = t.primitive(Primitive::Kind::Fill);
    invert.rect = outer;
    invert.colour = 15;
    invert.exclusiveOr = true;
    t.draw(std::move(invert));
  }
  if (s.flags & button::MOUSE) {
    t.screen.mouseFields.push_back(MouseField{outer, n[4], s.flags, labelText, command});
  }
}

}  // namespace tavrell::view
