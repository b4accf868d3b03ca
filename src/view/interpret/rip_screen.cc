#include "view/interpret/rip_screen.h"

#include <algorithm>

#include "view/parse/host_text.h"

namespace tavrell::view {
namespace {

const Rect FULL_SCREEN{0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1};

// Top, bow, base and drop of fonts 0 to 10 at sizes 1 to 10, as RIPscrip
// 1.54 gives them.
constexpr FontMetric METRICS[11][10] = {
    {{0, 2, 6, 7},
     {0, 4, 13, 15},
     {0, 6, 20, 23},
     {0, 8, 27, 31},
     {0, 10, 34, 39},
     {0, 12, 41, 47},
     {0, 14, 48, 55},
     {0, 16, 55, 63},
     {0, 18, 62, 71},
     {0, 20, 69, 79}},
    {{6, 10, 18, 22},
     {6, 11, 20, 24},
     {8, 13, 23, 28},
     {10, 17, 31, 38},
     {13, 23, 41, 50},
     {16, 28, 51, 62},
     {20, 34, 62, 76},
     {25, 42, 77, 94},
     {30, 51, 93, 114},
     {40, 67, 124, 152}},
    {{2, 3, 5, 6},
     {2, 4, 6, 7},
     {2, 3, 6, 7},
     {3, 5, 9, 11},
     {4, 7, 12, 14},
     {5, 9, 15, 18},
     {6, 10, 13, 22},
     {7, 12, 22, 27},
     {9, 15, 27, 33},
     {12, 20, 36, 44}},
    {{7, 11, 19, 23},
     {7, 12, 21, 25},
     {9, 14, 24, 29},
     {11, 18, 32, 39},
     {14, 24, 42, 51},
     {18, 30, 53, 64},
     {22, 36, 64, 78},
     {28, 45, 80, 97},
     {33, 54, 96, 117},
     {74, 102, 158, 186}},
    {{7, 11, 19, 23},
     {7, 12, 21, 25},
     {9, 14, 24, 29},
     {11, 18, 32, 39},
     {14, 24, 42, 51},
     {18, 30, 53, 64},
     {22, 36, 64, 78},
     {28, 45, 80, 97},
     {33, 54, 96, 117},
     {44, 72, 128, 156}},
    {{10, 17, 22, 29},
     {10, 18, 24, 32},
     {12, 21, 27, 36},
     {16, 28, 37, 49},
     {21, 37, 49, 65},
     {26, 46, 61, 80},
     {32, 56, 74, 98},
     {40, 70, 92, 122},
     {48, 84, 111, 147},
     {63, 111, 147, 195}},
    {{9, 13, 21, 25},
     {9, 14, 23, 27},
     {11, 16, 26, 31},
     {14, 21, 35, 42},
     {18, 28, 46, 56},
     {23, 35, 58, 69},
     {28, 42, 70, 84},
     {35, 52, 87, 104},
     {42, 63, 105, 126},
     {56, 84, 140, 168}},
    {{5, 9, 17, 21},
     {5, 10, 19, 23},
     {7, 12, 22, 27},
     {9, 16, 30, 37},
     {12, 22, 40, 49},
     {15, 27, 50, 61},
     {19, 33, 61, 75},
     {24, 41, 77, 93},
     {29, 50, 92, 113},
     {39, 67, 123, 151}},
    {{8, 12, 20, 24},
     {8, 13, 22, 26},
     {10, 15, 25, 30},
     {13, 20, 34, 41},
     {17, 27, 45, 54},
     {22, 34, 57, 68},
     {27, 41, 69, 83},
     {34, 51, 86, 103},
     {41, 62, 104, 125},
     {54, 83, 139, 167}},
    {{7, 14, 32, 38},
     {7, 15, 35, 41},
     {9, 18, 40, 47},
     {12, 24, 54, 64},
     {16, 32, 72, 85},
     {20, 40, 96, 106},
     {25, 49, 109, 129},
     {31, 61, 136, 161},
     {38, 74, 164, 194},
     {51, 99, 219, 259}},
    {{11, 17, 35, 39},
     {13, 19, 39, 43},
     {14, 22, 44, 49},
     {19, 29, 59, 66},
     {27, 39, 79, 88},
     {33, 49, 99, 110},
     {39, 59, 119, 133},
     {49, 74, 149, 166},
     {59, 89, 179, 200},
     {79, 199, 239, 267}},
};

// The chisel's inset from the button's edges, by the button's height.
struct ChiselInset {
  int fromHeight, x, y;
};
constexpr ChiselInset CHISEL_INSETS[] = {{0, 1, 1},    {12, 3, 2},   {25, 4, 3},
                                         {40, 6, 5},   {75, 7, 5},   {150, 8, 6},
                                         {200, 10, 7}, {250, 11, 8}, {300, 13, 9}};

struct ButtonStyle {
  int width = 0, height = 0, orientation = 2, flags = 0, bevel = 0;
  int labelColour = 15, shadowColour = 0, bright = 15, dark = 8, surface = 7;
  int group = 0, flags2 = 0, underlineColour = 15, cornerColour = 7;
};

ButtonStyle buttonStyleOf(const std::vector<int>& n) {
  ButtonStyle s;
  s.width = n[0];
  s.height = n[1];
  s.orientation = n[2];
  s.flags = n[3];
  s.bevel = n[4];
  s.labelColour = n[5];
  s.shadowColour = n[6];
  s.bright = n[7];
  s.dark = n[8];
  s.surface = n[9];
  s.group = n[10];
  s.flags2 = n[11];
  s.underlineColour = n[12];
  s.cornerColour = n[13];
  return s;
}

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

class Terminal {
 public:
  explicit Terminal(TextWidth strokedWidth) : strokedWidth_(std::move(strokedWidth)) {}

  void run(const RipCommand& c) {
    const std::vector<int>& n = c.numbers;
    if (c.name == "*") {
      viewport_ = FULL_SCREEN;
      screen_.textWindow = Rect{0, 0, 79, 42};
      screen_.mouseFields.clear();
      fill(FULL_SCREEN, 0);
    } else if (c.name == "w") {
      screen_.textWindow = Rect{n[0], n[1], n[2], n[3]};
    } else if (c.name == "v") {
      viewport_ = Rect{n[0], n[1], n[2], n[3]};
    } else if (c.name == "1K") {
      screen_.mouseFields.clear();
    } else if (c.name == "Y") {
      font_ = n[0] <= 10 ? n[0] : 0;  // an unknown font: the default one
      vertical_ = n[1] == 1;
      fontSize_ = std::clamp(n[2], 1, 10);  // the sizes RIPscrip fonts come in
    } else if (c.name == "c") {
      colour_ = n[0] & 15;
    } else if (c.name == "W") {
      exclusiveOr_ = n[0] == 1;
    } else if (c.name == "@") {
      text(n[0], n[1], c.text, colour_);
    } else if (c.name == "1B") {
      style_ = buttonStyleOf(n);
    } else if (c.name == "1U") {
      buttonAt(Rect{n[0], n[1], n[2], n[3]}, n[4], c.text);
    } else if (c.name == "#") {
      ended_ = true;
    }
    // "=" (line style) changes nothing that a menu draws.
  }

  bool ended() const { return ended_; }
  RipScreen take() { return std::move(screen_); }

 private:
  void fill(const Rect& rect, int colour) {
    Primitive p;
    p.kind = Primitive::Kind::Fill;
    p.rect = rect;
    p.colour = colour;
    p.exclusiveOr = exclusiveOr_;
    p.clip = viewport_;
    screen_.primitives.push_back(p);
  }

  void text(int x, int y, const std::string& text, int colour) {
    Primitive p;
    p.kind = Primitive::Kind::Text;
    p.rect = textBox(x, y, text);
    p.colour = colour;
    p.font = font_;
    p.size = fontSize_;
    p.vertical = vertical_;
    p.text = text;
    p.exclusiveOr = exclusiveOr_;
    p.clip = viewport_;
    screen_.primitives.push_back(p);
  }

  int textWidth(std::string_view text) const {
    // No line is wider than a few screens; longer texts are cut off there.
    text = text.substr(0, 4 * SCREEN_WIDTH);
    if (font_ == 0) return 8 * fontSize_ * static_cast<int>(text.size());
    if (strokedWidth_) return strokedWidth_(font_, fontSize_, text);
    return (fontMetric(font_, fontSize_).drop + 1) * static_cast<int>(text.size());
  }

  // The cell `text` takes at (x, y): as wide as its advance, as tall as the
  // font's drop; a vertical text stands upwards from (x, y).
  Rect textBox(int x, int y, std::string_view text) const {
    const int width = std::max(1, textWidth(text));
    const int height = fontMetric(font_, fontSize_).drop + 1;
    if (vertical_) return Rect{x, y - width + 1, x + height - 1, y};
    return Rect{x, y, x + width - 1, y + height - 1};
  }

  void buttonAt(Rect r, int hotkey, const std::string& parameter) {
    const std::vector<std::string> parts = splitAtMarks(parameter);
    const std::string label = parts.size() > 1 ? parts[1] : "";
    const std::string command = parts.size() > 2 ? parts[2] : "";
    const ButtonStyle& s = style_;
    // A style with a fixed size gives every button that size from its corner.
    if (s.width > 0 && s.height > 0) r = Rect{r.x0, r.y0, r.x0 + s.width - 1, r.y0 + s.height - 1};

    // The bevel stands outside the base image, and the mouse field takes it in.
    Rect outer = r;
    if (s.flags & button::BEVEL) {
      const int b = s.bevel;
      outer = Rect{r.x0 - b, r.y0 - b, r.x1 + b, r.y1 + b};
      fill(Rect{outer.x0, outer.y0, outer.x1, r.y0 - 1}, s.bright);
      fill(Rect{outer.x0, r.y0, r.x0 - 1, r.y1}, s.bright);
      fill(Rect{outer.x0, r.y1 + 1, outer.x1, outer.y1}, s.dark);
      fill(Rect{r.x1 + 1, r.y0, outer.x1, r.y1}, s.dark);
      fill(Rect{r.x1 + 1, outer.y0, outer.x1, r.y0 - 1}, s.cornerColour);
      fill(Rect{outer.x0, r.y1 + 1, r.x0 - 1, outer.y1}, s.cornerColour);
    }
    if (s.flags & button::RECESSED) {
      // A black outline round the whole image, and round that an inverted
      // bevel: dark above and left, bright below and right.
      frame(Rect{outer.x0 - 1, outer.y0 - 1, outer.x1 + 1, outer.y1 + 1}, 0, 0);
      frame(Rect{outer.x0 - 2, outer.y0 - 2, outer.x1 + 2, outer.y1 + 2}, s.dark, s.bright);
    }
    fill(r, s.surface);
    if (s.flags & button::SUNKEN) {
      frame(Rect{r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1}, s.dark, s.bright);
    }
    if (s.flags & button::CHISEL) {
      // The groove: a dark line at the inset the button's height (in pixels,
      // edges included) gives, with a bright line one pixel below and right
      // of it as its shadow, the dark drawn last where the two meet.
      const int height = r.y1 - r.y0 + 1;
      ChiselInset inset = CHISEL_INSETS[0];
      for (const ChiselInset& row : CHISEL_INSETS) {
        if (height >= row.fromHeight) inset = row;
      }
      const Rect groove{r.x0 + inset.x, r.y0 + inset.y, r.x1 - inset.x - 1, r.y1 - inset.y - 1};
      if (groove.x1 > groove.x0 && groove.y1 > groove.y0) {
        frame(Rect{groove.x0 + 1, groove.y0 + 1, groove.x1 + 1, groove.y1 + 1}, s.bright, s.bright);
        frame(groove, s.dark, s.dark);
      }
    }

    const FontMetric m = fontMetric(font_, fontSize_);
    const int w = textWidth(label);
    const int h = m.drop + 1;
    // Centred on the capitals, from their top to the baseline; with the
    // adjusting flag, to the lowest descender.
    const int bottom = (s.flags & button::ADJUST_CENTRING) ? m.drop : m.base;
    int x = (r.x0 + r.x1 + 1 - w) / 2;
    int y = (r.y0 + r.y1 - (m.top + bottom)) / 2;
    switch (s.orientation) {
      case 0:
        y = outer.y0 - h - 1;  // above
        break;
      case 1:
        x = outer.x0 - w - 1;  // to the left
        break;
      case 3:
        x = outer.x1 + 2;  // to the right
        break;
      case 4:
        y = outer.y1 + 2;  // beneath
        break;
      default:
        break;  // centred
    }
    if (s.orientation != 1 && s.orientation != 3) {
      const int indent = (s.flags & button::CHISEL) ? 20 : 10;
      if (s.flags2 & button::LEFT_JUSTIFY) x = r.x0 + indent;
      if (s.flags2 & button::RIGHT_JUSTIFY) x = r.x1 + 1 - indent - w;
    }
    if (s.flags & button::DROP_SHADOW) text(x + 1, y + 1, label, s.shadowColour);
    text(x, y, label, s.labelColour);
    hotkeyMarks(label, hotkey, x, y);

    if (s.flags & button::MOUSE) {
      screen_.mouseFields.push_back(MouseField{outer, hotkey, s.flags, label, command});
    }
  }

  // The first hotkey character of the label (either case) drawn again in the
  // underline colour, and underlined in it: below the baseline, or below the
  // descender for a character that has one.
  void hotkeyMarks(const std::string& label, int hotkey, int x, int y) {
    const bool highlight = (style_.flags2 & button::HIGHLIGHT_HOTKEY) != 0;
    const bool underline = (style_.flags & button::UNDERLINE_HOTKEY) != 0;
    if (!highlight && !underline) return;
    const auto upper = [](int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    for (std::size_t i = 0; i < label.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(label[i]);
      if (upper(c) != upper(hotkey)) continue;
      const int left = x + textWidth(std::string_view(label).substr(0, i));
      const std::string character(1, static_cast<char>(c));
      if (highlight) text(left, y, character, style_.underlineColour);
      if (underline) {
        const FontMetric m = fontMetric(font_, fontSize_);
        const int row = y + (hasDescender(c) ? m.drop : m.base) + 1;
        fill(Rect{left, row, left + textWidth(character) - 1, row}, style_.underlineColour);
      }
      return;
    }
  }

  // Top and left edges in `first`, bottom and right in `second`.
  void frame(const Rect& r, int first, int second) {
    fill(Rect{r.x0, r.y0, r.x1, r.y0}, first);
    fill(Rect{r.x0, r.y0, r.x0, r.y1}, first);
    fill(Rect{r.x0, r.y1, r.x1, r.y1}, second);
    fill(Rect{r.x1, r.y0, r.x1, r.y1}, second);
  }

  TextWidth strokedWidth_;
  RipScreen screen_;
  Rect viewport_ = FULL_SCREEN;
  ButtonStyle style_;
  int colour_ = 15;
  int font_ = 0;
  int fontSize_ = 1;
  bool vertical_ = false;
  bool exclusiveOr_ = false;
  bool ended_ = false;
};

}  // namespace

FontMetric fontMetric(int font, int size) {
  return METRICS[std::clamp(font, 0, 10)][std::clamp(size, 1, 10) - 1];
}

bool hasDescender(unsigned char c) {
  // RIPscrip's table of the characters with descenders, in CP437.
  switch (c) {
    case 'Q':
    case 'g':
    case 'j':
    case 'p':
    case 'q':
    case 'y':
    case 0x80:
    case 0x87:
    case 0x98:
    case 0x9F:
    case 0xAB:
    case 0xAC:
    case 0xE6:
    case 0xF4:
      return true;
    default:
      return c >= 0xB0 && c <= 0xDF;
  }
}

std::vector<std::string> ripPages(std::string_view bytes) {
  std::vector<std::string> pages;
  for (std::string& part : hostPages(bytes)) {
    if (part.find("|*") != std::string::npos) pages.push_back(std::move(part));
  }
  return pages;
}

RipScreen interpretRip(std::string_view page, const TextWidth& strokedWidth) {
  std::vector<RipProblem> problems;
  const std::vector<RipCommand> commands = parseRip(page, problems);
  if (!problems.empty()) {
    throw ViewError("line " + std::to_string(problems.front().line) + ": " +
                    problems.front().message);
  }
  Terminal terminal(strokedWidth);
  for (const RipCommand& command : commands) {
    if (terminal.ended()) break;
    terminal.run(command);
  }
  return terminal.take();
}

}  // namespace tavrell::view
