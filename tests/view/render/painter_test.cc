/*
 * Runs short RIPscrip scripts through the interpreter and the painter and checks the colours left
 * on the canvas. The Paint fixture holds the fonts: interpretRip asks the stroked ones how wide a
 * text is and builds a display list, and paintRip draws that list with the same fonts. Two tables
 * of scripts drive the first tests, one checked by single pixels and colour counts, the other by
 * small pictures written as text. The remaining tests measure stroked fonts, comparing their ink
 * with the cell in the display list and their advances with expected widths.
 */
#include "view/render/painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/interpret/rip_screen.h"
#include "view/mega_num.h"
#include "view/render/bitmap_font.h"
#include "view/render/stroked_font.h"

namespace tavrell::view {
namespace {

// Two small icons for the scripts that load them: a 2 x 2 one of colours
// 1, 2, 3, 4 and a 3 x 1 one in colour 9.
const RipIcon* testIcon(const std::string& name) {
  // Both icons are static, so the pointers returned stay valid after the call, while the screen is
  // interpreted and painted. The colours run row by row: SQUARE has 1 and 2 on top, 3 and 4 below.
  static const RipIcon SQUARE{2, 2, {1, 2, 3, 4}};
  static const RipIcon STRIP{3, 1, {9, 9, 9}};
  // A name has to match exactly as the script writes it, with its case and extension; any other
  // name gives null.
  if (name == "SQUARE") return &SQUARE;
  if (name == "strip.icn") return &STRIP;
  return nullptr;
}

// GoogleTest builds a new fixture for each test, so the fonts are loaded anew every time and no
// test sees what another did to them. Both font locations are macros that the build has to define.
class Paint : public ::testing::Test {
 protected:
  // Interprets a script and paints it on a canvas of its own, so no case sees the pixels of
  // another. Widths must come from the same stroked fonts that the painter draws with; otherwise
  // centred labels, text that goes on from an earlier one and the cells in the display list would
  // not agree with the ink.
  Canvas paint(const std::string& script) {
    const RipScreen screen = interpretRip(
        script, [&](int f, int s, std::string_view t) { return strokedFonts_.width(f, s, t); },
        testIcon);
    return paintRip(screen, font_, strokedFonts_);
  }

  // Looks at the whole screen rather than the area of the shape, so a pixel that strays anywhere
  // in the counted colour changes the result. Each comparison adds 0 or 1.
  static int count(const Canvas& canvas, int colour) {
    int n = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
      for (int x = 0; x < SCREEN_WIDTH; ++x) n += canvas.at(x, y) == colour;
    }
    return n;
  }

  BitmapFont font_ = BitmapFont::load(TAVRELL_VIEW_BITMAP_FONT);
  StrokedFonts strokedFonts_{TAVRELL_VIEW_HERSHEY_DIR};
};

// One screen position and the colour it must have. Colour 0 is the background, so a probe for 0
// just beside a shape shows where the shape ends.
struct Probe {
  int x, y, colour;
};

// One script with the pixels to look at and, where given, a count. Probes show where a shape lies,
// and the count shows that nothing more and nothing less took its colour. A case with no probes
// rests on the count alone, as the arc with equal angles does when it must leave no pixel in
// colour 15.
struct PixelCase {
  const char* what;
  // A std::string because most scripts are joined from literals and the results of M. It may hold
  // raw bytes, such as \x1b to start an ANSI sequence or \xDB for a solid character cell.
  std::string script;
  std::vector<Probe> probes;
  // No colour is negative, so -1 leaves the count out. The thick line from column 10 to 30 covers
  // 21 columns on three rows, hence 63. The rectangle from 5, 5 to 9, 8 has two rows of 5 and two
  // pixels on each of the two rows between them, hence 14.
  int countColour = -1;  // when set, how many pixels take that colour
  // Patterned fills follow the screen's grid of 8 pixels, not the corner of the shape. In a frame
  // from 0 to 9 the pattern byte 0xF0 colours columns 1, 2, 3 and 8 of each inner row, so eight
  // rows make 8 x 3 + 8 x 1 = 32.
  int countExpected = 0;
};

// One or a few small scripts per drawing command, with pixels that show
// the command drawn where and how a 1.54 terminal draws it.
TEST_F(Paint, EachDrawingCommandLandsOnTheExpectedPixels) {
  // Each script begins with the reset |* except the one that tests the reset itself, which draws
  // first. M writes base 36: M(10) is 0A and M(0xF000, 4) is 1BEO. Colours mixed by exclusive or
  // follow from their bits: 5 over 3 gives 6, and 9 over 3 gives 10. Inverting is an exclusive or
  // with 15, which turns 9 into 6 and the selected button's 7 into 8. The character \xDB fills its
  // whole cell, so it counts 64 pixels at size 1 and 256 at size 2.
  const PixelCase cases[] = {
      {"pixel", "!|*|c0E|X" + M(10) + M(10), {{10, 10, 14}, {11, 10, 0}}, 14, 1},
      {"line, both ends included",
       "!|*|c0F|L" + M(0) + M(0) + M(9) + M(0),
       {{0, 0, 15}, {9, 0, 15}, {10, 0, 0}},
       15,
       10},
      {"line, Bresenham's steps",
       "!|*|c0F|L" + M(0) + M(0) + M(4) + M(2),
       {{0, 0, 15}, {2, 1, 15}, {4, 2, 15}, {2, 0, 0}},
       15,
       5},
      {"dotted line: 0011 repeated, first bit at the start",
       "!|*|c0F|=01000001|L" + M(0) + M(5) + M(15) + M(5),
       {{0, 5, 0}, {1, 5, 0}, {2, 5, 15}, {3, 5, 15}, {4, 5, 0}, {15, 5, 15}},
       15,
       8},
      {"own line pattern F000",
       "!|*|c0F|=04" + M(0xF000, 4) + "01|L" + M(0) + M(0) + M(31) + M(0),
       {{0, 0, 15}, {3, 0, 15}, {4, 0, 0}, {16, 0, 15}},
       15,
       8},
      {"thick line: three rows",
       "!|*|c0C|=00000003|L" + M(10) + M(20) + M(30) + M(20),
       {{20, 19, 12}, {20, 20, 12}, {20, 21, 12}, {20, 22, 0}},
       12,
       63},
      {"rectangle: outline only",
       "!|*|c0B|R" + M(5) + M(5) + M(9) + M(8),
       {{5, 5, 11}, {9, 8, 11}, {9, 5, 11}, {7, 6, 0}},
       11,
       14},
      {"bar: solid, corners included",
       "!|*|S0104|B" + M(2) + M(2) + M(4) + M(4),
       {{2, 2, 4}, {4, 4, 4}, {5, 4, 0}},
       4,
       9},
      {"bar: fill pattern 0 is the background",
       "!|*|S010E|B0000" + M(9) + M(9) + "|S000E|B" + M(2) + M(2) + M(4) + M(4),
       {{3, 3, 0}, {1, 1, 14}},
       14,
       100 - 9},
      {"bar: light slash, fixed to the screen",
       "!|*|S030D|B0000" + M(7) + M(1),
       {{7, 0, 13}, {0, 0, 0}, {6, 1, 13}, {7, 1, 0}},
       13,
       2},
      {"bar at an odd offset: the pattern lines up with the screen's 8-pixel grid",
       "!|*|S0309|B" + M(3) + M(5) + M(12) + M(12),
       {{10, 5, 9}, {3, 5, 0}, {4, 11, 9}, {12, 11, 9}, {3, 12, 9}, {11, 11, 0}},
       9,
       10},
      {"bar: user pattern, high bit leftmost",
       "!|*|s" + M(0xC0) + "000000000000000E|B" + M(0) + M(0) + M(15) + M(0),
       {{0, 0, 14}, {1, 0, 14}, {2, 0, 0}, {8, 0, 14}, {9, 0, 14}, {7, 0, 0}},
       14,
       4},
      {"fill style 12 is the user pattern of the last |s, in the new colour",
       "!|*|s" + M(0x81) + "00000000000000" + "0A|S0102|S0C0B|B" + M(0) + M(0) + M(7) + M(0),
       {{0, 0, 11}, {7, 0, 11}, {1, 0, 0}},
       11,
       2},
      {"a fill style past 12 leaves pattern and colour as they were",
       "!|*|S0303|S0D0E|B" + M(0) + M(0) + M(7) + M(7),
       {{7, 0, 3}, {0, 7, 3}, {0, 0, 0}},
       3,
       8},
      {"user pattern and colour in filled ovals and polygons alike",
       "!|*|c0F|s" + M(0xFF) + "00" + M(0xFF) + "00" + M(0xFF) + "00" + M(0xFF) + "00" + "05|o" +
           M(50) + M(50) + M(20) + M(10) + "|p04" + M(100) + M(40) + M(140) + M(40) + M(140) +
           M(60) + M(100) + M(60),
       {{50, 48, 5}, {50, 49, 0}, {120, 48, 5}, {120, 49, 0}}},
      {"bar: user pattern",
       "!|*|s" + M(0x81) + "000000000000" + M(0x81) + "0A|B0000" + M(7) + M(7),
       {{0, 0, 10}, {7, 0, 10}, {1, 0, 0}, {0, 7, 10}, {0, 1, 0}},
       10,
       4},
      {"circle: the EGA's aspect",
       "!|*|c0F|C" + M(50) + M(50) + M(10),
       {{60, 50, 15}, {40, 50, 15}, {50, 43, 15}, {50, 57, 15}, {50, 42, 0}, {50, 50, 0}}},
      {"arc: 0 to 90 degrees, anticlockwise",
       "!|*|c0F|A" + M(50) + M(50) + M(0) + M(90) + M(10),
       {{60, 50, 15}, {50, 43, 15}, {40, 50, 0}, {50, 57, 0}}},
      {"arc: equal angles draw nothing",
       "!|*|c0F|A" + M(50) + M(50) + M(45) + M(45) + M(10),
       {},
       15,
       0},
      {"oval arc: the lower half",
       "!|*|c0F|V" + M(100) + M(100) + M(180) + M(360) + M(20) + M(10),
       {{100, 110, 15}, {80, 100, 15}, {120, 100, 15}, {100, 90, 0}}},
      {"oval arc: a flat one reaches the points the BGI gives for its ends",
       "!|*|c0F|V" + M(320) + M(175) + M(314) + M(226) + M(98) + M(8),
       {{388, 181, 15}, {252, 181, 15}, {320, 183, 0}, {320, 167, 15}}},
      {"oval: a whole ellipse",
       "!|*|c0F|O" + M(100) + M(100) + M(0) + M(360) + M(20) + M(10),
       {{100, 110, 15}, {100, 90, 15}, {80, 100, 15}}},
      {"filled oval: fill inside, outline in the drawing colour",
       "!|*|c0F|S0102|o" + M(100) + M(100) + M(20) + M(10),
       {{100, 100, 2}, {119, 100, 2}, {120, 100, 15}, {100, 110, 15}, {121, 100, 0}}},
      {"pie slice: the quarter up and right",
       "!|*|c0F|S0103|I" + M(100) + M(100) + M(0) + M(90) + M(20),
       {{106, 96, 3}, {94, 104, 0}, {110, 100, 15}, {100, 92, 15}, {120, 100, 15}}},
      {"pie slice: its sides end a whole pixel left of and below the exact ends",
       "!|*|c0F|S0102|I" + M(300) + M(170) + M(20) + M(130) + M(50),
       {{267, 141, 15}, {268, 140, 0}, {346, 158, 15}, {347, 158, 0}, {300, 170, 15}}},
      {"pie slice: angles past each other are taken the other way round",
       "!|*|c0F|S0102|I" + M(12) + M(9) + M(300) + M(60) + M(10),
       {{5, 9, 2}, {12, 2, 15}, {16, 9, 0}, {22, 9, 0}}},
      {"oval pie slice: angles past each other draw its sides alone",
       "!|*|c0F|S0102|i" + M(36) + M(9) + M(300) + M(60) + M(10) + M(7),
       {{38, 6, 15}, {40, 9, 0}, {46, 9, 0}, {26, 9, 0}},
       2,
       0},
      {"oval pie slice: the lower half",
       "!|*|c0F|S0105|i" + M(100) + M(100) + M(180) + M(360) + M(30) + M(10),
       {{100, 105, 5}, {100, 95, 0}, {100, 110, 15}, {90, 100, 15}}},
      {"bezier: straight through collinear points",
       "!|*|c0F|Z" + M(0) + M(0) + M(10) + M(0) + M(20) + M(0) + M(30) + M(0) + M(3),
       {{0, 0, 15}, {15, 0, 15}, {30, 0, 15}},
       15,
       31},
      {"polygon: closed outline",
       "!|*|c0F|P03" + M(10) + M(10) + M(20) + M(10) + M(10) + M(20),
       {{10, 10, 15}, {20, 10, 15}, {10, 15, 15}, {15, 15, 15}, {12, 12, 0}}},
      {"poly-line: the last point is not joined to the first",
       "!|*|c0F|l03" + M(10) + M(10) + M(20) + M(10) + M(10) + M(20),
       {{15, 15, 15}, {10, 15, 0}}},
      {"filled polygon: inside in the fill colour",
       "!|*|c0F|S0106|p04" + M(10) + M(10) + M(30) + M(10) + M(30) + M(30) + M(10) + M(30),
       {{20, 20, 6}, {10, 10, 15}, {30, 30, 15}, {31, 20, 0}}},
      {"flood fill: up to the border colour",
       "!|*|c0F|R" + M(10) + M(10) + M(30) + M(30) + "|S0102|F" + M(20) + M(20) + "0F",
       {{20, 20, 2}, {11, 11, 2}, {29, 29, 2}, {10, 10, 15}, {5, 5, 0}},
       2,
       19 * 19},
      {"flood fill: inside a closed outline of thick lines, shallow and steep",
       "!|*|c0F|=00000003|P03" + M(20) + M(20) + M(120) + M(40) + M(40) + M(110) + "|S0102|F" +
           M(55) + M(50) + "0F",
       {{55, 50, 2}, {40, 30, 2}, {0, 0, 0}, {20, 19, 15}, {119, 41, 15}, {130, 40, 0}}},
      {"flood fill: a poly-line's joins close its outline, thin or thick",
       "!|*|c0E|l05" + M(10) + M(10) + M(60) + M(13) + M(63) + M(50) + M(12) + M(47) + M(10) +
           M(10) + "|=00000003|l04" + M(100) + M(10) + M(150) + M(50) + M(100) + M(90) + M(100) +
           M(10) + "|S0102|F" + M(30) + M(30) + "0E|S0103|F" + M(110) + M(50) + "0E",
       {{30, 30, 2}, {64, 48, 0}, {110, 50, 3}, {0, 0, 0}, {160, 50, 0}, {99, 95, 0}}},
      {"flood fill: an arc closed by lines to its ends keeps the fill in",
       "!|*|c0F|A" + M(100) + M(100) + M(30) + M(150) + M(60) + "|L" + M(100) + M(100) + M(152) +
           M(77) + "|L" + M(100) + M(100) + M(48) + M(77) + "|S0102|F" + M(100) + M(80) + "0F",
       {{100, 80, 2}, {100, 60, 2}, {100, 101, 0}, {30, 100, 0}, {0, 0, 0}}},
      {"flood fill: the viewport's edges close an outline, nothing outside is filled",
       "!|*|c0F|L" + M(0) + M(0) + M(200) + M(200) + "|v" + M(50) + M(20) + M(150) + M(120) +
           "|S0104|F" + M(40) + M(10) + "0F",
       {{90, 30, 4},
        {150, 21, 4},
        {149, 119, 4},
        {60, 100, 0},
        {49, 20, 0},
        {151, 21, 0},
        {90, 19, 0}}},
      {"flood fill: the pattern fixed to the screen, the rest in the background",
       "!|*|c0F|R" + M(3) + M(5) + M(13) + M(13) + "|S030D|F" + M(7) + M(9) + "0F",
       {{10, 6, 0}, {9, 6, 13}, {4, 11, 13}, {5, 11, 0}, {11, 12, 13}, {0, 0, 0}},
       13,
       8},
      {"flood fill: the user pattern and its colour",
       "!|*|c0F|R" + M(0) + M(0) + M(9) + M(9) + "|s" + M(0xF0) + M(0xF0) + M(0xF0) + M(0xF0) +
           M(0xF0) + M(0xF0) + M(0xF0) + M(0xF0) + "0C|F" + M(5) + M(5) + "0F",
       {{1, 1, 12}, {3, 8, 12}, {4, 4, 0}, {8, 8, 12}, {7, 1, 0}},
       12,
       8 * 3 + 8 * 1},
      {"flood fill: a seed on the border fills nothing",
       "!|*|c0F|R" + M(10) + M(10) + M(30) + M(30) + "|S0102|F" + M(10) + M(20) + "0F",
       {},
       2,
       0},
      {"flood fill: seeded on a stroke of the triplex script, whose strokes are three, fills "
       "nothing",
       "!|*|c03|Y07000600|@" + M(10) + M(10) + " 007|S0104|F" + M(111) + M(45) + "03",
       {{111, 45, 3}, {110, 44, 3}, {109, 44, 0}},
       4,
       0},
      {"flood fill: without a border, to the viewport's edges",
       "!|*|v" + M(0) + M(0) + M(9) + M(9) + "|S0102|F" + M(5) + M(5) + "0F",
       {{0, 0, 2}, {9, 9, 2}, {10, 10, 0}},
       2,
       100},
      {"viewport: coordinates from its corner, drawing clipped to it",
       "!|*|c0F|v" + M(100) + M(100) + M(120) + M(120) + "|X0000|L" + M(0) + M(5) + M(60) + M(5),
       {{100, 100, 15}, {120, 105, 15}, {121, 105, 0}, {0, 0, 0}},
       15,
       22},
      {"viewport of four zeros: drawing is ignored",
       "!|*|c0F|v00000000|X0505|L00000505",
       {},
       15,
       0},
      {"write mode XOR: drawn twice is gone",
       "!|*|c0F|W01|X0505|X0505|L00000A00|L00000A00",
       {},
       15,
       0},
      {"XOR over a colour gives the exclusive or",
       "!|*|S0103|B00000505|c05|W01|X0202",
       {{2, 2, 6}, {3, 3, 3}}},
      {"erase view: the viewport to the background",
       "!|*|S010F|B0000" + M(50) + M(50) + "|v0A0A1414|E",
       {{10, 10, 0}, {20, 20, 0}, {9, 9, 15}}},
      {"erase window and erase to end of line: cells of the text window",
       "!|*|S010F|B0000" + M(100) + M(100) + "|w0000271600|g0201|>",
       {{16, 8, 0}, {639, 15, 0}, {15, 8, 15}, {16, 16, 15}}},
      {"erase window: the text window's cells to the background",
       "!|*|S010F|B0000" + M(100) + M(100) + "|w0000010000|e",
       {{0, 0, 0}, {15, 7, 0}, {16, 0, 15}, {0, 8, 15}}},
      {"reset windows: the screen to the background",
       "!|S010F|B0000" + M(100) + M(100) + "|*",
       {},
       15,
       0},
      {"clipboard: get and paste",
       "!|*|S0109|B00000101|1C000001010|1P0A0A000",
       {{10, 10, 9}, {11, 11, 9}, {12, 12, 0}},
       9,
       8},
      {"clipboard: pasted by exclusive or",
       "!|*|S0109|B00000101|1C000001010|S0103|B0A0A0B0B|1P0A0A010",
       {{10, 10, 10}},
       10,
       4},
      {"clipboard: pasted inverted",
       "!|*|S0109|B00000101|1C000001010|1P0A0A040",
       {{10, 10, 6}},
       6,
       4},
      {"copy region: rows copied down, whole bytes of eight pixels",
       "!|*|S010C|B" + M(3) + M(0) + M(4) + M(1) + "|1G" + M(3) + M(0) + M(4) + M(1) + "00" + M(10),
       {{3, 10, 12}, {4, 11, 12}, {5, 10, 0}, {3, 0, 12}},
       12,
       8},
      {"icon: its colours at its corner",
       "!|*|1I" + M(20) + M(20) + "00" + "0" + "10SQUARE",
       {{20, 20, 1}, {21, 20, 2}, {20, 21, 3}, {21, 21, 4}}},
      {"icon: onto the clipboard too",
       "!|*|1I" + M(20) + M(20) + "00" + "1" + "10strip.icn|1P0000000",
       {{0, 0, 9}, {2, 0, 9}, {3, 0, 0}},
       9,
       6},
      {"a selected invertable button is drawn inverted",
       "!|*|1B000002" + M(256 | 2, 4) + "000F000F080700000F07000000|1U" + M(10) + M(10) + M(20) +
           M(20) + "0010<><>",
       {{10, 10, 8}, {19, 19, 8}, {20, 20, 0}},
       8,
       100},
      {"8 x 8 text: the glyph's pixels in its cell",
       "!|*|c0F|Y00000100|@" + M(0) + M(0) + "\xDB",
       {{0, 0, 15}, {7, 7, 15}, {8, 0, 0}},
       15,
       64},
      {"8 x 8 text at size 2",
       "!|*|c0F|Y00000200|@" + M(0) + M(0) + "\xDB",
       {{15, 15, 15}, {16, 0, 0}},
       15,
       256},
      {"text goes on from where the last ended",
       "!|*|c0F|Y00000100|m0000|T\xDB|T\xDB",
       {{8, 0, 15}, {15, 7, 15}},
       15,
       128},
      {"vertical 8 x 8 text reads upwards to end on its point's row, left of it",
       "!|*|c0F|Y00010100|@" + M(100) + M(100) + "\xDB\xDB",
       {{92, 100, 15}, {99, 115, 15}, {100, 100, 0}, {92, 116, 0}, {92, 99, 0}},
       15,
       128},
      {"text region: lines from its corner, one cell apart; what falls below is dropped",
       "!|*|c0F|Y00000100|1T" + M(10) + M(10) + M(100) + M(25) + "00|1t0\xDB|1t0\xDB|1t0\xDB|1E",
       {{10, 10, 15}, {10, 18, 15}, {10, 26, 0}},
       15,
       128},
      {"home: the text cursor back to the window's corner",
       "!|*|w0000271600|g0503|H\r\n\xDB\r\n",
       {{0, 0, 7}, {7, 7, 7}},
       7,
       64},
      {"a justified region line spreads to both margins",
       "!|*|c0F|Y00000100|1T" + M(0) + M(0) + M(39) + M(20) + "00|1t1\xDB \xDB|1E",
       {{0, 0, 15}, {39, 0, 15}, {32, 0, 15}, {31, 0, 0}},
       15,
       128},
      {"ANSI colours in the text window: bright yellow on blue",
       "!|*|w0000271600\r\n\x1b[1;33;44m\xDB \x1b[0m \r\n",
       {{0, 0, 14}, {8, 0, 1}, {15, 7, 1}, {16, 0, 0}},
       14,
       64},
      {"ANSI cursor position: row 2, column 3",
       "!|*|w0000271600\r\n\x1b[2;3H\xDB\r\n",
       {{16, 8, 7}, {23, 15, 7}},
       7,
       64},
      {"a full window that wraps scrolls up a line at each line end past its last",
       "!|*|w0000270110\r\n\xDB\r\n \xDB\r\n  \xDB\r\n",
       {{16, 0, 7}, {8, 0, 0}, {0, 0, 0}, {16, 8, 0}},
       7,
       64},
      {"one that does not wrap writes over its last line",
       "!|*|w0000270100\r\n\xDB\r\n \xDB\r\n  \xDB\r\n",
       {{0, 0, 7}, {8, 8, 0}, {16, 8, 7}},
       7,
       128},
      {"plain text in the text window, light grey",
       "!|*|w0000271600\r\nA\xDB\r\n",
       {{8, 0, 7}, {15, 7, 7}}},
  };
  for (const PixelCase& c : cases) {
    // All cases share the same assertions, so the trace is what tells in a failure message which
    // script was drawn. A failed EXPECT does not end the loop, and the cases after it still run.
    SCOPED_TRACE(std::string(c.what) + ": " + c.script);
    const Canvas canvas = paint(c.script);
    // Probes are positions on the screen even where the script sets a viewport. With the
    // viewport's corner at 100, 100, the script's X0000 is looked for at 100, 100, and 0, 0 must
    // stay in the background colour.
    for (const Probe& probe : c.probes) {
      EXPECT_EQ(canvas.at(probe.x, probe.y), probe.colour) << "at " << probe.x << ", " << probe.y;
    }
    // The test is for 0 or more, so that a case could count the background colour as well.
    if (c.countColour >= 0) {
      EXPECT_EQ(count(canvas, c.countColour), c.countExpected) << "pixels in " << c.countColour;
    }
  }
}

// A part of the screen written out as text, for shapes whose exact steps a few probes would not
// pin down. Each string is a screen row and each character a pixel, which makes a mismatch
// readable as a drawing.
struct PictureCase {
  const char* what;
  std::string script;
  // Lets a picture begin near its ink instead of at the screen's corner. The triplex L is placed
  // at 100, 100 but read from 99, 109, which leaves one line of dots above the ink and one to its
  // left.
  int x0, y0;                     // the picture's top left corner on the screen
  // Dots are compared like any other character, so the margin around a shape proves that nothing
  // spilled there; pixels beyond the rows are not looked at. The bevelled button shows the use of
  // a margin: its surface is 10 by 6 from 3, 3, and the bevel of 2 lies outside it, so the ink
  // covers columns 1 to 14 and rows 1 to 10.
  std::vector<std::string> rows;  // a colour digit a pixel, '.' for the background
};

// What the callers' terminal draws for a few commands, pixel for pixel,
// where the 1.54 standard leaves the rasterising open.
TEST_F(Paint, ShapesLandOnTheTerminalsPixels) {
  // Two pictures can be checked by hand. For the circle of radius 5 at 8, 5, 5 x 0.775 = 3.875 is
  // cut to 3, so it spans rows 2 to 8 and columns 3 to 13. In the polygon with slanted sides, the
  // left edge runs from 2, 1 to 6, 9 and moves half a column a row: row 1 starts at 2, row 2 at
  // 2.5 cut to 2, row 3 at 3, row 8 at 5.5 cut to 5. Row 9, that of the bottom vertices, stays
  // empty.
  const PictureCase cases[] = {
      {"a line's pixels are the same whichever end comes first",
       "!|*|c0F|L" + M(5) + M(4) + M(2) + M(0) + "|L" + M(8) + M(4) + M(11) + M(0) + "|L" + M(14) +
           M(0) + M(18) + M(3) + "|L" + M(26) + M(3) + M(22) + M(0),
       0,
       0,
       {
           "..F........F..F.......F......",
           "...F......F....F.......F.....",
           "....F....F......FF......FF...",
           "....F....F........F.......F..",
           ".....F..F....................",
           ".............................",
       }},
      {"filled polygon: rows from the top vertex to above the bottom one; in colour 0 without "
       "its outline",
       "!|*|c00|S0104|p03" + M(2) + M(2) + M(12) + M(3) + M(7) + M(9) + "|c0F|S0102|p03" + M(16) +
           M(2) + M(26) + M(3) + M(21) + M(9),
       0,
       0,
       {
           ".............................",
           ".............................",
           "..4.............FFFFF........",
           "..44444444444...2F222FFFFFF..",
           "...4444444444....F2222222F2..",
           "....44444444......F22222F2...",
           "....4444444.......2F222F2....",
           ".....44444.........2F22F.....",
           "......444...........F2F......",
           ".....................F.......",
           ".............................",
       }},
      {"filled polygon: each edge's crossing a whole step from its upper end, cut towards it",
       "!|*|c00|S0104|p04" + M(2) + M(1) + M(10) + M(1) + M(14) + M(9) + M(6) + M(9),
       0,
       0,
       {
           ".................",
           "..444444444......",
           "..444444444......",
           "...444444444.....",
           "...444444444.....",
           "....444444444....",
           "....444444444....",
           ".....444444444...",
           ".....444444444...",
           ".................",
       }},
      {"bezier: its points cut to whole pixels, not rounded",
       "!|*|c0F|Z" + M(7) + M(1) + M(7) + M(1) + M(5) + M(18) + M(39) + M(14) + M(100),
       0,
       0,
       {
           ".........................................",
           "......FF.................................",
           "......FF.................................",
           ".......F.................................",
           ".......F.................................",
           ".......F.................................",
           "........F................................",
           "........FF...............................",
           ".........FF..............................",
           "..........FF.............................",
           "...........FF............................",
           ".............FF..........................",
           "..............FFFF.......................",
           ".................FFFFF...................",
           ".....................FFFFFFFFFFFFFFFFFFF.",
           ".........................................",
       }},
      {"circle: its rows r * 0.775 cut to whole pixels",
       "!|*|c0F|C" + M(8) + M(5) + M(5),
       0,
       0,
       {
           "...............",
           "...............",
           "......FFFFF....",
           "....FF.....FF..",
           "...F.........F.",
           "...F.........F.",
           "...F.........F.",
           "....FF.....FF..",
           "......FFFFF....",
           "...............",
       }},
      {"bevelled button: mitred at its corners by diagonals in the corner colour",
       "!|*|1B00000200LC020F000F080700000F03000000|1U" + M(3) + M(3) + M(13) + M(9) + "0000<><>",
       0,
       0,
       {
           ".................",
           ".3FFFFFFFFFFFF3..",
           ".F3FFFFFFFFFF38..",
           ".FF777777777788..",
           ".FF777777777788..",
           ".FF777777777788..",
           ".FF777777777788..",
           ".FF777777777788..",
           ".FF777777777788..",
           ".F3888888888838..",
           ".38888888888883..",
           ".................",
       }},
      {"chiselled button: the groove's dark top and left over its bright shadow, the label's "
       "rows centred with the odd row below",
       "!|*|1B00000200ZY030F080E080100020B07000000|1U" + M(0) + M(0) + M(24) + M(14) +
           "0000<>\xDB<>",
       0,
       0,
       {
           "111111111111111111111111..",
           "111111111111111111111111..",
           "111888888888888888888111..",
           "1118EEEEFFFFFFFFEEEEE111..",
           "1118E111FFFFFFFF1118E111..",
           "1118E111FFFFFFFF1118E111..",
           "1118E111FFFFFFFF1118E111..",
           "1118E111FFFFFFFF1118E111..",
           "1118E111FFFFFFFF1118E111..",
           "1118E111FFFFFFFF1118E111..",
           "1118E888FFFFFFFF8888E111..",
           "1118EEEEEEEEEEEEEEEEE111..",
           "111111111111111111111111..",
           "111111111111111111111111..",
           "..........................",
       }},
      {"triplex at size 4 as its file gives it, from its ink",
       "!|*|c0F|Y01000400|@" + M(100) + M(100) + "L",
       99,
       109,
       {
           "..................", ".FFFFFFFFF........", "...FFFFF..........", "....FFF...........",
           "....FFF...........", "....FFF...........", "....FFF...........", "....FFF...........",
           "....FFF...........", "....FFF...........", "....FFF...........", "....FFF...........",
           "....FFF...........", "....FFF...........", "....FFF...........", "....FFF...........",
           "....FFF.........F.", "....FFF.........F.", "....FFF.........F.", "....FFF........FF.",
           "....FFF........FF.", "...FFFFF......FFF.", ".FFFFFFFFFFFFFFFF.", "..................",
       }},
      {"vertical stroked text reads upwards to end just below its point, its cell's top at x",
       "!|*|c0F|Y01010400|@" + M(200) + M(200) + "L",
       209,
       200,
       {
           "........................",
           "................FFFFFFF.",
           "...................FFFF.",
           ".....................FF.",
           "......................F.",
           "......................F.",
           "......................F.",
           "......................F.",
           ".F....................F.",
           ".F....................F.",
           ".FF..................FF.",
           ".FFFFFFFFFFFFFFFFFFFFFF.",
           ".FFFFFFFFFFFFFFFFFFFFFF.",
           ".FFFFFFFFFFFFFFFFFFFFFF.",
           ".FF..................FF.",
           ".F....................F.",
           ".F....................F.",
           "........................",
       }},
  };
  for (const PictureCase& c : cases) {
    // The name and script go into each failure message, since one comparison serves all the
    // pictures.
    SCOPED_TRACE(std::string(c.what) + ": " + c.script);
    const Canvas canvas = paint(c.script);
    // Reads the canvas back in the notation of the expected rows. Their number and lengths decide
    // how much is read, so widening a picture in the table is enough to check more of the screen.
    std::vector<std::string> drawn;
    for (std::size_t row = 0; row < c.rows.size(); ++row) {
      std::string line;
      for (std::size_t column = 0; column < c.rows[row].size(); ++column) {
        const int colour = canvas.at(c.x0 + static_cast<int>(column), c.y0 + static_cast<int>(row));
        // A pixel painted in colour 0 and one never touched both become a dot. The other colours
        // index the digit string, which has room for 0 to 15 only.
        line += colour == 0 ? '.' : "0123456789ABCDEF"[colour];
      }
      drawn.push_back(line);
    }
    // The rows are compared as one vector, so a failure prints the drawn and the expected picture
    // together instead of stopping at a single pixel.
    EXPECT_EQ(drawn, c.rows);
  }
}

// A stroked text's capitals stay within the box the interpreter gave it.
// (Descenders may not: some Hershey faces reach deeper than RIPscrip's
// metrics for the font.)
TEST_F(Paint, StrokedFontsInkInsideTheirCells) {
  // Font 0 is the 8 x 8 bitmap font, so the stroked fonts start at 1. The three sizes cover
  // strokes that are shrunk, left as the file gives them and enlarged.
  for (int font = 1; font <= LAST_FONT; ++font) {
    for (int size : {1, 4, 10}) {
      SCOPED_TRACE("font " + std::to_string(font) + " size " + std::to_string(size));
      const std::string script =
          "!|*|c0F|Y" + M(font) + "00" + M(size) + "00|@" + M(10) + M(10) + "HE";
      // Interprets and paints in two steps instead of calling paint(), because the test needs the
      // text's box from the display list as well as the canvas. The icon lookup is left out, as
      // the script loads no icon.
      const RipScreen screen = interpretRip(
          script, [&](int f, int s, std::string_view t) { return strokedFonts_.width(f, s, t); });
      // The text is the last command of the script, so its primitive is the last in the list.
      const Rect box = screen.primitives.back().rect;
      const Canvas canvas = paintRip(screen, font_, strokedFonts_);
      int in = 0, out = 0;
      for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
          // The text is the only thing the script draws, and it does so in colour 15, so every
          // white pixel belongs to a letter.
          if (canvas.at(x, y) != 15) continue;
          // A pixel of slack for strokes that round outwards.
          const bool inside =
              x >= box.x0 - 1 && x <= box.x1 + 1 && y >= box.y0 - 1 && y <= box.y1 + 1;
          (inside ? in : out) += 1;
        }
      }
      // A font that drew nothing would have no pixel outside its box either, so the check on the
      // outside needs this one beside it.
      EXPECT_GT(in, 0);
      EXPECT_EQ(out, 0);
    }
  }
}

// The BGI draws a stroked font at size 4 as its file gives it and scales
// sizes 1 and 10 by 3/5 and 4; the capitals stand from RIPscrip's top row
// to its baseline, and the display list gives the text its cell.
TEST_F(Paint, EachStrokedFontScalesByTheSizeTable) {
  // Draws ten capitals and gives back the text's primitive together with the canvas. The pair
  // holds a copy of the primitive, which is needed because the display list it comes from is local
  // and ends with the call.
  const auto draw = [&](int font, int size) {
    const std::string script =
        "!|*|c0F|Y" + M(font) + "00" + M(size) + "00|@" + M(10) + M(10) + "HHHHHHHHHH";
    const RipScreen screen = interpretRip(
        script, [&](int f, int s, std::string_view t) { return strokedFonts_.width(f, s, t); });
    return std::make_pair(screen.primitives.back(), paintRip(screen, font_, strokedFonts_));
  };
  for (int font = 1; font <= LAST_FONT; ++font) {
    // The width at size 4 is the reference for the other two sizes. It is already cut to whole
    // pixels, which is why the comparison below needs some tolerance.
    const int atFour = strokedFonts_.width(font, 4, "H");
    for (const int size : {1, 4, 10}) {
      SCOPED_TRACE("font " + std::to_string(font) + " size " + std::to_string(size));
      const auto [text, canvas] = draw(font, size);
      const FontMetric m = fontMetric(font, size);
      // The corners of the cell are inclusive, so a difference of m.drop means m.drop + 1 rows.
      EXPECT_EQ(text.rect.y1 - text.rect.y0, m.drop);
      // Each glyph advances by whole pixels, cut as the BGI cuts them.
      const int one = strokedFonts_.width(font, size, "H");
      // Ten letters must take exactly ten times the advance of one, which holds only if each
      // advance is cut before they are added up. An advance of 12.6 pixels, say, gives 120 when
      // cut letter by letter, but 126 when only the sum is cut.
      EXPECT_EQ(text.rect.x1 - text.rect.x0 + 1, 10 * one);
      // An H 20 pixels wide at size 4 is expected near 12 at size 1 and near 80 at size 10. Any
      // other size would fall through to the unscaled width, so a size added to the loop needs its
      // own factor here.
      const double expected = size == 1 ? atFour * 3.0 / 5 : size == 10 ? atFour * 4.0 : atFour;
      // Less the pixel cut at size 4, times the size's fraction.
      EXPECT_NEAR(one, expected, size == 10 ? 4.0 : 1.0);
      // Both start off the screen, so the first inked row replaces them; if nothing is drawn they
      // keep values that no row of ink can have.
      int top = SCREEN_HEIGHT, bottom = -1;
      for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
          // The comma puts both updates under the one condition; split into two statements without
          // braces, the second would run for each pixel.
          if (canvas.at(x, y) == 15) top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
      // The 10 is the y of the point the script gives. The size's top row and the font's own
      // offset are added to it, and the ink may begin one row off.
      EXPECT_NEAR(top, 10 + m.top + strokedMetric(font).lower, 1);
      // An H has no descender, so its lowest ink is the baseline itself, and here no tolerance is
      // given.
      EXPECT_EQ(bottom, 10 + m.base + strokedMetric(font).lower);
    }
  }
}

// How far callers' terminals move on after a text (where a text drawn next
// starts). Where the Hershey face stands in for a design of the BGI's own,
// its advances come within a pixel or two.
TEST_F(Paint, StrokedTextsAdvanceAsCallersTerminalsDo) {
  // The width is the advance in pixels that the text must have, and the slack is how far the
  // measured one may lie from it on either side.
  struct Case {
    int font, size;
    const char* text;
    int width, slack;
  };
  // Fonts 1, 2 and 5 have to match to the pixel, fonts 3 and 7 may be one pixel off and font 8
  // two. With the 79 pixels of "Tav Rell", a title that starts at column 250 ends at column 328.
  const Case cases[] = {
      {1, 2, "Tav Rell", 79, 0},      {1, 4, "Hamburgefons", 223, 0},
      {2, 4, "SysOps: Stone", 76, 0}, {5, 4, "Hamburgefons", 187, 0},
      {7, 6, " 007", 119, 1},         {3, 1, "Door Name", 96, 1},
      {8, 3, "Hamburg", 117, 2},
  };
  // Only the fonts are asked here; no script is interpreted and nothing is painted. A slack of 0
  // turns the comparison into a test for equality.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.font) + " at " + std::to_string(c.size) + ": " + c.text);
    EXPECT_NEAR(strokedFonts_.width(c.font, c.size, c.text), c.width, c.slack);
  }
}

}  // namespace
}  // namespace tavrell::view
