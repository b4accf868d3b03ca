/*
 * Turns the commands of one RIP page into a list of drawing primitives and mouse fields. ripPages
 * picks the pages out of a file, and interpretRip parses one of them and feeds its commands in
 * order to a Terminal. There a command either changes the state (viewport, font, colour, button
 * style) or appends primitives that copy the state in force. Order therefore matters: a setting
 * reaches only what is drawn after it.
 */
#include "view/rip_screen.h"

#include <algorithm>

#include "view/host_text.h"

namespace tavrell::view {
namespace {

// Both corners of a Rect belong to it, hence the - 1.
const Rect FULL_SCREEN{0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1};

struct ButtonStyle {
  int width = 0, height = 0, orientation = 2, flags = 0, bevel = 0;
  int labelColour = 15, shadowColour = 0, bright = 15, dark = 8, surface = 7;
  int group = 0, flags2 = 0, underlineColour = 15, cornerColour = 7;
};

// Reads n[0] to n[13] by position, so the caller must pass at least fourteen numbers.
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

// Gives one part more than there are marks, empty ones included: "<>Doors<>D" becomes "", "Doors"
// and "D", and a text without marks comes back as its single part.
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
  void run(const RipCommand& c) {
    const std::vector<int>& n = c.numbers;
    if (c.name == "*") {
      // Set before the fill below, which copies viewport_ as its clip; with the old viewport only
      // a part of the screen would be cleared.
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
      font_ = n[0];
      fontSize_ = std::clamp(n[2], 1, 10);  // the sizes RIPscrip fonts come in
    } else if (c.name == "c") {
      // Keeps the low four bits, so the colour stays within 0 to 15: 17 becomes 1.
      colour_ = n[0] & 15;
    } else if (c.name == "W") {
      exclusiveOr_ = n[0] == 1;
    } else if (c.name == "@") {
      text(n[0], n[1], c.text, colour_);
    } else if (c.name == "1B") {
      // Replaces the whole style; buttons already drawn keep their look, as their primitives hold
      // the colours themselves.
      style_ = buttonStyleOf(n);
    } else if (c.name == "1U") {
      buttonAt(Rect{n[0], n[1], n[2], n[3]}, n[4], c.text);
    } else if (c.name == "#") {
      ended_ = true;
    }
    // "=" (line style) changes nothing that a menu draws.
  }

  bool ended() const { return ended_; }
  // Moves the screen out, so this is the last call a Terminal takes.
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
    p.rect = textBox(x, y, font_, fontSize_, text.size());
    p.colour = colour;
    p.font = font_;
    p.size = fontSize_;
    p.text = text;
    p.exclusiveOr = exclusiveOr_;
    p.clip = viewport_;
    screen_.primitives.push_back(p);
  }

  // Draws from the outside in and from back to front: bevel, recess, surface, chisel, then label
  // and underline. Of the parameter's parts the second is the label and the third the host
  // command; parts that are absent count as empty.
  void buttonAt(const Rect& r, int hotkey, const std::string& parameter) {
    const std::vector<std::string> parts = splitAtMarks(parameter);
    const std::string label = parts.size() > 1 ? parts[1] : "";
    const std::string command = parts.size() > 2 ? parts[2] : "";
    const ButtonStyle& s = style_;

    if (s.flags & button::BEVEL) {
      const int b = s.bevel;
      // The strips lie outside the button. For x 100 to 199, y 100 to 149 and a bevel of 2, the
      // top strip covers 98,98 to 201,99. The two corner squares come last because they overlap
      // the ends of the top and bottom strips, here at 200,98 to 201,99.
      fill(Rect{r.x0 - b, r.y0 - b, r.x1 + b, r.y0 - 1}, s.bright);
      fill(Rect{r.x0 - b, r.y0, r.x0 - 1, r.y1}, s.bright);
      fill(Rect{r.x0 - b, r.y1 + 1, r.x1 + b, r.y1 + b}, s.dark);
      fill(Rect{r.x1 + 1, r.y0, r.x1 + b, r.y1}, s.dark);
      fill(Rect{r.x1 + 1, r.y0 - b, r.x1 + b, r.y0 - 1}, s.cornerColour);
      fill(Rect{r.x0 - b, r.y1 + 1, r.x0 - 1, r.y1 + b}, s.cornerColour);
    }
    if (s.flags & button::RECESSED)
      frame(Rect{r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1}, s.dark, s.bright);
    fill(r, s.surface);
    // A difference of 8 means at least 9 pixels each way, which leaves the inner frame, 3 pixels
    // in from each edge, a positive size.
    if ((s.flags & button::CHISEL) && r.y1 - r.y0 >= 8 && r.x1 - r.x0 >= 8) {
      frame(Rect{r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2}, s.dark, s.bright);
      frame(Rect{r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3}, s.bright, s.dark);
    }

    const Rect box = textBox(0, 0, font_, fontSize_, label.size());
    // The box starts at 0,0 and includes its last pixel, so the corner plus one is the size.
    const int w = box.x1 + 1;
    const int h = box.y1 + 1;
    // Centred first; the orientation then moves one axis only. A label 40 wide on a button from
    // 100 to 199 starts at (100 + 199 + 1 - 40) / 2 = 130, with 30 pixels free on either side.
    int x = (r.x0 + r.x1 + 1 - w) / 2;
    int y = (r.y0 + r.y1 + 1 - h) / 2;
    switch (s.orientation) {
      case 0:
        // The label's last row is r.y0 - 2, so one row stays free between it and the button; the
        // other sides keep the same gap.
        y = r.y0 - h - 1;
        break;  // above
      case 1:
        x = r.x0 - w - 1;
        break;  // to the left
      case 3:
        x = r.x1 + 2;
        break;  // to the right
      case 4:
        y = r.y1 + 2;
        break;  // beneath
      default:
        break;  // centred
    }
    // Before the label, which must lie on top of its shadow.
    if (s.flags & button::DROP_SHADOW) text(x + 1, y + 1, label, s.shadowColour);
    text(x, y, label, s.labelColour);
    if (s.flags & button::UNDERLINE_HOTKEY) underlineHotkey(label, hotkey, x, y + h);

    if (s.flags & button::MOUSE) {
      screen_.mouseFields.push_back(MouseField{r, hotkey, s.flags, label, command});
    }
  }

  // Underlines the first character that matches and no other. Only a to z are raised to capitals,
  // so the hotkey must be the code of a capital: 'd' (100) is compared as 68.
  void underlineHotkey(const std::string& label, int hotkey, int x, int y) {
    for (std::size_t i = 0; i < label.size(); ++i) {
      // Through unsigned char, as bytes from 128 up could otherwise turn negative.
      const int c = static_cast<unsigned char>(label[i]);
      const int upper = c >= 'a' && c <= 'z' ? c - 32 : c;
      if (upper != hotkey) continue;
      const int cell = textBox(0, 0, font_, fontSize_, 1).x1 + 1;
      const int left = x + static_cast<int>(i) * cell;
      fill(Rect{left, y, left + cell - 1, y}, style_.underlineColour);
      return;
    }
  }

  // Top and left edges in `first`, bottom and right in `second`.
  void frame(const Rect& r, int first, int second) {
    // The bottom and right edges are drawn last, so the top right and bottom left corner pixels
    // take `second`.
    fill(Rect{r.x0, r.y0, r.x1, r.y0}, first);
    fill(Rect{r.x0, r.y0, r.x0, r.y1}, first);
    fill(Rect{r.x0, r.y1, r.x1, r.y1}, second);
    fill(Rect{r.x1, r.y0, r.x1, r.y1}, second);
  }

  RipScreen screen_;
  Rect viewport_ = FULL_SCREEN;
  ButtonStyle style_;
  int colour_ = 15;
  int font_ = 0;
  int fontSize_ = 1;
  bool exclusiveOr_ = false;
  bool ended_ = false;
};

}  // namespace

// Corners are inclusive: five characters of font 0 at size 2, placed at 10,20, take 80 by 16
// pixels and give 10,20 to 89,35.
Rect textBox(int x, int y, int font, int size, std::size_t length) {
  // The 8 x 8 font has fixed cells; the stroked stand-in is given cells of
  // the same proportion at its larger height.
  const int cellWidth = font == 0 ? 8 * size : 7 * size * 2;
  const int cellHeight = font == 0 ? 8 * size : 11 * size * 2;
  // No line is wider than a few screens; longer texts are cut off there.
  const int cells = static_cast<int>(std::min<std::size_t>(length, 4 * SCREEN_WIDTH));
  // At least one pixel, so that an empty text does not give a box whose right edge lies left of
  // its start.
  const int width = std::max(1, cellWidth * cells);
  return Rect{x, y, x + width - 1, y + cellHeight - 1};
}

std::vector<std::string> ripPages(std::string_view bytes) {
  std::vector<std::string> pages;
  for (std::string& part : hostPages(bytes)) {
    // Parts without a "|*" are dropped, so page numbers count only the parts that hold one.
    if (part.find("|*") != std::string::npos) pages.push_back(std::move(part));
  }
  return pages;
}

RipScreen interpretRip(std::string_view page) {
  std::vector<RipProblem> problems;
  const std::vector<RipCommand> commands = parseRip(page, problems);
  // A page with any problem is refused whole; the message names the first one and nothing is
  // drawn.
  if (!problems.empty()) {
    throw ViewError("line " + std::to_string(problems.front().line) + ": " +
                    problems.front().message);
  }
  Terminal terminal;
  for (const RipCommand& command : commands) {
    if (terminal.ended()) break;
    terminal.run(command);
  }
  return terminal.take();
}

}  // namespace tavrell::view
