#include "view/interpret/rip_interpreter.h"

#include <algorithm>
#include <array>

#include "view/interpret/button_placement.h"
#include "view/interpret/drawing_commands.h"
#include "view/interpret/text_placement.h"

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

// ---- Windows, colours and styles ----

void setViewport(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  t.viewportOn = !(n[0] == 0 && n[1] == 0 && n[2] == 0 && n[3] == 0);
  t.viewport =
      Rect{n[0], n[1], std::min(n[2], SCREEN_WIDTH - 1), std::min(n[3], SCREEN_HEIGHT - 1)};
}

void resetWindows(TerminalState& t, const RipCommand&) {
  t.viewport = FULL_SCREEN;
  t.viewportOn = true;
  t.textWindow = Rect{0, 0, 79, 42};
  t.textSize = 0;
  t.textWindowOn = true;
  t.cursor = {};
  t.screen.mouseFields.clear();
  t.screen.palette = DEFAULT_PALETTE;
  t.clipboardWidth = t.clipboardHeight = 0;
  t.fill(FULL_SCREEN, 0);
}

void setColour(TerminalState& t, const RipCommand& c) { t.colour = c.numbers[0] & 15; }

void setPalette(TerminalState& t, const RipCommand& c) {
  for (std::size_t i = 0; i < 16; ++i) t.screen.palette[i] = c.numbers[i] & 63;
}

void setOnePalette(TerminalState& t, const RipCommand& c) {
  t.screen.palette[static_cast<std::size_t>(c.numbers[0] & 15)] = c.numbers[1] & 63;
}

void setWriteMode(TerminalState& t, const RipCommand& c) { t.exclusiveOr = c.numbers[0] == 1; }

void move(TerminalState& t, const RipCommand& c) { t.position = {c.numbers[0], c.numbers[1]}; }

void setLineStyle(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  t.linePattern = n[0] < 4 ? LINE_PATTERNS[n[0]] : static_cast<std::uint16_t>(n[1]);
  t.thickness = n[2] >= 3 ? 3 : 1;
}

// As the BGI's fill style: pattern 12 is the user pattern of the last
// RIP_FILL_PATTERN, and a pattern past it changes neither pattern nor
// colour.
void setFillStyle(TerminalState& t, const RipCommand& c) {
  const int pattern = c.numbers[0];
  if (pattern > 12) return;
  t.fillPattern = pattern == 12 ? t.userPattern : FILL_PATTERNS[pattern];
  t.fillColour = c.numbers[1] & 15;
}

void setFillPattern(TerminalState& t, const RipCommand& c) {
  for (std::size_t i = 0; i < 8; ++i) t.userPattern[i] = static_cast<std::uint8_t>(c.numbers[i]);
  t.fillPattern = t.userPattern;
  t.fillColour = c.numbers[8] & 15;
}

void noMore(TerminalState& t, const RipCommand&) { t.ended = true; }

// ---- Mouse fields ----

void mouseField(TerminalState& t, const RipCommand& c) {
  const std::vector<int>& n = c.numbers;
  const Point a = t.absolute(n[1], n[2]);
  const Point b = t.absolute(n[3], n[4]);
  t.screen.mouseFields.push_back(MouseField{Rect{a.x, a.y, b.x, b.y}, 0, 0, "", c.text});
}

void killMouseFields(TerminalState& t, const RipCommand&) { t.screen.mouseFields.clear(); }

// ---- What a picture cannot show ----

// Nothing to draw: a query, a text variable, a file transfer or an icon
// written to the caller's disk changes nothing on the screen, so a picture
// without it is whole.
void ignoreCommand(TerminalState&, const RipCommand&) {}

// Not drawn, and named once with the reason its shape gives: what it would
// draw lies on the caller's disk.
void nameSkippedCommand(TerminalState& t, const RipCommand& c) {
  const RipCommandShape* shape = ripCommandShape(c.name);
  std::string what = "|";
  what += printableName(c.name) + ": " + std::string(shape->skipped);
  t.skip(what);
}

// ---- The dispatch ----

using Handler = void (*)(TerminalState&, const RipCommand&);

struct Entry {
  RipOp op;
  Handler handler;
};

// Every command's handler, in the order of RipOp.
constexpr Entry HANDLERS[] = {
    {RipOp::TEXT_WINDOW, setTextWindow},
    {RipOp::VIEWPORT, setViewport},
    {RipOp::RESET_WINDOWS, resetWindows},
    {RipOp::ERASE_WINDOW, eraseTextWindow},
    {RipOp::ERASE_VIEW, eraseView},
    {RipOp::GOTOXY, gotoXY},
    {RipOp::HOME, home},
    {RipOp::ERASE_EOL, eraseToEndOfLine},
    {RipOp::COLOR, setColour},
    {RipOp::SET_PALETTE, setPalette},
    {RipOp::ONE_PALETTE, setOnePalette},
    {RipOp::WRITE_MODE, setWriteMode},
    {RipOp::MOVE, move},
    {RipOp::TEXT, textAtPosition},
    {RipOp::TEXT_XY, textAtPoint},
    {RipOp::FONT_STYLE, setFontStyle},
    {RipOp::PIXEL, drawPixel},
    {RipOp::LINE, drawLine},
    {RipOp::RECTANGLE, drawRectangle},
    {RipOp::BAR, drawBar},
    {RipOp::CIRCLE, drawCircle},
    {RipOp::OVAL, drawOval},
    {RipOp::FILLED_OVAL, drawFilledOval},
    {RipOp::ARC, drawArc},
    {RipOp::OVAL_ARC, drawOval},
    {RipOp::PIE_SLICE, drawPieSlice},
    {RipOp::OVAL_PIE_SLICE, drawOvalPieSlice},
    {RipOp::BEZIER, drawBezier},
    {RipOp::POLYGON, drawPolygon},
    {RipOp::FILL_POLYGON, drawFilledPolygon},
    {RipOp::POLYLINE, drawPolyline},
    {RipOp::FILL, floodFill},
    {RipOp::LINE_STYLE, setLineStyle},
    {RipOp::FILL_STYLE, setFillStyle},
    {RipOp::FILL_PATTERN, setFillPattern},
    {RipOp::NO_MORE, noMore},
    {RipOp::MOUSE, mouseField},
    {RipOp::KILL_MOUSE_FIELDS, killMouseFields},
    {RipOp::BEGIN_TEXT, beginTextRegion},
    {RipOp::REGION_TEXT, regionText},
    {RipOp::END_TEXT, endTextRegion},
    {RipOp::GET_IMAGE, getImage},
    {RipOp::PUT_IMAGE, putImage},
    {RipOp::WRITE_ICON, ignoreCommand},
    {RipOp::LOAD_ICON, loadIcon},
    {RipOp::BUTTON_STYLE, setButtonStyle},
    {RipOp::BUTTON, drawButton},
    {RipOp::DEFINE, ignoreCommand},
    {RipOp::QUERY, ignoreCommand},
    {RipOp::COPY_REGION, copyRegion},
    {RipOp::READ_SCENE, nameSkippedCommand},
    {RipOp::FILE_QUERY, ignoreCommand},
    {RipOp::ENTER_BLOCK_MODE, ignoreCommand},
    {RipOp::RAW_TEXT, rawText},
};

// A new command fails the build here until it has its handler.
constexpr bool inOrderOfRipOp() {
  for (std::size_t i = 0; i < std::size(HANDLERS); ++i) {
    if (static_cast<std::size_t>(HANDLERS[i].op) != i) return false;
  }
  return std::size(HANDLERS) == static_cast<std::size_t>(RipOp::RAW_TEXT) + 1;
}
static_assert(inOrderOfRipOp(), "HANDLERS lists every RipOp once, in the enum's order");

}  // namespace

RipInterpreter::RipInterpreter(TextWidth strokedWidth, IconSource icons)
    : state_(std::move(strokedWidth), std::move(icons)) {}

void RipInterpreter::run(const RipCommand& c) {
  HANDLERS[static_cast<std::size_t>(c.op)].handler(state_, c);
}

}  // namespace tavrell::view
