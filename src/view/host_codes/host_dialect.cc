/*
 * Finds out which host's codes a text holds, rewrites them as Wildcat codes and cuts the result
 * into pages. The conversion walks the bytes and asks one Converter method per dialect what stands
 * at each position; the method returns the length it consumed, or 0 for plain text. Colours gather
 * in the Converter and are written only when something else follows. The page cutting looks for
 * Wildcat codes alone, so text of another dialect has to be converted before it.
 */
#include "view/host_codes/host_dialect.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "base/values.h"
#include "view/host_codes/host_text.h"

namespace tavrell::view {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWith(std::string_view text, std::size_t at, std::string_view code) {
  return text.substr(at, code.size()) == code;
}

// Only the text is raised to capitals, so `code` must be given in capitals to match at all.
bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view code) {
  if (text.size() - at < code.size()) return false;
  return upperCase(text.substr(at, code.size())) == code;
}

// A host's code for one function of the menu, and the Wildcat code for it.
struct FunctionCode {
  std::string_view code;
  std::string_view wildcat;
};

// The codes that tavrell writes for `dialect` (from the core's table), then
// the other codes of that host that mean the same.
std::vector<FunctionCode> readableCodes(HostDialect dialect,
                                        std::initializer_list<FunctionCode> others = {}) {
  const DialectCodes& codes = dialectCodes(dialect);
  std::vector<FunctionCode> table;
  for (const FunctionCode written :
       {FunctionCode{codes.clearScreen, WILDCAT_CLEAR_SCREEN},
        FunctionCode{codes.pause, WILDCAT_PAUSE}, FunctionCode{codes.noPause, WILDCAT_NO_PAUSE},
        FunctionCode{codes.firstName, WILDCAT_FIRST_NAME},
        FunctionCode{codes.minutesLeft, WILDCAT_MINUTES_LEFT}}) {
    // A host without a code for a function has an empty one here. It has to stay out of the table,
    // since an empty code matches at every position.
    if (!written.code.empty()) table.push_back(written);
  }
  table.insert(table.end(), others.begin(), others.end());
  return table;
}

// Searches the PC-to-ANSI table backwards; a number it does not hold gives 7, the PC's light grey.
int ansiToPc(int ansi) {
  for (int pc = 0; pc < 8; ++pc) {
    if (PC_TO_ANSI_COLOUR[static_cast<std::size_t>(pc)] == ansi) return pc;
  }
  return 7;
}

// Reads a dialect's codes one at a time, keeping the colour they set, and
// writes each as the Wildcat code for the same.
struct Converter {
  // Keeps only a view, so the text must outlive the converter. The reserved size is a first guess,
  // as the codes written may be longer than those read.
  explicit Converter(std::string_view bytes) : bytes_(bytes) { out_.reserve(bytes.size()); }

  std::string_view bytes_;
  std::string out_;
  // A PC text attribute: bits 0x07 are the foreground, 0x08 its brightness, 0x70 the background
  // and 0x80 blinking. 0x07, light grey on black, is the start and what a reset returns to.
  int attribute_ = 0x07;

  // A run of codes that set the colour bit by bit ("^AN^AH^AC") gives one
  // code, written before what it colours.
  void colour(int attribute) {
    attribute_ = attribute & 0xFF;
    colourPending_ = true;
  }
  void flushColour() {
    if (colourPending_) out_ += colourCode(ColourForm::WILDCAT, attribute_);
    colourPending_ = false;
  }
  bool colourPending_ = false;

  // The function codes of `table` at `at`, if one stands there.
  std::size_t function(std::size_t at, const std::vector<FunctionCode>& table,
                       bool ignoringCase = false) {
    // The first match wins, so a code that begins another one must stand after it in the table.
    // The waiting colour goes out first, so that it applies to what the code shows.
    for (const auto& [code, wildcat] : table) {
      if (ignoringCase ? startsWithIgnoringCase(bytes_, at, code) : startsWith(bytes_, at, code)) {
        flushColour();
        out_ += wildcat;
        return code.size();
      }
    }
    return 0;
  }

  // "|" and two digits: a foreground 00-15 or a background 16-23.
  std::size_t pipeColour(std::size_t at) {
    if (bytes_[at] != '|' || at + 2 >= bytes_.size() || !isDigit(bytes_[at + 1]) ||
        !isDigit(bytes_[at + 2])) {
      return 0;
    }
    const int n = (bytes_[at + 1] - '0') * 10 + (bytes_[at + 2] - '0');
    if (n <= 15) {
      // A foreground replaces the low four bits, brightness included, and a background only bits
      // 0x70. From 0x1F, "|04" gives 0x14, while "|20" gives 0x0F | 0x40 = 0x4F, with brightness
      // kept.
      colour((attribute_ & 0xF0) | n);
    } else if (n <= 23) {
      colour((attribute_ & 0x8F) | ((n - 16) << 4));
    } else {
      return 0;
    }
    return 3;
  }

  std::size_t ansi(std::size_t at) {
    if (bytes_[at] != '\x1b' || at + 1 >= bytes_.size() || bytes_[at + 1] != '[') return 0;
    std::size_t end = at + 2;
    while (end < bytes_.size() && (isDigit(bytes_[end]) || bytes_[end] == ';')) ++end;
    // A sequence cut off by the end of the text is no code; its bytes are copied as they are.
    if (end >= bytes_.size()) return 0;
    const std::string_view params = bytes_.substr(at + 2, end - at - 2);
    if (bytes_[end] == 'J' && params == "2") {
      flushColour();
      out_ += WILDCAT_CLEAR_SCREEN;
    } else if (bytes_[end] == 'm') {
      int attribute = attribute_;
      std::size_t start = 0;
      // The <= lets an empty parameter count as 0: "ESC[m" runs the loop once and resets the
      // colour, as does the empty end of "ESC[1;m".
      while (start <= params.size()) {
        std::size_t stop = params.find(';', start);
        if (stop == std::string_view::npos) stop = params.size();
        int p = 0;
        // No parameter means anything above two digits; a longer one stops
        // growing, rather than running past what an int holds.
        for (char c : params.substr(start, stop - start)) {
          if (p < 10000) p = p * 10 + (c - '0');
        }
        if (p == 0) attribute = 0x07;
        if (p == 1) attribute |= 0x08;
        if (p == 5) attribute |= 0x80;
        // Parameters apply from left to right on top of one another: "0;1;34" goes from 0x07 to
        // 0x0F, then keeps 0x08 and puts PC blue, 1, below it, which makes 0x09.
        if (p >= 30 && p <= 37) attribute = (attribute & 0xF8) | ansiToPc(p - 30);
        if (p >= 40 && p <= 47) attribute = (attribute & 0x8F) | (ansiToPc(p - 40) << 4);
        start = stop + 1;
      }
      colour(attribute);
    }
    // The cursor's home after a clear, and any other sequence, show nothing.
    return end + 1 - at;
  }

  std::size_t synchronet(std::size_t at) {
    // Its other codes begin with Ctrl-A, and are read below.
    static const std::vector<FunctionCode> MACROS = readableCodes(HostDialect::SYNCHRONET);
    if (bytes_[at] == '@') return function(at, MACROS);
    if (bytes_[at] != CTRL_A || at + 1 >= bytes_.size()) return 0;
    const char c = upperCaseLetter(bytes_[at + 1]);
    // A letter's position in the list is its PC colour number, so it needs no conversion; the
    // digits for backgrounds below count in ANSI order and do.
    const std::size_t letter = CTRL_A_COLOUR_LETTERS.find(c);
    if (letter != std::string_view::npos) {
      colour((attribute_ & 0xF8) | static_cast<int>(letter));
    } else if (c >= '0' && c <= '7') {
      colour((attribute_ & 0x8F) | (ansiToPc(c - '0') << 4));
    } else if (c == 'N') {
      colour(0x07);
    } else if (c == 'H') {
      colour(attribute_ | 0x08);
    } else if (c == 'I') {
      colour(attribute_ | 0x80);
    } else if (c == 'L') {
      flushColour();
      out_ += WILDCAT_CLEAR_SCREEN;
    } else if (c == 'P') {
      flushColour();
      out_ += WILDCAT_PAUSE;
    } else if (c == 'Q') {
      flushColour();
      out_ += WILDCAT_NO_PAUSE;
    }
    return 2;  // other Ctrl-A codes show nothing here
  }

  std::size_t pcboard(std::size_t at) {
    static const std::vector<FunctionCode> MACROS = readableCodes(HostDialect::PCBOARD);
    if (bytes_[at] != '@') return 0;
    // The two hex digits are the attribute itself, background first: "@X1F" sets 0x1F, bright
    // white on blue. Without both digits the text is tried as a macro instead.
    if (at + 3 < bytes_.size() && (bytes_[at + 1] == 'X' || bytes_[at + 1] == 'x') &&
        hexDigitValue(bytes_[at + 2]) >= 0 && hexDigitValue(bytes_[at + 3]) >= 0) {
      colour(hexDigitValue(bytes_[at + 2]) * 16 + hexDigitValue(bytes_[at + 3]));
      return 4;
    }
    return function(at, MACROS, true);
  }

  std::size_t mystic(std::size_t at) {
    static const std::vector<FunctionCode> CODES = readableCodes(
        HostDialect::MYSTIC, {{"|UH", WILDCAT_FIRST_NAME}, {"|UN", WILDCAT_FIRST_NAME}});
    // Colours are tried before the function codes, as both begin with "|". A number above 23 is
    // not a colour and goes on to the table, then out as plain text if nothing there matches.
    if (const std::size_t n = pipeColour(at)) return n;
    return function(at, CODES);
  }

  std::size_t wwiv(std::size_t at) {
    static const std::vector<FunctionCode> CODES = readableCodes(
        HostDialect::WWIV,
        {{"|{pausescr}", WILDCAT_PAUSE}, {"|@N", WILDCAT_FIRST_NAME}, {"|@R", WILDCAT_FIRST_NAME}});
    if (const std::size_t n = pipeColour(at)) return n;
    return function(at, CODES);
  }

  std::size_t renegade(std::size_t at) {
    static const std::vector<FunctionCode> CODES =
        readableCodes(HostDialect::RENEGADE, {{"%ML", WILDCAT_MINUTES_LEFT}});
    if (const std::size_t n = pipeColour(at)) return n;
    return function(at, CODES);
  }
};

bool holdsPipeColour(std::string_view bytes) {
  for (std::size_t at = bytes.find('|'); at != std::string_view::npos;
       at = bytes.find('|', at + 1)) {
    if (at + 2 < bytes.size() && isDigit(bytes[at + 1]) && isDigit(bytes[at + 2])) return true;
  }
  return false;
}

}  // namespace

// The order of the tests decides for mixed text: one Wildcat colour outweighs any escape sequence,
// and that outweighs Ctrl-A codes. Mystic, WWIV and Renegade share the pipe colours, so only their
// function codes tell them apart, and Mystic is the answer when none is found. Function codes
// without any colour code give no dialect.
std::optional<HostDialect> dialectOfText(std::string_view bytes) {
  for (std::size_t at = bytes.find('@'); at != std::string_view::npos;
       at = bytes.find('@', at + 1)) {
    if (wildcatColourAt(bytes.substr(at))) return HostDialect::WILDCAT;
  }
  if (bytes.find("\x1b[") != std::string_view::npos) return HostDialect::ANSI;
  for (std::size_t at = bytes.find(CTRL_A); at != std::string_view::npos;
       at = bytes.find(CTRL_A, at + 1)) {
    // A Ctrl-A that ends the text or stands before another one is not taken as a sign of
    // Synchronet.
    if (at + 1 < bytes.size() && bytes[at + 1] != CTRL_A) return HostDialect::SYNCHRONET;
  }
  for (std::size_t at = bytes.find("@X"); at != std::string_view::npos;
       at = bytes.find("@X", at + 1)) {
    if (at + 3 < bytes.size() && hexDigitValue(bytes[at + 2]) >= 0 &&
        hexDigitValue(bytes[at + 3]) >= 0) {
      return HostDialect::PCBOARD;
    }
  }
  if (!holdsPipeColour(bytes)) return std::nullopt;
  for (const FunctionCode& code : readableCodes(HostDialect::RENEGADE)) {
    if (bytes.find(code.code) != std::string_view::npos) return HostDialect::RENEGADE;
  }
  for (std::string_view code : {"|[2J", "|@!", "|@%", "|{"}) {
    if (bytes.find(code) != std::string_view::npos) return HostDialect::WWIV;
  }
  return HostDialect::MYSTIC;
}

std::string wildcatFromDialect(HostDialect dialect, std::string_view bytes) {
  if (dialect == HostDialect::WILDCAT) return std::string(bytes);
  Converter converter(bytes);
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = 0;
    switch (dialect) {
      case HostDialect::WILDCAT:
        break;
      case HostDialect::ANSI:
        length = converter.ansi(at);
        break;
      case HostDialect::SYNCHRONET:
        length = converter.synchronet(at);
        break;
      case HostDialect::PCBOARD:
        length = converter.pcboard(at);
        break;
      case HostDialect::MYSTIC:
        length = converter.mystic(at);
        break;
      case HostDialect::WWIV:
        length = converter.wwiv(at);
        break;
      case HostDialect::RENEGADE:
        length = converter.renegade(at);
        break;
    }
    // No code begins here, so the byte is text: the waiting colour is written before it, and the
    // length of 1 keeps the loop moving.
    if (length == 0) {
      converter.flushColour();
      converter.out_ += bytes[at];
      length = 1;
    }
    at += length;
  }
  // A colour set at the very end has no text after it to bring it out, yet it still holds for
  // whatever is shown next.
  converter.flushColour();
  // A member is not moved from on return by itself, so without std::move the whole text would be
  // copied.
  return std::move(converter.out_);
}

std::vector<std::string> screenPages(std::string_view bytes) {
  if (bytes.find(WILDCAT_PAUSE) != std::string_view::npos) return hostPages(bytes);
  std::vector<std::string> pages;
  std::size_t start = 0;
  // The search starts at 1 because a clear at the very start opens the first page and ends none.
  for (std::size_t at = bytes.find(WILDCAT_CLEAR_SCREEN, 1); at != std::string_view::npos;
       at = bytes.find(WILDCAT_CLEAR_SCREEN, at + 1)) {
    // The page ends with the line before the one that clears the screen; a
    // clear on the page's first line begins it.
    const std::size_t lineEnd = bytes.find_last_of("\r\n", at);
    // A second clear on the line that began the page finds that page's own start and is passed
    // over, so no empty page arises. With "A\r\n", a clear and "B", the line end at 2 cuts the
    // text at 3, and the clear opens page two.
    if (lineEnd == std::string_view::npos || lineEnd < start) continue;
    const std::size_t end = lineEnd + 1;
    pages.emplace_back(bytes.substr(start, end - start));
    start = end;
  }
  // A rest of bare line ends makes no page, and so an empty text gives none.
  if (bytes.substr(start).find_first_not_of("\r\n") != std::string_view::npos) {
    pages.emplace_back(bytes.substr(start));
  }
  return pages;
}

}  // namespace tavrell::view
