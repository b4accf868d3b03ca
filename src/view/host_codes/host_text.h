#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrell::view {

/// What the host would fill in for its macros.
struct SampleValues {
  std::string first = "CALLER";  // @FIRST@: the caller's first name
  std::string left = "60";       // @LEFT@: the caller's minutes left
};

/// True when `bytes` hold a host colour code "@XY@".
bool holdsColourCode(std::string_view bytes);

/// The pages of a host display file: the text before each "@PAUSE@" line,
/// and what follows the last one when it holds more than line ends.
std::vector<std::string> hostPages(std::string_view bytes);

/// A text menu for a UTF-8 terminal: CP437 as Unicode, "@XY@" as ANSI colours
/// (X background, Y foreground, PC attribute digits), "@CLS@" as a clear
/// screen, pages separated by a marked line. Without colour, plain UTF-8.
std::string textForTerminal(std::string_view bytes, const SampleValues& samples, bool colour);

/// One page in the PCBoard form that libansilove reads: "@X" and two digits
/// for a colour; the other host codes dropped or filled in.
std::string textForPcBoard(std::string_view page, const SampleValues& samples);

/// A page of a RIP menu as the host sends it: "@FIRST@" and "@LEFT@" filled
/// in with samples, the other host codes taken out.
std::string ripPageForHost(std::string_view page, const SampleValues& samples);

/// A text menu as a plain CP437 ANSI file, for hosts that show ANSI files
/// but do not expand these codes: each "@XY@" becomes the ANSI colour
/// (background X, foreground Y; a bright foreground as bold, a bright
/// background as blink, as DOS shows them), "@CLS@" a clear screen, and
/// "@PAUSE@" and "@NOPAUSE@" are dropped. "@FIRST@" and "@LEFT@" stay for the
/// host unless a value is given. Every other byte stays as it is.
std::string textForAnsi(std::string_view bytes, const std::optional<std::string>& first,
                        const std::optional<std::string>& left);

}  // namespace tavrell::view
