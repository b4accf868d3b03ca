#include "view/interpret/text_placement.h"

#include <algorithm>
#include <vector>

#include "base/host_codes.h"

namespace tavrell::view {
namespace {

// The cursor to the start of the next line; below the last one, a window
// that wraps scrolls up a line, one that does not stays on its last line.
void newLine(TerminalState& t) {
  const int rows = t.textWindow.y1 - t.textWindow.y0 + 1;
  t.cursor = {0, t.cursor.y + 1};
  if (t.cursor.y < rows) return;
  t.cursor.y = std::max(rows - 1, 0);
  if (!t.textWrap) return;
  const TextCell cell = textCell(t.textSize);
  const Rect window = t.textWindowPixels();
  if (window.y1 - window.y0 + 1 > cell.height) {
    Primitive scroll = t.primitive(Primitive::Kind::CopyRegion);
    scroll.rect = Rect{window.x0, window.y0 + cell.height, window.x1, window.y1};
    scroll.points = {Point{window.x0, window.y0}};
    scroll.clip = FULL_SCREEN;
    t.draw(std::move(scroll));
  }
  t.fill(Rect{window.x0, window.y1 - cell.height + 1, window.x1, window.y1}, t.textBackground);
}

// From the cursor to the window's right edge, in `background`.
void eraseLine(TerminalState& t, int background) {
  const TextCell cell = textCell(t.textSize);
  const Rect window = t.textWindowPixels();
  const int y = window.y0 + t.cursor.y * cell.height;
  t.fill(Rect{window.x0 + t.cursor.x * cell.width, y, window.x1, y + cell.height - 1}, background);
}

// The colours of an ANSI "m" sequence.
void setAnsiColours(TerminalState& t, const std::vector<int>& numbers) {
  const auto pc = [](int ansi) { return PC_TO_ANSI_COLOUR[static_cast<std::size_t>(ansi)]; };
  for (const int n : numbers) {
    if (n == 0) t.textColour = 7, t.textBackground = 0;
    if (n == 1) t.textColour |= 8;
    if (n >= 30 && n <= 37) t.textColour = (t.textColour & 8) | pc(n - 30);
    if (n >= 40 && n <= 47) t.textBackground = pc(n - 40);
  }
}

// What the ANSI sequence ending in `final` with `numbers` does.
void ansiCommand(TerminalState& t, char final, const std::vector<int>& numbers) {
  const int first = numbers[0];
  const int count = std::max(first, 1);
  switch (final) {
    case 'm':
      return setAnsiColours(t, numbers);
    case 'H':
    case 'f':
      t.cursor = {std::max(numbers.size() > 1 ? numbers[1] : 1, 1) - 1, std::max(first, 1) - 1};
      return;
    case 'A':
      t.cursor.y = std::max(0, t.cursor.y - count);
      return;
    case 'B':
      t.cursor.y += count;
      return;
    case 'C':
      t.cursor.x += count;
      return;
    case 'D':
      t.cursor.x = std::max(0, t.cursor.x - count);
      return;
    case 'J':
      if (first != 2) return;
      t.fill(t.textWindowPixels(), t.textBackground);
      t.cursor = {};
      return;
    case 'K':
      return eraseLine(t, t.textBackground);
    default:
      return;  // a sequence a picture has no use for is passed over
  }
}

// The ANSI sequence at `at`; returns where it ends.
std::size_t ansiSequence(TerminalState& t, const std::string& line, std::size_t at) {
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
  if (i < line.size()) ansiCommand(t, line[i], numbers);
  return i;
}

// One character at the cursor, which moves on; past the right margin the
// text wraps or is cut off, as the window's wrap says.
void writeCell(TerminalState& t, unsigned char c) {
  const TextCell cell = textCell(t.textSize);
  const int columns = t.textWindow.x1 - t.textWindow.x0 + 1;
  if (t.cursor.x >= columns) {
    if (!t.textWrap) return;
    newLine(t);
  }
  const Rect window = t.textWindowPixels();
  const int x = window.x0 + t.cursor.x * cell.width;
  const int y = window.y0 + t.cursor.y * cell.height;
  Primitive background = t.primitive(Primitive::Kind::Fill);
  background.rect = Rect{x, y, x + cell.width - 1, y + cell.height - 1};
  background.colour = t.textBackground;
  background.exclusiveOr = false;
  background.clip = window;
  t.draw(background);
  Primitive glyph = t.primitive(Primitive::Kind::Text);
  glyph.rect = Rect{x, y, x + 7, y + 7};
  glyph.colour = t.textColour;
  glyph.font = BITMAP_FONT;
  glyph.size = 1;
  glyph.vertical = false;
  glyph.exclusiveOr = false;
  glyph.text = std::string(1, static_cast<char>(c));
  glyph.clip = background.rect;
  t.draw(std::move(glyph));
  ++t.cursor.x;
}

// The cell `text` takes at (x, y): as wide as its advance, as tall as the
// font's drop. A vertical text reads upwards and ends at (x, y), as callers'
// terminals draw it: a stroked one just below the point, its cell's top at
// x; an 8 x 8 one from the point's row down, its cell left of x.
Rect textBox(const TerminalState& t, int x, int y, std::string_view text) {
  const int width = std::max(1, t.textWidth(text));
  const int height = fontMetric(t.font, t.fontSize).drop + 1;
  if (t.vertical && t.font == BITMAP_FONT) return Rect{x - height, y, x - 1, y + width - 1};
  if (t.vertical) return Rect{x, y + 1, x + height - 1, y + width};
  return Rect{x, y, x + width - 1, y + height - 1};
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  for (std::size_t start = 0; start <= line.size();) {
    const std::size_t space = line.find(' ', start);
    const std::size_t end = space == std::string::npos ? line.size() : space;
    if (end > start) words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// A region's line spread to both margins: the spare pixels shared among
// the gaps between its words, the first gaps one wider.
void justifiedLine(TerminalState& t, int row, const std::vector<std::string>& words) {
  int inked = 0;
  for (const std::string& word : words) inked += t.textWidth(word);
  const int gaps = static_cast<int>(words.size()) - 1;
  const int spare = std::max(0, t.region.x1 - t.region.x0 + 1 - inked);
  int x = t.region.x0;
  for (int i = 0; i <= gaps; ++i) {
    drawText(t, x, row, words[static_cast<std::size_t>(i)], t.colour);
    x += t.textWidth(words[static_cast<std::size_t>(i)]) + spare / gaps + (i < spare % gaps);
  }
}

}  // namespace

// ---- The text window ----

void setTextWindow(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  const Rect window{n[0], n[1], n[2], n[3]};
  const int size = std::min(n[5], 4);
  // The same window again leaves the cursor where it is.
  if (!(window == t.textWindow && size == t.textSize)) t.cursor = {};
  t.textWindow = window;
  t.textSize = size;
  t.textWrap = n[4] == 1;
  t.textWindowOn = !(n[0] == 0 && n[1] == 0 && n[2] == 0 && n[3] == 0);
}

void eraseTextWindow(TerminalState& t, const RipCommand&) {
  if (t.textWindowOn) t.fill(t.textWindowPixels(), 0);
  t.cursor = {};
}

void gotoXY(TerminalState& t, const RipCommand& c) { t.cursor = {c.numbers[0], c.numbers[1]}; }

void home(TerminalState& t, const RipCommand&) { t.cursor = {}; }

void eraseToEndOfLine(TerminalState& t, const RipCommand&) {
  if (t.textWindowOn) eraseLine(t, 0);
}

void rawText(TerminalState& t, const RipCommand& c) {
  if (!t.textWindowOn) return;
  const std::string& line = c.text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto character = static_cast<unsigned char>(line[i]);
    if (character == 0x1B) {
      i = ansiSequence(t, line, i);
    } else if (character == '\r') {
      t.cursor.x = 0;
    } else if (character >= 0x20) {
      writeCell(t, character);
    }
  }
  newLine(t);
}

// ---- Graphics text ----

void setFontStyle(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  t.font = n[0] <= LAST_FONT ? n[0] : BITMAP_FONT;  // an unknown font: the default one
  t.vertical = n[1] == 1;
  t.fontSize = std::clamp(n[2], 1, LARGEST_FONT_SIZE);
}

void drawText(TerminalState& t, int x, int y, const std::string& text, int colour) {
  if (!t.viewportOn) return;
  const Point at = t.absolute(x, y);
  Primitive p = t.primitive(Primitive::Kind::Text);
  p.rect = textBox(t, at.x, at.y, text);
  p.colour = colour;
  p.font = t.font;
  p.size = t.fontSize;
  p.vertical = t.vertical;
  p.text = text;
  t.draw(std::move(p));
}

// Text at the drawing position, which then moves past it.
void textAtPosition(TerminalState& t, const RipCommand& c) {
  drawText(t, t.position.x, t.position.y, c.text, t.colour);
  const int width = t.textWidth(c.text);
  if (t.vertical) {
    t.position.y -= width;
  } else {
    t.position.x += width;
  }
}

void textAtPoint(TerminalState& t, const RipCommand& c) {
  t.position = {c.numbers[0], c.numbers[1]};
  textAtPosition(t, c);
}

void beginTextRegion(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  t.region = Rect{n[0], n[1], n[2], n[3]};
  t.regionRow = n[1];
  t.inRegion = true;
}

// One line of a text region, left-justified, or spread to both margins; a
// line that would reach below the region is dropped.
void regionText(TerminalState& t, const RipCommand& c) {
  if (!t.inRegion) return;
  const int height = fontMetric(t.font, t.fontSize).drop + 1;
  const int row = t.regionRow;
  t.regionRow += height;
  if (row + height - 1 > t.region.y1) return;
  const bool wasVertical = t.vertical;
  t.vertical = false;  // a region's text is always horizontal
  const std::vector<std::string> words = wordsOf(c.text);
  if (c.numbers[0] != 1 || words.size() < 2) {
    drawText(t, t.region.x0, row, c.text, t.colour);
  } else {
    justifiedLine(t, row, words);
  }
  t.vertical = wasVertical;
}

void endTextRegion(TerminalState& t, const RipCommand&) { t.inRegion = false; }

}  // namespace tavrell::view
