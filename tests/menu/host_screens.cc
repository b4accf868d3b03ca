/*
 * Plays a display file through a small model of a terminal and returns a transcript of its
 * screens. screensOf picks one code function for the dialect and offers it each position in turn:
 * a result above 0 is the length of a code already carried out, and 0 means that the byte is shown
 * as it is. The code functions act on the shared Terminal, which holds the cursor, the current
 * attribute, the cells and the transcript. Since each dialect ends in the same kind of cells,
 * files in different codes can be compared by their transcripts.
 */
#include "menu/host_screens.h"

#include <cstdio>
#include <vector>

namespace tavrell::testing {
namespace {

constexpr std::string_view FIRST_NAME = "JOHN";
constexpr std::string_view USER_NAME = "JOHN Q CALLER";
constexpr std::string_view MINUTES = "57";

// ANSI colour number to PC colour number.
constexpr int ANSI_TO_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// An attribute of -1 marks a cell that was skipped over and never written; the transcript shows it
// as "--".
struct Cell {
  char byte;
  int attribute;
};

// The screen has no fixed size: rows and columns grow as bytes arrive, without wrapping or
// scrolling.
class Terminal {
 public:
  explicit Terminal(bool keepPauses) : keepPauses_(keepPauses) {}

  // CR moves just the column and LF just the row, so a lone LF goes on in the same column one row
  // down. Other control bytes that reach this point fill a cell like any character.
  void put(char c) {
    if (c == '\r') {
      column_ = 0;
    } else if (c == '\n') {
      ++row_;
    } else {
      // Rows are made when a byte is written, not at the LF, so line ends after the last text add
      // no empty rows to the transcript.
      if (rows_.size() <= row_) rows_.resize(row_ + 1);
      std::vector<Cell>& line = rows_[row_];
      if (line.size() <= column_) line.resize(column_ + 1, Cell{'\0', -1});
      line[column_++] = Cell{c, attribute};
    }
  }
  void show(std::string_view text) {
    for (char c : text) put(c);
  }
  // The snapshot has to come first, as the rows are lost afterwards. The cursor and the attribute
  // stay, so codes that also home the cursor must call home() themselves.
  void clear() {
    snapshot("clear");
    rows_.clear();
  }
  void home() { row_ = column_ = 0; }
  void pause() {
    if (keepPauses_) snapshot("pause");
  }
  // Meant to be called once, after the last byte: a second call would add another "end" screen.
  std::string end() {
    snapshot("end");
    return screens_;
  }

  // The code functions change this directly. Bits 0-3 are the foreground, with 0x08 for bright,
  // bits 4-6 the background and 0x80 blinking.
  int attribute = 0x07;

 private:
  // An "A" in attribute 1F gives the line "A|1F"; a row without cells gives "|" alone.
  void snapshot(const char* event) {
    screens_ += event;
    screens_ += '\n';
    for (const std::vector<Cell>& line : rows_) {
      std::string bytes;
      std::string attributes;
      for (const Cell& cell : line) {
        bytes += cell.byte;
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", cell.attribute & 0xFF);
        attributes += cell.attribute < 0 ? std::string("--") : std::string(hex);
      }
      screens_ += bytes + "|" + attributes + "\n";
    }
  }

  bool keepPauses_;
  std::vector<std::vector<Cell>> rows_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  std::string screens_;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// substr stops at the end of the bytes, so a code cut off there simply compares unequal.
bool at(std::string_view bytes, std::size_t i, std::string_view code) {
  return bytes.substr(i, code.size()) == code;
}

// Only the file's bytes are folded, so `code` must be given in upper case. The size check keeps
// bytes[i + k] within the file.
bool atIgnoringCase(std::string_view bytes, std::size_t i, std::string_view code) {
  if (bytes.size() - i < code.size()) return false;
  for (std::size_t k = 0; k < code.size(); ++k) {
    char c = bytes[i + k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != code[k]) return false;
  }
  return true;
}

// Wildcat: "@XY@" upper-case hex, and the five macros.
std::size_t wildcatCode(std::string_view b, std::size_t i, Terminal& t) {
  // "@1F@" gives 1 * 16 + 15 = 0x1F. hexDigit takes lower case too, hence the extra tests for 'a':
  // "@1f@" is shown as text.
  if (b[i] != '@') return 0;
  if (i + 3 < b.size() && b[i + 3] == '@' && hexDigit(b[i + 1]) >= 0 && hexDigit(b[i + 2]) >= 0 &&
      !(b[i + 1] >= 'a') && !(b[i + 2] >= 'a')) {
    t.attribute = hexDigit(b[i + 1]) * 16 + hexDigit(b[i + 2]);
    return 4;
  }
  // The comma runs the steps from left to right and returns the last value, which must equal the
  // code's length; otherwise part of the code would be shown or text after it lost.
  if (at(b, i, "@CLS@")) return t.clear(), t.home(), 5;
  if (at(b, i, "@PAUSE@")) return t.pause(), 7;
  if (at(b, i, "@NOPAUSE@")) return 9;
  if (at(b, i, "@FIRST@")) return t.show(FIRST_NAME), 7;
  if (at(b, i, "@LEFT@")) return t.show(MINUTES), 6;
  return 0;
}

// ANSI: SGR 0, 1, 5, 30-37, 40-47; ED 2; CUP without parameters.
std::size_t ansiCode(std::string_view b, std::size_t i, Terminal& t) {
  if (b[i] != '\x1b' || i + 1 >= b.size() || b[i + 1] != '[') return 0;
  std::size_t end = i + 2;
  while (end < b.size() && ((b[end] >= '0' && b[end] <= '9') || b[end] == ';')) ++end;
  if (end >= b.size()) return 0;
  const std::string params(b.substr(i + 2, end - i - 2));
  // Unlike the clear codes of the other dialects, this one leaves the cursor where it is; a
  // separate ESC[H homes it.
  if (b[end] == 'J' && params == "2") {
    t.clear();
  } else if (b[end] == 'H' && params.empty()) {
    t.home();
  } else if (b[end] == 'm') {
    // Parameters act one after the other on the current attribute: "0;1;33;44" gives 07, 0F, 0E
    // and then 1E. With no parameters the loop still runs once, as 0. Beside a semicolon each
    // parameter needs digits, since std::stoi throws on an empty string.
    std::size_t start = 0;
    while (start <= params.size()) {
      std::size_t stop = params.find(';', start);
      if (stop == std::string::npos) stop = params.size();
      const int p = params.empty() ? 0 : std::stoi(params.substr(start, stop - start));
      if (p == 0) t.attribute = 0x07;
      if (p == 1) t.attribute |= 0x08;
      if (p == 5) t.attribute |= 0x80;
      if (p >= 30 && p <= 37) t.attribute = (t.attribute & 0xF8) | ANSI_TO_PC[p - 30];
      if (p >= 40 && p <= 47) t.attribute = (t.attribute & 0x8F) | (ANSI_TO_PC[p - 40] << 4);
      start = stop + 1;
    }
  } else {
    // Any other sequence is shown as text, so it stands out in the transcript.
    return 0;
  }
  return end + 1 - i;
}

// Synchronet: Ctrl-A codes, and its @-codes.
std::size_t synchronetCode(std::string_view b, std::size_t i, Terminal& t) {
  if (b[i] == '@') {
    if (at(b, i, "@FIRST@")) return t.show(FIRST_NAME), 7;
    if (at(b, i, "@MINLEFT@")) return t.show(MINUTES), 9;
    return 0;
  }
  if (b[i] != '\x01' || i + 1 >= b.size()) return 0;
  char c = b[i + 1];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  static constexpr std::string_view LETTERS = "KBGCRMYW";  // PC colour order
  // The letter's place is its colour: R is at 4, so 0F becomes 0C, with the bright bit kept.
  if (LETTERS.find(c) != std::string_view::npos) {
    t.attribute = (t.attribute & 0xF8) | static_cast<int>(LETTERS.find(c));
  } else if (c >= '0' && c <= '7') {
    // Digits count in ANSI order, so '4' is blue, PC colour 1, and sets the background bits to
    // 0x10.
    t.attribute = (t.attribute & 0x8F) | (ANSI_TO_PC[c - '0'] << 4);
  } else if (c == 'N') {
    t.attribute = 0x07;
  } else if (c == 'H') {
    t.attribute |= 0x08;
  } else if (c == 'I') {
    t.attribute |= 0x80;
  } else if (c == 'L') {
    t.clear();
    t.home();
  } else if (c == 'P') {
    t.pause();
  } else if (c != 'Q') {
    // Q falls through to the return below: it is consumed and changes nothing.
    return 0;
  }
  return 2;
}

// PCBoard as IcyBoard reads it: "@X" and two hex digits, case-insensitive macros.
std::size_t pcboardCode(std::string_view b, std::size_t i, Terminal& t) {
  if (b[i] != '@') return 0;
  if (i + 3 < b.size() && (b[i + 1] == 'X' || b[i + 1] == 'x') && hexDigit(b[i + 2]) >= 0 &&
      hexDigit(b[i + 3]) >= 0) {
    // There is no closing "@" here, and either case of digit counts: "@X1e" sets 0x1E.
    t.attribute = hexDigit(b[i + 2]) * 16 + hexDigit(b[i + 3]);
    return 4;
  }
  if (atIgnoringCase(b, i, "@CLS@")) return t.clear(), t.home(), 5;
  if (atIgnoringCase(b, i, "@PAUSE@")) return t.pause(), 7;
  if (atIgnoringCase(b, i, "@POFF@")) return 6;
  if (atIgnoringCase(b, i, "@FIRST@")) return t.show(FIRST_NAME), 7;
  if (atIgnoringCase(b, i, "@MINLEFT@")) return t.show(MINUTES), 9;
  return 0;
}

// "|" and two digits: 00-15 the foreground, 16-23 the background.
std::size_t pipeColour(std::string_view b, std::size_t i, Terminal& t) {
  if (b[i] != '|' || i + 2 >= b.size() || b[i + 1] < '0' || b[i + 1] > '9' || b[i + 2] < '0' ||
      b[i + 2] > '9') {
    return 0;
  }
  const int n = (b[i + 1] - '0') * 10 + (b[i + 2] - '0');
  if (n <= 15) {
    // All four low bits are replaced, so a colour below 8 also takes the bright bit away.
    t.attribute = (t.attribute & 0xF0) | n;
  } else if (n <= 23) {
    // "|17" gives (17 - 16) << 4 = 0x10; the mask also ends blinking. Numbers from 24 up are shown
    // as text.
    t.attribute = (t.attribute & 0x0F) | ((n - 16) << 4);
  } else {
    return 0;
  }
  return 3;
}

std::size_t mysticCode(std::string_view b, std::size_t i, Terminal& t) {
  if (const std::size_t n = pipeColour(b, i, t)) return n;
  if (at(b, i, "|CL")) return t.clear(), t.home(), 3;
  if (at(b, i, "|PA")) return t.pause(), 3;
  if (at(b, i, "|PO")) return 3;
  if (at(b, i, "|UH")) return t.show(USER_NAME), 3;
  if (at(b, i, "|TL")) return t.show(MINUTES), 3;
  return 0;
}

std::size_t wwivCode(std::string_view b, std::size_t i, Terminal& t) {
  if (const std::size_t n = pipeColour(b, i, t)) return n;
  if (at(b, i, "|[2J")) return t.clear(), t.home(), 4;
  if (at(b, i, "|@!")) return t.pause(), 3;
  if (at(b, i, "|{set pause off}")) return 16;
  if (at(b, i, "|@N")) return t.show(USER_NAME), 3;
  if (at(b, i, "|@%")) return t.show(MINUTES), 3;
  return 0;
}

// Colours start with "|" but macros with "%"; a "%" before anything else stays text.
std::size_t renegadeCode(std::string_view b, std::size_t i, Terminal& t) {
  if (const std::size_t n = pipeColour(b, i, t)) return n;
  if (at(b, i, "%CL")) return t.clear(), t.home(), 3;
  if (at(b, i, "%PA")) return t.pause(), 3;
  if (at(b, i, "%PO")) return 3;
  if (at(b, i, "%FN")) return t.show(FIRST_NAME), 3;
  if (at(b, i, "%TL")) return t.show(MINUTES), 3;
  return 0;
}

std::string screensOf(HostDialect dialect, std::string_view bytes, bool keepPauses) {
  std::size_t (*code)(std::string_view, std::size_t, Terminal&) = wildcatCode;
  switch (dialect) {
    case HostDialect::WILDCAT:
      code = wildcatCode;
      break;
    case HostDialect::ANSI:
      code = ansiCode;
      break;
    case HostDialect::SYNCHRONET:
      code = synchronetCode;
      break;
    case HostDialect::PCBOARD:
      code = pcboardCode;
      break;
    case HostDialect::MYSTIC:
      code = mysticCode;
      break;
    case HostDialect::WWIV:
      code = wwivCode;
      break;
    case HostDialect::RENEGADE:
      code = renegadeCode;
      break;
  }
  Terminal terminal(keepPauses);
  // The header has no increment because each pass moves on by a whole code or by one byte, and i <
  // size lets the code functions read b[i] unchecked.
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = code(bytes, i, terminal);
    if (length > 0) {
      i += length;
    } else {
      terminal.put(bytes[i++]);
    }
  }
  return terminal.end();
}

}  // namespace

std::string hostScreens(HostDialect dialect, std::string_view bytes) {
  return screensOf(dialect, bytes, true);
}

// Pause codes are still consumed but leave no screen: in Wildcat, "A@PAUSE@" gives just the "end"
// screen instead of "pause" and "end".
std::string hostScreensWithoutPauses(HostDialect dialect, std::string_view bytes) {
  return screensOf(dialect, bytes, false);
}

}  // namespace tavrell::testing
