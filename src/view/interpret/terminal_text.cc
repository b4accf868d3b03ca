// Text: the text window's plain lines with their ANSI codes, and the
// graphics text of RIP_TEXT, RIP_TEXT_XY and text regions.

#include <algorithm>

#include "base/host_codes.h"
#include "view/interpret/terminal.h"

namespace tavrell::view {
namespace {

// Character cells of the text window's sizes 0 to 4.
struct Cell {
  int width, height;
};
constexpr Cell TEXT_CELLS[5] = {{8, 8}, {7, 8}, {8, 14}, {7, 14}, {16, 14}};

}  // namespace

// ---- The text window ----

void Terminal::setTextWindow(const std::vector<int>& n) {
  const Rect window{n[0], n[1], n[2], n[3]};
  const int size = std::min(n[5], 4);
  // The same window again leaves the cursor where it is.
  if (!(window == textWindow_ && size == textSize_)) cursor_ = {};
  textWindow_ = window;
  textSize_ = size;
  textWrap_ = n[4] == 1;
  textWindowOn_ = !(n[0] == 0 && n[1] == 0 && n[2] == 0 && n[3] == 0);
}

Rect Terminal::textWindowPixels() const {
  const Cell cell = TEXT_CELLS[textSize_];
  return Rect{textWindow_.x0 * cell.width, textWindow_.y0 * cell.height,
              (textWindow_.x1 + 1) * cell.width - 1, (textWindow_.y1 + 1) * cell.height - 1};
}

// A line that is not RIPscrip, written in the text window from the cursor
// on, in its ANSI colours (light grey on the background at first).
void Terminal::rawText(const std::string& line) {
  if (!textWindowOn_) return;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == 0x1B) {
      i = ansiSequence(line, i);
    } else if (c == '\r') {
      cursor_.x = 0;
    } else if (c >= 0x20) {
      textCell(c);
    }
  }
  newLine();
}

// The ANSI sequence at `at`: colours, cursor moves and erasing; returns
// where it ends. Sequences a picture has no use for are passed over.
std::size_t Terminal::ansiSequence(const std::string& line, std::size_t at) {
  if (at + 1 >= line.size() || line[at + 1] != '[') return at;
  std::vector<int> numbers{0};
  std::size_t i = at + 2;
  for (; i < line.size() && !(line[i] >= '@' && line[i] <= '~'); ++i) {
    if (line[i] == ';') {
      numbers.push_back(0);
    } else if (line[i] >= '0' && line[i] <= '9') {
      numbers.back() = std::min(numbers.back() * 10 + (line[i] - '0'), 9999);
    }
  }
  if (i >= line.size()) return i;
  const int first = numbers[0];
  const int count = std::max(first, 1);
  const Rect window = textWindowPixels();
  switch (line[i]) {
    case 'm':
      for (const int n : numbers) {
        const auto pc = [](int ansi) { return PC_TO_ANSI_COLOUR[static_cast<std::size_t>(ansi)]; };
        if (n == 0) textColour_ = 7, textBackground_ = 0;
        if (n == 1) textColour_ |= 8;
        if (n >= 30 && n <= 37) textColour_ = (textColour_ & 8) | pc(n - 30);
        if (n >= 40 && n <= 47) textBackground_ = pc(n - 40);
      }
      break;
    case 'H':
    case 'f':
      cursor_ = {std::max(numbers.size() > 1 ? numbers[1] : 1, 1) - 1, std::max(first, 1) - 1};
      break;
    case 'A':
      cursor_.y = std::max(0, cursor_.y - count);
      break;
    case 'B':
      cursor_.y += count;
      break;
    case 'C':
      cursor_.x += count;
      break;
    case 'D':
      cursor_.x = std::max(0, cursor_.x - count);
      break;
    case 'J':
      if (first == 2) {
        fill(window, textBackground_);
        cursor_ = {};
      }
      break;
    case 'K': {
      const Cell cell = TEXT_CELLS[textSize_];
      const int y = window.y0 + cursor_.y * cell.height;
      fill(Rect{window.x0 + cursor_.x * cell.width, y, window.x1, y + cell.height - 1},
           textBackground_);
      break;
    }
    default:
      break;
  }
  return i;
}

// One character at the cursor, which moves on; past the right margin the
// text wraps or is cut off, as the window's wrap says.
void Terminal::textCell(unsigned char c) {
  const Cell cell = TEXT_CELLS[textSize_];
  const int columns = textWindow_.x1 - textWindow_.x0 + 1;
  if (cursor_.x >= columns) {
    if (!textWrap_) return;
    newLine();
  }
  const Rect window = textWindowPixels();
  const int x = window.x0 + cursor_.x * cell.width;
  const int y = window.y0 + cursor_.y * cell.height;
  Primitive background = primitive(Primitive::Kind::Fill);
  background.rect = Rect{x, y, x + cell.width - 1, y + cell.height - 1};
  background.colour = textBackground_;
  background.exclusiveOr = false;
  background.clip = window;
  screen_.primitives.push_back(background);
  Primitive glyph = primitive(Primitive::Kind::Text);
  glyph.rect = Rect{x, y, x + 7, y + 7};
  glyph.colour = textColour_;
  glyph.font = BITMAP_FONT;
  glyph.size = 1;
  glyph.vertical = false;
  glyph.exclusiveOr = false;
  glyph.text = std::string(1, static_cast<char>(c));
  glyph.clip = background.rect;
  screen_.primitives.push_back(std::move(glyph));
  ++cursor_.x;
}

// The cursor to the start of the next line; below the last one, a window
// that wraps scrolls up a line, one that does not stays on its last line.
void Terminal::newLine() {
  const int rows = textWindow_.y1 - textWindow_.y0 + 1;
  cursor_ = {0, cursor_.y + 1};
  if (cursor_.y < rows) return;
  cursor_.y = std::max(rows - 1, 0);
  if (!textWrap_) return;
  const Cell cell = TEXT_CELLS[textSize_];
  const Rect window = textWindowPixels();
  if (window.y1 - window.y0 + 1 > cell.height) {
    Primitive scroll = primitive(Primitive::Kind::CopyRegion);
    scroll.rect = Rect{window.x0, window.y0 + cell.height, window.x1, window.y1};
    scroll.points = {Point{window.x0, window.y0}};
    scroll.clip = FULL_SCREEN;
    screen_.primitives.push_back(std::move(scroll));
  }
  fill(Rect{window.x0, window.y1 - cell.height + 1, window.x1, window.y1}, textBackground_);
}

void Terminal::eraseToEndOfLine() {
  if (!textWindowOn_) return;
  const Cell cell = TEXT_CELLS[textSize_];
  const Rect window = textWindowPixels();
  const int y = window.y0 + cursor_.y * cell.height;
  fill(Rect{window.x0 + cursor_.x * cell.width, y, window.x1, y + cell.height - 1}, 0);
}

// ---- Graphics text ----

int Terminal::textWidth(int font, int size, std::string_view text) const {
  // No line is wider than a few screens; longer texts are cut off there.
  text = text.substr(0, 4 * SCREEN_WIDTH);
  if (font == BITMAP_FONT) return 8 * size * static_cast<int>(text.size());
  if (strokedWidth_) return strokedWidth_(font, size, text);
  return (fontMetric(font, size).drop + 1) * static_cast<int>(text.size());
}

int Terminal::textWidth(std::string_view text) const { return textWidth(font_, fontSize_, text); }

// The cell `text` takes at (x, y): as wide as its advance, as tall as the
// font's drop; a vertical text stands upwards from (x, y).
Rect Terminal::textBox(int x, int y, std::string_view text) const {
  const int width = std::max(1, textWidth(text));
  const int height = fontMetric(font_, fontSize_).drop + 1;
  if (vertical_) return Rect{x, y - width + 1, x + height - 1, y};
  return Rect{x, y, x + width - 1, y + height - 1};
}

// `text` with its cell's corner at (x, y) in the viewport.
void Terminal::text(int x, int y, const std::string& text, int colour) {
  if (!viewportOn_) return;
  const Point at = absolute(x, y);
  Primitive p = primitive(Primitive::Kind::Text);
  p.rect = textBox(at.x, at.y, text);
  p.colour = colour;
  p.font = font_;
  p.size = fontSize_;
  p.vertical = vertical_;
  p.text = text;
  screen_.primitives.push_back(std::move(p));
}

// Text at the drawing position, which then moves past it.
void Terminal::textAtPosition(const std::string& string) {
  text(position_.x, position_.y, string, colour_);
  const int width = textWidth(string);
  if (vertical_) {
    position_.y -= width;
  } else {
    position_.x += width;
  }
}

// One line of a text region, left-justified, or spread to both margins; a
// line that would reach below the region is dropped.
void Terminal::regionText(bool justify, const std::string& line) {
  const int height = fontMetric(font_, fontSize_).drop + 1;
  const int row = regionRow_;
  regionRow_ += height;
  if (row + height - 1 > region_.y1) return;
  const bool wasVertical = vertical_;
  vertical_ = false;  // a region's text is always horizontal
  std::vector<std::string> words;
  for (std::size_t start = 0; start <= line.size();) {
    const std::size_t space = line.find(' ', start);
    const std::size_t end = space == std::string::npos ? line.size() : space;
    if (end > start) words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  if (!justify || words.size() < 2) {
    text(region_.x0, row, line, colour_);
  } else {
    int inked = 0;
    for (const std::string& word : words) inked += textWidth(word);
    const int gaps = static_cast<int>(words.size()) - 1;
    const int spare = std::max(0, region_.x1 - region_.x0 + 1 - inked);
    int x = region_.x0;
    for (int i = 0; i <= gaps; ++i) {
      text(x, row, words[static_cast<std::size_t>(i)], colour_);
      x += textWidth(words[static_cast<std::size_t>(i)]) + spare / gaps + (i < spare % gaps);
    }
  }
  vertical_ = wasVertical;
}

}  // namespace tavrell::view
