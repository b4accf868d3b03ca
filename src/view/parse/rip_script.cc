/*
 * Splits a RIPscrip file into commands and checks their numbers. parseRip joins continued lines,
 * parts plain text from commands, cuts the commands at their bars and reads each by the shape its
 * name has in the command table; a command it cannot read becomes a problem and the rest still
 * come back. checkRip runs that same parse, then gives each command's numbers to the range check
 * for its op. Those checks index the numbers without looking at the size, relying on parseCommand
 * to have stored one for each width in the table, so a shape and its check must change together.
 */
#include "view/parse/rip_script.h"

#include <algorithm>
#include <limits>

namespace tavrell::view {
namespace {

// The command character of these two names is the ESC byte itself, so messages have to swap in a
// readable form.
constexpr std::string_view QUERY_NAME = "1\x1b";
constexpr std::string_view BLOCK_MODE_NAME = "9\x1b";

// A RIPscrip line once its continuations are joined: where it began, and
// its bytes.
struct JoinedLine {
  int number = 0;
  std::string bytes;
};

// A line of nothing but backslashes has no other character to find, and then its whole length is
// the count.
std::size_t trailingBackslashes(std::string_view line) {
  const std::size_t last = line.find_last_not_of('\\');
  return line.size() - (last == std::string_view::npos ? 0 : last + 1);
}

// The lines of a file; a line that ends in an odd number of backslashes
// goes on in the next one (an even number are literal backslashes).
std::vector<JoinedLine> joinedLines(std::string_view bytes) {
  std::vector<JoinedLine> lines;
  bool continues = false;
  int number = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    // The carriage return has to go before the backslashes are counted, or it would hide the one
    // that continues a DOS line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    // `continues` starts false, so the first line always adds an entry and lines.back() below is
    // valid. The number is that of the first physical line, while `number` counts every one.
    if (!continues) lines.push_back({number, ""});
    continues = trailingBackslashes(line) % 2 == 1;
    // Only the last backslash is the continuation mark: of three at the end, two stay behind as an
    // escaped backslash.
    if (continues) line.remove_suffix(1);
    lines.back().bytes.append(line);
    start = end + 1;
  }
  return lines;
}

// Where the RIPscrip part of a line begins: "!" in the first column, or a
// Ctrl-A or Ctrl-B anywhere; npos for a line of plain text.
std::size_t ripStart(std::string_view line) {
  if (line.substr(0, 2) == "!|") return 0;
  const std::size_t control = line.find_first_of("\x01\x02");
  // When the control character is the last byte, control + 1 equals the size, for which substr
  // gives an empty view rather than throwing.
  if (control != std::string_view::npos && line.substr(control + 1, 1) == "|") return control;
  return std::string_view::npos;
}

// The commands of a RIPscrip line, split at the bars that no backslash
// escapes; each keeps its escapes for the text parameter to undo.
std::vector<std::string_view> commandBodies(std::string_view line) {
  // The bodies are views into `line`, whose bytes must outlive them. For example, |c0F|Ta\|b gives
  // c0F and Ta\|b.
  std::vector<std::string_view> bodies;
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      // Steps over the escaped character as well, so \| does not split, while in \\| the bar
      // follows a complete escape and does.
      ++i;
      continue;
    }
    if (line[i] != '|') continue;
    // Until the first bar `start` is npos, so whatever stands before that bar belongs to no
    // command.
    if (start != std::string_view::npos) bodies.push_back(line.substr(start, i - start));
    start = i + 1;
  }
  if (start != std::string_view::npos) bodies.push_back(line.substr(start));
  return bodies;
}

std::string withoutEscapes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash with nothing after it escapes nothing and is kept as it is.
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Level digits (1 to 9, then any digits) and the command character.
std::size_t nameLength(std::string_view body) {
  // c0F has no level digit, so its name is c; 1M begins with one, so its name is two long. A
  // leading 0 is not a level and counts as the command character.
  std::size_t length = 0;
  if (!body.empty() && body[0] >= '1' && body[0] <= '9') {
    while (length < body.size() && length < 9 && body[length] >= '0' && body[length] <= '9') {
      ++length;
    }
  }
  // A body of digits alone, such as 1, has no command character; the minimum keeps the length
  // within the body.
  return std::min(body.size(), length + 1);
}

// No lower bound is needed here or in the checks below: parseCommand rejects a negative value
// before it gets into the numbers.
bool isColour(int value) { return value <= 15; }

bool onScreen(int x, int y) { return x < SCREEN_WIDTH && y < SCREEN_HEIGHT; }

// The corners n[at] to n[at + 3] in order and on the screen; four zeros too
// when `emptyAllowed`.
bool isBox(const std::vector<int>& n, std::size_t at, bool emptyAllowed) {
  if (emptyAllowed && n[at] == 0 && n[at + 1] == 0 && n[at + 2] == 0 && n[at + 3] == 0) {
    return true;
  }
  // Testing the far corner against the screen is enough, since the near one is no greater in
  // either direction.
  return n[at] <= n[at + 2] && n[at + 1] <= n[at + 3] && onScreen(n[at + 2], n[at + 3]);
}

std::string outsideTheScreen(const std::vector<int>& n, std::size_t at) {
  std::string text = "(";
  text += std::to_string(n[at]) + ", " + std::to_string(n[at + 1]) + ") to (" +
          std::to_string(n[at + 2]) + ", " + std::to_string(n[at + 3]) +
          ") lies outside the 640 x 350 screen";
  return text;
}

std::string notAColour(int value) { return "colour " + std::to_string(value) + " is not 0 to 15"; }

std::string textWindowProblem(const std::vector<int>& n) {
  static constexpr int COLUMNS[] = {80, 91, 80, 91, 40};
  static constexpr int ROWS[] = {43, 43, 25, 25, 25};
  // A window of four zeros is no window: its wrap and size mean nothing.
  const bool off = n[0] == 0 && n[1] == 0 && n[2] == 0 && n[3] == 0;
  if (off) return "";
  // This test must come before the next but one, which uses n[5] as the index into both five-entry
  // tables.
  if (n[5] > 4) return "text size " + std::to_string(n[5]) + " is not 0 to 4";
  if (n[4] > 1) return "wrap " + std::to_string(n[4]) + " is not 0 or 1";
  // The corners are inclusive and count from 0: size 1 has 91 x 43 cells, so the last column is 90
  // and the last row 42.
  if (n[0] > n[2] || n[1] > n[3] || n[2] >= COLUMNS[n[5]] || n[3] >= ROWS[n[5]]) {
    return "the window (" + std::to_string(n[0]) + ", " + std::to_string(n[1]) + ") to (" +
           std::to_string(n[2]) + ", " + std::to_string(n[3]) + ") does not fit " +
           std::to_string(COLUMNS[n[5]]) + " x " + std::to_string(ROWS[n[5]]) + " cells";
  }
  return "";
}

std::string viewportProblem(const std::vector<int>& n) {
  return isBox(n, 0, true) ? "" : outsideTheScreen(n, 0);
}

std::string buttonProblem(const std::vector<int>& n) {
  if (n[4] > 255) return "hotkey " + std::to_string(n[4]) + " is not a character code 0 to 255";
  if (n[5] > 3) return "button flags " + std::to_string(n[5]) + " are not 0 to 3";
  // A far corner of (0, 0) is accepted for a button as long as the near one is on the screen:
  // (100, 50) to (0, 0) fails isBox for its order but passes here.
  const bool atACorner = n[2] == 0 && n[3] == 0 && onScreen(n[0], n[1]);
  return isBox(n, 0, false) || atACorner ? "" : outsideTheScreen(n, 0);
}

std::string mouseProblem(const std::vector<int>& n) {
  if (n[5] > 1 || n[6] > 1) return "the invert and clear flags are 0 or 1";
  // The box starts at n[1], as another number comes before it in this command.
  return isBox(n, 1, false) ? "" : outsideTheScreen(n, 1);
}

std::string getImageProblem(const std::vector<int>& n) {
  return isBox(n, 0, false) ? "" : outsideTheScreen(n, 0);
}

std::string copyRegionProblem(const std::vector<int>& n) {
  if (!isBox(n, 0, false)) return outsideTheScreen(n, 0);
  // n[5] is the top row of the copy and n[3] - n[1] its height less one, so the sum is its last
  // row. Rows 100 to 149 copied to 300 end at 349, which fits; copied to 301 they end at 350,
  // which does not.
  return n[5] + n[3] - n[1] < SCREEN_HEIGHT ? "" : "the copy would leave the screen";
}

std::string colourProblem(const std::vector<int>& n) {
  return isColour(n[0]) ? "" : notAColour(n[0]);
}

std::string paletteProblem(const std::vector<int>& n) {
  for (int value : n) {
    if (value > 63) return "palette value " + std::to_string(value) + " is not 0 to 63";
  }
  return "";
}

std::string onePaletteProblem(const std::vector<int>& n) {
  if (!isColour(n[0])) return notAColour(n[0]);
  return n[1] <= 63 ? "" : "palette value " + std::to_string(n[1]) + " is not 0 to 63";
}

std::string writeModeProblem(const std::vector<int>& n) {
  return n[0] <= 1 ? "" : "write mode " + std::to_string(n[0]) + " is not 0 or 1";
}

std::string fontStyleProblem(const std::vector<int>& n) {
  if (n[0] > LAST_FONT) return "font " + std::to_string(n[0]) + " is not 0 to 10";
  if (n[1] > 1) return "direction " + std::to_string(n[1]) + " is not 0 or 1";
  if (n[2] < 1 || n[2] > LARGEST_FONT_SIZE) {
    return "size " + std::to_string(n[2]) + " is not 1 to 10";
  }
  return "";
}

std::string lineStyleProblem(const std::vector<int>& n) {
  if (n[0] > 4) return "line style " + std::to_string(n[0]) + " is not 0 to 4";
  if (n[2] != 1 && n[2] != 3) return "thickness " + std::to_string(n[2]) + " is not 1 or 3";
  return "";
}

std::string fillStyleProblem(const std::vector<int>& n) {
  if (n[0] > 11) return "fill pattern " + std::to_string(n[0]) + " is not 0 to 11";
  return isColour(n[1]) ? "" : notAColour(n[1]);
}

// Rows take their low eight bits; the standard's own example goes past 255.
std::string fillPatternProblem(const std::vector<int>& n) {
  // The eight rows of the pattern are n[0] to n[7], the colour follows them.
  return isColour(n[8]) ? "" : notAColour(n[8]);
}

std::string fillProblem(const std::vector<int>& n) {
  return isColour(n[2]) ? "" : "border colour " + std::to_string(n[2]) + " is not 0 to 15";
}

std::string pointCountProblem(const std::vector<int>& n) {
  // This looks at the count as written, not at the pairs read. A count of GO is 600: parseCommand
  // reads 512 pairs for it, but n[0] stays 600 and is reported here.
  return n[0] >= 2 && n[0] <= 512 ? "" : std::to_string(n[0]) + " points, not 2 to 512";
}

std::string pasteModeProblem(const std::vector<int>& n) {
  // Serves both PUT_IMAGE and LOAD_ICON, because the mode is the third number of each.
  return n[2] <= 4 ? "" : "paste mode " + std::to_string(n[2]) + " is not 0 to 4";
}

std::string buttonStyleProblem(const std::vector<int>& n) {
  if (n[2] > 4) return "label orientation " + std::to_string(n[2]) + " is not 0 to 4";
  // The positions of the colours in the command's fifteen numbers; 10 and 11 between them are not
  // colours and go unchecked.
  for (std::size_t i : {5, 6, 7, 8, 9, 12, 13}) {
    if (!isColour(n[i])) return notAColour(n[i]);
  }
  return "";
}

// The commands whose numbers have ranges, each with its check; the others'
// numbers take any value.
struct RangeCheck {
  RipOp op;
  // Returns an empty string when nothing is wrong, otherwise the message without the command's
  // name, which checkRip puts in front.
  std::string (*problem)(const std::vector<int>& numbers);
};
constexpr RangeCheck RANGE_CHECKS[] = {
    {RipOp::TEXT_WINDOW, textWindowProblem},
    {RipOp::VIEWPORT, viewportProblem},
    {RipOp::COLOR, colourProblem},
    {RipOp::SET_PALETTE, paletteProblem},
    {RipOp::ONE_PALETTE, onePaletteProblem},
    {RipOp::WRITE_MODE, writeModeProblem},
    {RipOp::FONT_STYLE, fontStyleProblem},
    {RipOp::POLYGON, pointCountProblem},
    {RipOp::FILL_POLYGON, pointCountProblem},
    {RipOp::POLYLINE, pointCountProblem},
    {RipOp::FILL, fillProblem},
    {RipOp::LINE_STYLE, lineStyleProblem},
    {RipOp::FILL_STYLE, fillStyleProblem},
    {RipOp::FILL_PATTERN, fillPatternProblem},
    {RipOp::MOUSE, mouseProblem},
    {RipOp::GET_IMAGE, getImageProblem},
    {RipOp::PUT_IMAGE, pasteModeProblem},
    {RipOp::LOAD_ICON, pasteModeProblem},
    {RipOp::BUTTON_STYLE, buttonStyleProblem},
    {RipOp::BUTTON, buttonProblem},
    {RipOp::COPY_REGION, copyRegionProblem},
};

// What the numbers of one command must hold, besides being MegaNums.
std::string outOfRange(const RipCommand& c) {
  for (const RangeCheck& check : RANGE_CHECKS) {
    if (check.op == c.op) return check.problem(c.numbers);
  }
  return "";
}

// One command from its body, or a problem.
bool parseCommand(std::string_view body, int line, RipCommand& command,
                  std::vector<RipProblem>& problems) {
  // Each return of false below may leave `command` partly filled, so the caller must drop it.
  if (body.empty()) return false;  // a bar with nothing after it: a terminal passes it by
  command.line = line;
  command.name = std::string(body.substr(0, nameLength(body)));
  body.remove_prefix(command.name.size());
  const RipCommandShape* shape = ripCommandShape(command.name);
  const std::string printable = command.name == QUERY_NAME        ? "1<ESC>"
                                : command.name == BLOCK_MODE_NAME ? "9<ESC>"
                                                                  : command.name;
  if (shape == nullptr) {
    problems.push_back({line, "unknown command |" + printable});
    return false;
  }
  command.op = shape->op;
  // A copy, because a count of points lengthens the list while it is being read: |P03 adds six
  // widths of 2 behind the first. The loop goes by index and asks for the size on each turn, so it
  // takes in the added widths and survives their insertion.
  std::vector<int> widths = shape->widths;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const auto width = static_cast<std::size_t>(widths[i]);
    // Holds only for the last `reservedTail` widths and only when nothing is left of the body.
    // FONT_STYLE has four widths and a tail of 1, so its fourth number may be missing, but a
    // single digit of it is still cut short.
    if (body.empty() && i + static_cast<std::size_t>(shape->reservedTail) >= widths.size()) {
      command.numbers.push_back(0);  // a reserved parameter left out
      continue;
    }
    if (body.size() < width) {
      problems.push_back({line, "|" + printable + ": the parameters are cut short"});
      return false;
    }
    const int value = megaNum(body.substr(0, width));
    if (value < 0) {
      problems.push_back({line, "|" + printable + ": \"" + std::string(body.substr(0, width)) +
                                    "\" is not a MegaNum"});
      return false;
    }
    // Numbers are stored in the order of the widths, zeros for omitted ones included, so a check
    // can rely on fixed positions.
    command.numbers.push_back(value);
    body.remove_prefix(width);
    // A count of points: that many (x, y) pairs follow, up to the most a
    // terminal takes.
    if (shape->points && i == 0) widths.insert(widths.end(), 2 * std::min(value, 512), 2);
  }
  // Text after a command's parameters is ignored by a terminal, and the
  // command still taken, so it is no problem.
  if (shape->text) command.text = withoutEscapes(body);
  return true;
}

}  // namespace

std::string printableName(std::string_view name) {
  std::string out;
  for (char c : name) out += c == '\x1b' ? std::string("<ESC>") : std::string(1, c);
  return out;
}

namespace {

// Every command the previewer knows: its name, what it does, its numbers.
const std::vector<RipCommandShape> RIP_COMMAND_SET = {
    {"w", RipOp::TEXT_WINDOW, {2, 2, 2, 2, 1, 1}},
    {"v", RipOp::VIEWPORT, {2, 2, 2, 2}},
    {"*", RipOp::RESET_WINDOWS, {}},
    {"e", RipOp::ERASE_WINDOW, {}},
    {"E", RipOp::ERASE_VIEW, {}},
    {"g", RipOp::GOTOXY, {2, 2}},
    {"H", RipOp::HOME, {}},
    {">", RipOp::ERASE_EOL, {}},
    {"c", RipOp::COLOR, {2}},
    {"Q", RipOp::SET_PALETTE, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"a", RipOp::ONE_PALETTE, {2, 2}},
    {"W", RipOp::WRITE_MODE, {2}},
    {"m", RipOp::MOVE, {2, 2}},
    {"T", RipOp::TEXT, {}, true},
    {"@", RipOp::TEXT_XY, {2, 2}, true},
    {"Y", RipOp::FONT_STYLE, {2, 2, 2, 2}, false, false, "", 1},
    {"X", RipOp::PIXEL, {2, 2}},
    {"L", RipOp::LINE, {2, 2, 2, 2}},
    {"R", RipOp::RECTANGLE, {2, 2, 2, 2}},
    {"B", RipOp::BAR, {2, 2, 2, 2}},
    {"C", RipOp::CIRCLE, {2, 2, 2}},
    {"O", RipOp::OVAL, {2, 2, 2, 2, 2, 2}},
    {"o", RipOp::FILLED_OVAL, {2, 2, 2, 2}},
    {"A", RipOp::ARC, {2, 2, 2, 2, 2}},
    {"V", RipOp::OVAL_ARC, {2, 2, 2, 2, 2, 2}},
    {"I", RipOp::PIE_SLICE, {2, 2, 2, 2, 2}},
    {"i", RipOp::OVAL_PIE_SLICE, {2, 2, 2, 2, 2, 2}},
    {"Z", RipOp::BEZIER, {2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"P", RipOp::POLYGON, {2}, false, true},
    {"p", RipOp::FILL_POLYGON, {2}, false, true},
    {"l", RipOp::POLYLINE, {2}, false, true},
    {"F", RipOp::FILL, {2, 2, 2}},
    {"=", RipOp::LINE_STYLE, {2, 4, 2}},
    {"S", RipOp::FILL_STYLE, {2, 2}},
    {"s", RipOp::FILL_PATTERN, {2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"#", RipOp::NO_MORE, {}},
    {"1M", RipOp::MOUSE, {2, 2, 2, 2, 2, 1, 1, 5}, true},
    {"1K", RipOp::KILL_MOUSE_FIELDS, {}},
    {"1T", RipOp::BEGIN_TEXT, {2, 2, 2, 2, 2}, false, false, "", 1},
    {"1t", RipOp::REGION_TEXT, {1}, true},
    {"1E", RipOp::END_TEXT, {}},
    {"1C", RipOp::GET_IMAGE, {2, 2, 2, 2, 1}, false, false, "", 1},
    {"1P", RipOp::PUT_IMAGE, {2, 2, 2, 1}, false, false, "", 1},
    {"1W", RipOp::WRITE_ICON, {1}, true, false, "writes an icon file on the caller's disk"},
    {"1I", RipOp::LOAD_ICON, {2, 2, 2, 1, 2}, true},
    {"1B", RipOp::BUTTON_STYLE, {2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 6}, false, false, "", 1},
    {"1U", RipOp::BUTTON, {2, 2, 2, 2, 2, 1, 1}, true},
    {"1D", RipOp::DEFINE, {3, 2}, true, false, "defines a text variable"},
    {QUERY_NAME, RipOp::QUERY, {1, 3}, true, false, "asks the caller's terminal"},
    {"1G", RipOp::COPY_REGION, {2, 2, 2, 2, 2, 2}},
    {"1R", RipOp::READ_SCENE, {8}, true, false, "reads a scene from the caller's disk"},
    {"1F", RipOp::FILE_QUERY, {2, 4}, true, false, "asks about a file on the caller's disk"},
    {BLOCK_MODE_NAME, RipOp::ENTER_BLOCK_MODE, {1, 1, 2, 4}, true, false, "starts a file transfer"},
};

}  // namespace

// The table is filled when the program starts, so the initialiser of a static object in another
// source file must not count on it.
const std::vector<RipCommandShape>& ripCommandSet() { return RIP_COMMAND_SET; }

// The name must match whole, level digits and case included: e and E are different commands. The
// pointer leads into the static table, so it stays valid and is not the caller's to free.
const RipCommandShape* ripCommandShape(std::string_view name) {
  for (const RipCommandShape& shape : ripCommandSet()) {
    if (shape.name == name) return &shape;
  }
  return nullptr;
}

// Base 36 with capital letters only: 0F is 15 and HR is 17 * 36 + 27 = 639. A lower-case letter or
// any other character gives -1, which is free to mean failure as no valid number is negative; no
// digits at all give 0.
int megaNum(std::string_view digits) {
  // Six digits reach past an int; such values (reserved fields) saturate.
  long long value = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
    if (digit < 0) return -1;
    // Capping at every digit, not just at the end, keeps the product within a long long however
    // many digits come.
    value = std::min<long long>(value * 36 + digit, std::numeric_limits<int>::max());
  }
  return static_cast<int>(value);
}

// Problems are added to the caller's list, which is not cleared first. Commands come back in file
// order.
std::vector<RipCommand> parseRip(std::string_view bytes, std::vector<RipProblem>& problems) {
  // A DOS end-of-file mark ends the scene; a SAUCE record of the drawing
  // program may follow it.
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<RipCommand> commands;
  // The joined lines live until the loop ends, which the views taken below depend on; parseCommand
  // copies the name and text it keeps.
  for (const JoinedLine& line : joinedLines(bytes)) {
    const std::string_view text = line.bytes;
    const std::size_t start = ripStart(text);
    // Text before the mark becomes an entry of its own, ahead of the line's commands: "Hi", a
    // Ctrl-A and |c0F give the text Hi, then colour 15. With no mark, start is npos and the entry
    // holds the whole line, even an empty one.
    if (start != 0) {
      RipCommand raw;
      raw.line = line.number;
      raw.text = std::string(text.substr(0, start));
      commands.push_back(std::move(raw));
      if (start == std::string_view::npos) continue;
    }
    // start + 1 passes over the mark, so the split begins at the bar that ripStart found behind
    // it.
    for (std::string_view body : commandBodies(text.substr(start + 1))) {
      RipCommand command;
      if (parseCommand(body, line.number, command, problems))
        commands.push_back(std::move(command));
    }
  }
  return commands;
}

std::vector<RipProblem> checkRip(std::string_view bytes) {
  std::vector<RipProblem> problems;
  // The whole parse, with its own problems, is done before the first turn of this loop, so the
  // loop can add to the same list.
  for (const RipCommand& command : parseRip(bytes, problems)) {
    // Entries of plain text carry no numbers, so there is nothing to check.
    if (command.op == RipOp::RAW_TEXT) continue;
    const std::string problem = outOfRange(command);
    if (!problem.empty()) {
      std::string message = "|";
      message += printableName(command.name) + ": " + problem;
      problems.push_back({command.line, message});
    }
  }
  // Parse problems all come before range problems in the list, so it needs sorting by line. The
  // stable sort keeps that order among the problems of one line.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const RipProblem& a, const RipProblem& b) { return a.line < b.line; });
  return problems;
}

// Only a "!|" at the start of the file or right after a newline counts. A file whose commands all
// begin with Ctrl-A or Ctrl-B is not taken for RIPscrip, though parseRip would read them.
bool isRipFile(std::string_view bytes) {
  return bytes.substr(0, 2) == "!|" || bytes.find("\n!|") != std::string_view::npos;
}

}  // namespace tavrell::view
