// Buttons: their base image, the special effects round it, and the label.

#include <algorithm>

#include "view/interpret/terminal.h"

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

}  // namespace

void Terminal::setButtonStyle(const std::vector<int>& n) {
  ButtonStyle& s = style_;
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

// The button's base image at r's corner: the clipboard, an icon or the
// plain surface. An image sets the button's size. False when there is
// nothing to draw the button with.
bool Terminal::buttonImage(Rect& r, const std::string& iconName) {
  const auto sized = [&](int width, int height) {
    r = Rect{r.x0, r.y0, r.x0 + width - 1, r.y0 + height - 1};
  };
  if (style_.flags & button::CLIPBOARD) {
    if (clipboardWidth_ == 0) return false;  // no clipboard: the button is ignored
    sized(clipboardWidth_, clipboardHeight_);
    Primitive p = primitive(Primitive::Kind::PutImage);
    p.points = {Point{r.x0, r.y0}};
    screen_.primitives.push_back(std::move(p));
    return true;
  }
  if (style_.flags & button::ICON) {
    const std::string name = iconName.empty() ? "(no name)" : iconName;
    if (const RipIcon* image = icon(name)) {
      sized(image->width, image->height);
      Primitive p = primitive(Primitive::Kind::Image);
      p.points = {Point{r.x0, r.y0}};
      p.image = *image;
      screen_.primitives.push_back(std::move(p));
    }
    return true;
  }
  fill(r, style_.surface);
  return true;
}

// The bevel stands outside the base image: bright above and to the left,
// dark below and to the right, the corners between them in the corner
// colour.
void Terminal::bevel(const Rect& r, const Rect& outer) {
  const ButtonStyle& s = style_;
  fill(Rect{outer.x0, outer.y0, outer.x1, r.y0 - 1}, s.bright);
  fill(Rect{outer.x0, r.y0, r.x0 - 1, r.y1}, s.bright);
  fill(Rect{outer.x0, r.y1 + 1, outer.x1, outer.y1}, s.dark);
  fill(Rect{r.x1 + 1, r.y0, outer.x1, r.y1}, s.dark);
  fill(Rect{r.x1 + 1, outer.y0, outer.x1, r.y0 - 1}, s.cornerColour);
  fill(Rect{outer.x0, r.y1 + 1, r.x0 - 1, outer.y1}, s.cornerColour);
}

// A black outline round the whole image, and round that an inverted bevel:
// dark above and left, bright below and right.
void Terminal::recess(const Rect& outer) {
  frame(grown(outer, 1), 0, 0);
  frame(grown(outer, 2), style_.dark, style_.bright);
}

// The groove: a dark line at the inset the button's height gives, with a
// bright line one pixel below and right of it as its shadow, the dark drawn
// last where the two meet.
void Terminal::chisel(const Rect& r) {
  const int height = r.y1 - r.y0 + 1;
  ChiselInset inset = CHISEL_INSETS[0];
  for (const ChiselInset& row : CHISEL_INSETS) {
    if (height >= row.fromHeight) inset = row;
  }
  const Rect groove{r.x0 + inset.x, r.y0 + inset.y, r.x1 - inset.x - 1, r.y1 - inset.y - 1};
  if (groove.x1 <= groove.x0 || groove.y1 <= groove.y0) return;
  frame(Rect{groove.x0 + 1, groove.y0 + 1, groove.x1 + 1, groove.y1 + 1}, style_.bright,
        style_.bright);
  frame(groove, style_.dark, style_.dark);
}

// Where a label `width` pixels wide starts, by the style's orientation:
// centred on the surface r, or beside the whole image `outer`.
Point Terminal::labelPlace(const Rect& r, const Rect& outer, int width) const {
  const ButtonStyle& s = style_;
  const FontMetric m = fontMetric(font_, fontSize_);
  const int height = m.drop + 1;
  // Centred between the button's corners as given (one past the surface's
  // right and bottom edges), on the capitals from their top to the
  // baseline; with the adjusting flag, to the lowest descender.
  const int bottom = (s.flags & button::ADJUST_CENTRING) ? m.drop : m.base;
  Point at{(r.x0 + r.x1 + 2 - width) / 2, (r.y0 + r.y1 + 1 - (m.top + bottom)) / 2};
  switch (s.orientation) {
    case 0:
      at.y = outer.y0 - height - 1;
      break;  // above
    case 1:
      at.x = outer.x0 - width - 1;
      break;  // to the left
    case 3:
      at.x = outer.x1 + 2;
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

void Terminal::label(const Rect& r, const Rect& outer, int hotkey, const std::string& label) {
  // The label is placed in screen coordinates; text() adds the viewport's
  // corner, so it is taken off here.
  const Point at = labelPlace(r, outer, textWidth(label));
  const int x = at.x - viewport_.x0;
  const int y = at.y - viewport_.y0;
  if (style_.flags & button::DROP_SHADOW) text(x + 1, y + 1, label, style_.shadowColour);
  text(x, y, label, style_.labelColour);
  hotkeyMarks(label, hotkey, x, y);
}

// A button: its corners r as the command gives them, in the viewport;
// `selected` when it is to be drawn as already clicked. The original
// terminal draws a button's surface from x0 to x1 - 1 and from y0 to
// y1 - 1, and its bevel outside that.
void Terminal::buttonAt(Rect r, int hotkey, bool selected, const std::string& parameter) {
  if (!viewportOn_) return;
  const std::vector<std::string> parts = splitAtMarks(parameter);
  const std::string iconName = parts[0];
  const std::string labelText = parts.size() > 1 ? parts[1] : "";
  const std::string command = parts.size() > 2 ? parts[2] : "";
  const ButtonStyle s = style_;
  // A style with a fixed size gives every button that size from its corner.
  if (s.width > 0 && s.height > 0) r = Rect{r.x0, r.y0, r.x0 + s.width, r.y0 + s.height};
  const Point corner = absolute(r.x0, r.y0);
  const Point far = absolute(r.x1 - 1, r.y1 - 1);
  Rect surface{corner.x, corner.y, std::max(corner.x, far.x), std::max(corner.y, far.y)};

  if (!buttonImage(surface, iconName)) return;
  const Rect outer = (s.flags & button::BEVEL) ? grown(surface, s.bevel) : surface;
  if (s.flags & button::BEVEL) bevel(surface, outer);
  if (s.flags & button::SUNKEN) {
    frame(Rect{surface.x0 + 1, surface.y0 + 1, surface.x1 - 1, surface.y1 - 1}, s.dark, s.bright);
  }
  if (s.flags & button::CHISEL) chisel(surface);
  if (s.flags & button::AUTO_STAMP) {
    // The first button's image becomes the clipboard, and the buttons after
    // it are clipboard buttons without effects of their own.
    Primitive p = primitive(Primitive::Kind::GetImage);
    p.rect = outer;
    screen_.primitives.push_back(std::move(p));
    clipboardWidth_ = outer.x1 - outer.x0 + 1;
    clipboardHeight_ = outer.y1 - outer.y0 + 1;
    style_.flags &= ~(button::ICON | button::PLAIN | button::CHISEL | button::BEVEL |
                      button::AUTO_STAMP | button::SUNKEN);
    style_.flags |= button::CLIPBOARD;
  }
  if (s.flags & button::RECESSED) recess(outer);
  label(surface, outer, hotkey, labelText);
  if (selected && (s.flags & button::INVERTABLE)) {
    // Drawn as clicked: an invertable button's image inverted, all but the
    // recess round it.
    Primitive invert = primitive(Primitive::Kind::Fill);
    invert.rect = outer;
    invert.colour = 15;
    invert.exclusiveOr = true;
    screen_.primitives.push_back(std::move(invert));
  }

  if (s.flags & button::MOUSE) {
    screen_.mouseFields.push_back(MouseField{outer, hotkey, s.flags, labelText, command});
  }
}

// The first hotkey character of the label (either case) drawn again in the
// underline colour, and underlined in it: below the baseline, or below the
// descender for a character that has one.
void Terminal::hotkeyMarks(const std::string& label, int hotkey, int x, int y) {
  const bool highlight = (style_.flags2 & button::HIGHLIGHT_HOTKEY) != 0;
  const bool underline = (style_.flags & button::UNDERLINE_HOTKEY) != 0;
  if (!highlight && !underline) return;
  const auto upper = [](int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  for (std::size_t i = 0; i < label.size(); ++i) {
    const auto c = static_cast<unsigned char>(label[i]);
    if (upper(c) != upper(hotkey)) continue;
    const int left = x + textWidth(std::string_view(label).substr(0, i));
    const std::string character(1, static_cast<char>(c));
    if (highlight) text(left, y, character, style_.underlineColour);
    if (underline) {
      const FontMetric m = fontMetric(font_, fontSize_);
      const int row = y + (hasDescender(c) ? m.drop : m.base) + 1;
      const Point a = absolute(left, row);
      fill(Rect{a.x, a.y, a.x + textWidth(character) - 1, a.y}, style_.underlineColour);
    }
    return;
  }
}

// Top and left edges in `first`, bottom and right in `second`.
void Terminal::frame(const Rect& r, int first, int second) {
  fill(Rect{r.x0, r.y0, r.x1, r.y0}, first);
  fill(Rect{r.x0, r.y0, r.x0, r.y1}, first);
  fill(Rect{r.x0, r.y1, r.x1, r.y1}, second);
  fill(Rect{r.x1, r.y0, r.x1, r.y1}, second);
}

}  // namespace tavrell::view
