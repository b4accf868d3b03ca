#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "view/base/rip_fonts.h"
#include "view/base/view_error.h"

namespace tavrell::view {

/// Every command of RIPscrip 1.54, by what it does.
enum class RipOp {
  // Level 0: windows, text cursor, colours and styles.
  TEXT_WINDOW,
  VIEWPORT,
  RESET_WINDOWS,
  ERASE_WINDOW,
  ERASE_VIEW,
  GOTOXY,
  HOME,
  ERASE_EOL,
  COLOR,
  SET_PALETTE,
  ONE_PALETTE,
  WRITE_MODE,
  MOVE,
  TEXT,
  TEXT_XY,
  FONT_STYLE,
  // Level 0: drawing.
  PIXEL,
  LINE,
  RECTANGLE,
  BAR,
  CIRCLE,
  OVAL,
  FILLED_OVAL,
  ARC,
  OVAL_ARC,
  PIE_SLICE,
  OVAL_PIE_SLICE,
  BEZIER,
  POLYGON,
  FILL_POLYGON,
  POLYLINE,
  FILL,
  LINE_STYLE,
  FILL_STYLE,
  FILL_PATTERN,
  NO_MORE,
  // Level 1.
  MOUSE,
  KILL_MOUSE_FIELDS,
  BEGIN_TEXT,
  REGION_TEXT,
  END_TEXT,
  GET_IMAGE,
  PUT_IMAGE,
  WRITE_ICON,
  LOAD_ICON,
  BUTTON_STYLE,
  BUTTON,
  DEFINE,
  QUERY,
  COPY_REGION,
  READ_SCENE,
  FILE_QUERY,
  // Level 9.
  ENTER_BLOCK_MODE,
  // Not a command: a line of plain text for the text window.
  RAW_TEXT,
};

/// How a command's parameters are laid out, and what a picture makes of it.
struct RipCommandShape {
  std::string_view name;  // level digits and command character: "L", "1B"
  RipOp op;
  std::vector<int> widths;  // MegaNum digits of each numeric parameter
  bool text = false;        // a text parameter follows the numbers
  bool points = false;      // the first number counts the (x, y) pairs that follow
  /// Empty when a picture shows what the command does; otherwise why it is
  /// taken and skipped ("a sound", "a file transfer").
  std::string_view skipped = {};
  /// How many parameters at the end are reserved ones that files often
  /// leave out; a terminal takes the command without them, as zeros.
  int reservedTail = 0;
};

/// A command's name as a message shows it: the escape of the query and
/// block-mode commands written "<ESC>".
std::string printableName(std::string_view name);

/// The command set, each command once.
const std::vector<RipCommandShape>& ripCommandSet();

/// The shape of the command called `name`, or nullptr.
const RipCommandShape* ripCommandShape(std::string_view name);

/// One RIPscrip command of a line: its MegaNum parameters decoded, and its
/// text parameter (escapes undone) where it has one. A RAW_TEXT entry holds
/// a line that is not RIPscrip, for the text window.
struct RipCommand {
  int line = 0;
  RipOp op = RipOp::RAW_TEXT;
  std::string name;
  std::vector<int> numbers;
  std::string text;
};

struct RipProblem {
  int line = 0;
  std::string message;
};

/// The value of a MegaNum, or -1 when `digits` holds anything but 0-9 and A-Z;
/// values beyond an int saturate.
int megaNum(std::string_view digits);

/// The commands of one file, line by line, long lines joined where they end
/// in a continuation backslash. What a terminal would not take (unknown
/// commands, parameters cut short or not MegaNums) is left out and named in
/// `problems`; so are extra characters after a command's parameters, which a
/// terminal ignores while it still runs the command.
std::vector<RipCommand> parseRip(std::string_view bytes, std::vector<RipProblem>& problems);

/// What a RIPscrip 1.54 terminal would not take, with line numbers: the
/// problems of parseRip, and values out of their ranges.
std::vector<RipProblem> checkRip(std::string_view bytes);

/// True when the bytes look like a RIPscrip file: a line begins with "!|".
bool isRipFile(std::string_view bytes);

}  // namespace tavrell::view
