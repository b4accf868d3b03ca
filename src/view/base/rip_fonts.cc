#include "view/base/rip_fonts.h"

#include <algorithm>

namespace tavrell::view {
namespace {

// Top, bow, base and drop of fonts 0 to 10 at sizes 1 to 10, as RIPscrip
// 1.54 gives them, but for three misprints that its other rows contradict:
// the small font's baseline at size 7 (printed 13, above its bow), the
// European font's at size 6 (printed 96), both the BGI's size 4 rows scaled
// by its size table, and the sans serif's size 10 (printed 30 rows low;
// callers' terminals draw it as these rows say).
// clang-format off
constexpr FontMetric METRICS[11][10] = {
    {{0, 2, 6, 7}, {0, 4, 13, 15}, {0, 6, 20, 23}, {0, 8, 27, 31}, {0, 10, 34, 39},
     {0, 12, 41, 47}, {0, 14, 48, 55}, {0, 16, 55, 63}, {0, 18, 62, 71}, {0, 20, 69, 79}},
    {{6, 10, 18, 22}, {6, 11, 20, 24}, {8, 13, 23, 28}, {10, 17, 31, 38}, {13, 23, 41, 50},
     {16, 28, 51, 62}, {20, 34, 62, 76}, {25, 42, 77, 94}, {30, 51, 93, 114},
     {40, 67, 124, 152}},
    {{2, 3, 5, 6}, {2, 4, 6, 7}, {2, 3, 6, 7}, {3, 5, 9, 11}, {4, 7, 12, 14}, {5, 9, 15, 18},
     {6, 10, 18, 22}, {7, 12, 22, 27}, {9, 15, 27, 33}, {12, 20, 36, 44}},
    {{7, 11, 19, 23}, {7, 12, 21, 25}, {9, 14, 24, 29}, {11, 18, 32, 39}, {14, 24, 42, 51},
     {18, 30, 53, 64}, {22, 36, 64, 78}, {28, 45, 80, 97}, {33, 54, 96, 117},
     {44, 72, 128, 156}},
    {{7, 11, 19, 23}, {7, 12, 21, 25}, {9, 14, 24, 29}, {11, 18, 32, 39}, {14, 24, 42, 51},
     {18, 30, 53, 64}, {22, 36, 64, 78}, {28, 45, 80, 97}, {33, 54, 96, 117},
     {44, 72, 128, 156}},
    {{10, 17, 22, 29}, {10, 18, 24, 32}, {12, 21, 27, 36}, {16, 28, 37, 49}, {21, 37, 49, 65},
     {26, 46, 61, 80}, {32, 56, 74, 98}, {40, 70, 92, 122}, {48, 84, 111, 147},
     {63, 111, 147, 195}},
    {{9, 13, 21, 25}, {9, 14, 23, 27}, {11, 16, 26, 31}, {14, 21, 35, 42}, {18, 28, 46, 56},
     {23, 35, 58, 69}, {28, 42, 70, 84}, {35, 52, 87, 104}, {42, 63, 105, 126},
     {56, 84, 140, 168}},
    {{5, 9, 17, 21}, {5, 10, 19, 23}, {7, 12, 22, 27}, {9, 16, 30, 37}, {12, 22, 40, 49},
     {15, 27, 50, 61}, {19, 33, 61, 75}, {24, 41, 77, 93}, {29, 50, 92, 113},
     {39, 67, 123, 151}},
    {{8, 12, 20, 24}, {8, 13, 22, 26}, {10, 15, 25, 30}, {13, 20, 34, 41}, {17, 27, 45, 54},
     {22, 34, 57, 68}, {27, 41, 69, 83}, {34, 51, 86, 103}, {41, 62, 104, 125},
     {54, 83, 139, 167}},
    {{7, 14, 32, 38}, {7, 15, 35, 41}, {9, 18, 40, 47}, {12, 24, 54, 64}, {16, 32, 72, 85},
     {20, 40, 90, 106}, {25, 49, 109, 129}, {31, 61, 136, 161}, {38, 74, 164, 194},
     {51, 99, 219, 259}},
    {{11, 17, 35, 39}, {13, 19, 39, 43}, {14, 22, 44, 49}, {19, 29, 59, 66}, {27, 39, 79, 88},
     {33, 49, 99, 110}, {39, 59, 119, 133}, {49, 74, 149, 166}, {59, 89, 179, 200},
     {79, 199, 239, 267}},
};
// clang-format on

// The BGI's size table: sizes 1 to 10 as fractions of size 4.
constexpr SizeRatio SIZE_RATIOS[10] = {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                       {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};

}  // namespace

SizeRatio sizeRatio(int size) { return SIZE_RATIOS[std::clamp(size, 1, LARGEST_FONT_SIZE) - 1]; }

StrokedMetric strokedMetric(int font) {
  // As the callers' terminal draws "H" and the small letters at size 4.
  switch (std::clamp(font, 1, LAST_FONT)) {
    case 2:
      return {6, 1.0, 0, 0, 21};  // small: 6 pixels a glyph at size 4
    case 3:
      return {21, 1.0, 2, 0};  // sans serif
    case 7:
      return {21, 1.0, 1, 1};  // triplex script
    case 8:
      return {21, 1.0, 3, 1};  // complex
    case 9:
      return {42, 0.96, 0, 1};  // European
    case 10:
      return {40, 0.86, 0, 1};  // bold
    default:
      return {21, 1.0, 0, 0};
  }
}

FontMetric fontMetric(int font, int size) {
  return METRICS[std::clamp(font, 0, LAST_FONT)][std::clamp(size, 1, LARGEST_FONT_SIZE) - 1];
}

bool hasDescender(unsigned char c) {
  // RIPscrip's table of the characters with descenders, in CP437.
  // clang-format off
  switch (c) {
    case 'Q': case 'g': case 'j': case 'p': case 'q': case 'y':
    case 0x80: case 0x87: case 0x98: case 0x9F: case 0xAB: case 0xAC: case 0xE6: case 0xF4:
      return true;
    default:
      return c >= 0xB0 && c <= 0xDF;
  }
  // clang-format on
}

std::string_view strokedFace(int font) {
  // The nearest Hershey face for each of RIPscrip's stroked fonts.
  switch (font) {
    case 1:
      return "rowmant";  // triplex: Roman triplex
    case 2:
      return "rowmans";  // small: Roman simplex, drawn small
    case 3:
      return "futuram";  // sans serif: the double-stroked sans serif
    case 4:
      return "gothiceng";  // gothic (Old English)
    case 5:
      return "scripts";  // script: simplex script
    case 6:
      return "futural";  // simplex: the single-stroked sans serif
    case 7:
      return "timesib";  // triplex script: the triplex italic
    case 8:
      return "timesr";  // complex: the Roman complex
    case 9:
      return "futural";  // european: the sans serif, tall and narrow
    default:
      return "futuram";  // bold: the double-stroked sans serif
  }
}

}  // namespace tavrell::view
