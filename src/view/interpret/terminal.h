#pragma once

#include <set>
#include <string>
#include <vector>

#include "view/interpret/display_list.h"
#include "view/parse/rip_script.h"

namespace tavrell::view {

/// The state of a RIPscrip terminal between commands, and what each command
/// adds to the display list.
class Terminal {
 public:
  Terminal(TextWidth strokedWidth, IconSource icons);

  void run(const RipCommand& c);
  /// Names something the picture leaves out, once.
  void skip(const std::string& what);
  bool ended() const { return ended_; }
  RipScreen take();

 private:
  struct ButtonStyle {
    int width = 0, height = 0, orientation = 2, flags = 0, bevel = 0;
    int labelColour = 15, shadowColour = 0, bright = 15, dark = 8, surface = 7;
    int group = 0, flags2 = 0, underlineColour = 15, cornerColour = 7;
  };

  // Windows, text cursor and the plain text of the text window.
  void resetWindows();
  void setViewport(const std::vector<int>& n);
  void setTextWindow(const std::vector<int>& n);
  Rect textWindowPixels() const;
  void rawText(const std::string& line);
  std::size_t ansiSequence(const std::string& line, std::size_t at);
  void textCell(unsigned char c);
  void newLine();
  void eraseToEndOfLine();

  // Styles.
  void setFontStyle(const std::vector<int>& n);
  void setLineStyle(const std::vector<int>& n);
  void setFillStyle(int pattern, int colour);

  // Drawing, in the viewport's coordinates.
  Primitive primitive(Primitive::Kind kind) const;
  Point absolute(int x, int y) const;
  void fill(const Rect& rect, int colour, const FillPattern& pattern = SOLID_FILL);
  void fillWithStyle(const Rect& relative);
  void line(int x0, int y0, int x1, int y1);
  void rectangle(int x0, int y0, int x1, int y1);
  void arc(int x, int y, int start, int end, int rx, int ry);
  void filledArc(int x, int y, int start, int end, int rx, int ry, bool pie);
  void bezier(const std::vector<int>& n);
  void polygon(const std::vector<int>& n, bool closed, bool filled);
  void floodFill(int x, int y, int border);
  void text(int x, int y, const std::string& text, int colour);
  void textAtPosition(const std::string& text);
  void regionText(bool justify, const std::string& line);
  void getImage(const std::vector<int>& n);
  void putImage(int x, int y, int mode);
  void loadIcon(const RipCommand& c);
  void copyRegion(const std::vector<int>& n);
  void mouseField(const RipCommand& c);

  int textWidth(std::string_view text) const;
  int textWidth(int font, int size, std::string_view text) const;
  Rect textBox(int x, int y, std::string_view text) const;
  const RipIcon* icon(const std::string& name);

  // Buttons (terminal_button.cc).
  void setButtonStyle(const std::vector<int>& n);
  void buttonAt(Rect r, int hotkey, bool selected, const std::string& parameter);
  bool buttonImage(Rect& r, const std::string& iconName);
  void bevel(const Rect& r, const Rect& outer);
  void recess(const Rect& outer);
  void chisel(const Rect& r);
  Point labelPlace(const Rect& r, const Rect& outer, int width) const;
  void label(const Rect& r, const Rect& outer, int hotkey, const std::string& text);
  void hotkeyMarks(const std::string& label, int hotkey, int x, int y);
  void frame(const Rect& r, int first, int second);

  TextWidth strokedWidth_;
  IconSource icons_;
  RipScreen screen_;
  std::set<std::string> skippedOnce_;

  Rect viewport_ = FULL_SCREEN;
  bool viewportOn_ = true;
  Rect textWindow_{0, 0, 79, 42};  // in cells
  int textSize_ = 0;
  bool textWrap_ = true;
  bool textWindowOn_ = true;
  Point cursor_;        // in cells, within the text window
  int textColour_ = 7;  // PC attribute colours of the text window's ANSI text
  int textBackground_ = 0;

  int colour_ = 15;
  bool exclusiveOr_ = false;
  std::uint16_t linePattern_ = 0xFFFF;
  int thickness_ = 1;
  FillPattern fillPattern_ = SOLID_FILL;
  FillPattern userPattern_ = SOLID_FILL;  // the last RIP_FILL_PATTERN's
  int fillColour_ = 15;
  int font_ = 0;
  int fontSize_ = 1;
  bool vertical_ = false;
  Point position_;  // the drawing position, in the viewport

  Rect region_;  // a text region of RIP_BEGIN_TEXT, in the viewport
  int regionRow_ = 0;
  bool inRegion_ = false;

  int clipboardWidth_ = 0, clipboardHeight_ = 0;  // none when 0
  ButtonStyle style_;
  bool ended_ = false;
};

}  // namespace tavrell::view
