#pragma once

// The display codes of the text menu, and the same functions in the codes of
// other BBS hosts. The menu writer makes its copies from these tables and
// tavrell-view reads them back, so both sides agree on every code.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/values.h"

namespace tavrell {

/// The codes the text menu is written in (Wildcat's), which the host expands
/// when it shows the file. A colour is "@" + background + foreground + "@",
/// upper-case hexadecimal digits of the PC text attribute.
inline constexpr std::string_view WILDCAT_CLEAR_SCREEN = "@CLS@";
inline constexpr std::string_view WILDCAT_PAUSE = "@PAUSE@";
inline constexpr std::string_view WILDCAT_NO_PAUSE = "@NOPAUSE@";
inline constexpr std::string_view WILDCAT_FIRST_NAME = "@FIRST@";
inline constexpr std::string_view WILDCAT_MINUTES_LEFT = "@LEFT@";

/// A host's way of writing display codes.
enum class HostDialect { WILDCAT, ANSI, SYNCHRONET, PCBOARD, MYSTIC, WWIV, RENEGADE };

/// How a dialect writes a colour.
enum class ColourForm {
  WILDCAT,  // "@" bg fg "@", upper-case hex
  ANSI,     // ESC "[0" [";1" bright fg] [";5" bright bg] ";3f;4b" "m", ANSI colour order
  CTRL_A,   // ^AN [^AH] fg letter [bg digit, ANSI order] [^AI], ^A the byte 0x01
  PCBOARD,  // "@X" bg fg, upper-case hex, no closing "@"
  PIPE,     // "|" fg as 00-15, "|" 16-23 for the background; no blink
};

/// One dialect: its name in the node configuration and its codes for the
/// functions of the text menu. An empty code means the dialect has none.
struct DialectCodes {
  HostDialect dialect;
  std::string_view kind;  // as written before "=" in trcfg.NNN, upper case
  ColourForm colours;
  std::string_view clearScreen;
  std::string_view pause;
  std::string_view noPause;
  std::string_view firstName;
  std::string_view minutesLeft;
  /// Colours are lost at a line end on some host that shows the dialect
  /// (Synchronet resets pipe colours there), so each line states its own.
  bool colourEachLine;
};

/// The byte Synchronet's codes begin with.
inline constexpr char CTRL_A = '\x01';

inline constexpr std::array<DialectCodes, 7> HOST_DIALECTS = {{
    {HostDialect::WILDCAT, "WILDCAT", ColourForm::WILDCAT, WILDCAT_CLEAR_SCREEN, WILDCAT_PAUSE,
     WILDCAT_NO_PAUSE, WILDCAT_FIRST_NAME, WILDCAT_MINUTES_LEFT, false},
    // ENiGMA½ and any host's .ans files: raw ANSI, nothing for the host to fill in.
    {HostDialect::ANSI, "ANSI", ColourForm::ANSI, "\x1b[2J\x1b[H", "", "", "", "", false},
    // Synchronet with its stock settings (the Wildcat codes are off there).
    // Its "@NOPAUSE@" toggles, so each page would switch pausing back on;
    // resetting the line counter keeps a page from pausing half-way instead.
    {HostDialect::SYNCHRONET, "SYNCHRONET", ColourForm::CTRL_A, "\x01L", "\x01P", "\x01Q",
     "@FIRST@", "@MINLEFT@", false},
    {HostDialect::PCBOARD, "PCBOARD", ColourForm::PCBOARD, "@CLS@", "@PAUSE@", "@POFF@", "@FIRST@",
     "@MINLEFT@", false},
    // Mystic has a code for the handle and the real name, but none for the
    // first name alone.
    {HostDialect::MYSTIC, "MYSTIC", ColourForm::PIPE, "|CL", "|PA", "|PO", "", "|TL", true},
    // WWIV has the user name and the real name, but no first name.
    {HostDialect::WWIV, "WWIV", ColourForm::PIPE, "|[2J", "|@!", "|{set pause off}", "", "|@%",
     true},
    {HostDialect::RENEGADE, "RENEGADE", ColourForm::PIPE, "%CL", "%PA", "%PO", "%FN", "%TL", true},
}};

inline const DialectCodes& dialectCodes(HostDialect dialect) {
  for (const DialectCodes& codes : HOST_DIALECTS) {
    if (codes.dialect == dialect) return codes;
  }
  return HOST_DIALECTS[0];
}

/// The dialect called `kind` (any letter case), if there is one.
inline std::optional<HostDialect> dialectNamed(std::string_view kind) {
  for (const DialectCodes& codes : HOST_DIALECTS) {
    if (upperCase(kind) == codes.kind) return codes.dialect;
  }
  return std::nullopt;
}

/// True when the dialect can show the sentence with the caller's first name
/// and minutes left under the menu's frame.
inline bool showsTimeLeft(const DialectCodes& codes) {
  return !codes.firstName.empty() && !codes.minutesLeft.empty();
}

/// PC colour n (0-7) as the ANSI colour number: the two orders differ.
inline constexpr std::array<int, 8> PC_TO_ANSI_COLOUR = {0, 4, 2, 6, 1, 5, 3, 7};
/// Synchronet's foreground letters, by PC colour 0-7.
inline constexpr std::string_view CTRL_A_COLOUR_LETTERS = "KBGCRMYW";

/// The code that sets the PC text attribute `attribute` (background in the
/// high four bits, of which the top one is blink; foreground in the low four).
inline std::string colourCode(ColourForm form, int attribute) {
  static constexpr std::string_view HEX = "0123456789ABCDEF";
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x0F;
  std::string code;
  switch (form) {
    case ColourForm::WILDCAT:
      code = {'@', HEX[static_cast<std::size_t>(bg)], HEX[static_cast<std::size_t>(fg)], '@'};
      break;
    case ColourForm::ANSI:
      code = "\x1b[0";
      if (fg & 8) code += ";1";
      if (bg & 8) code += ";5";
      code += ";3" + std::to_string(PC_TO_ANSI_COLOUR[static_cast<std::size_t>(fg & 7)]);
      code += ";4" + std::to_string(PC_TO_ANSI_COLOUR[static_cast<std::size_t>(bg & 7)]) + "m";
      break;
    case ColourForm::CTRL_A:
      code = {CTRL_A, 'N'};
      if (fg & 8) code += {CTRL_A, 'H'};
      code += {CTRL_A, CTRL_A_COLOUR_LETTERS[static_cast<std::size_t>(fg & 7)]};
      if (bg & 7) {
        code +=
            {CTRL_A, static_cast<char>('0' + PC_TO_ANSI_COLOUR[static_cast<std::size_t>(bg & 7)])};
      }
      if (bg & 8) code += {CTRL_A, 'I'};
      break;
    case ColourForm::PCBOARD:
      code = {'@', 'X', HEX[static_cast<std::size_t>(bg)], HEX[static_cast<std::size_t>(fg)]};
      break;
    case ColourForm::PIPE: {
      const int background = 16 + (bg & 7);
      code = {
          '|', static_cast<char>('0' + fg / 10),         static_cast<char>('0' + fg % 10),
          '|', static_cast<char>('0' + background / 10), static_cast<char>('0' + background % 10)};
      break;
    }
  }
  return code;
}

/// The attribute of a Wildcat colour code "@XY@" at the start of `text`, if
/// one stands there.
inline std::optional<int> wildcatColourAt(std::string_view text) {
  // Written in upper case, as the menu writer writes them.
  const auto hex = [](char c) { return upperCaseLetter(c) == c ? hexDigitValue(c) : -1; };
  if (text.size() < 4 || text[0] != '@' || text[3] != '@') return std::nullopt;
  const int bg = hex(text[1]);
  const int fg = hex(text[2]);
  if (bg < 0 || fg < 0) return std::nullopt;
  return bg * 16 + fg;
}

}  // namespace tavrell
