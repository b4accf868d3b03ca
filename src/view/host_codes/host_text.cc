#include "view/host_codes/host_text.h"

#include "base/cp437.h"
#include "base/host_codes.h"

namespace tavrell::view {
namespace {

// The codes of the text menu, from the table the menu writer uses.
constexpr std::string_view PAUSE = WILDCAT_PAUSE;
constexpr std::string_view CLS = WILDCAT_CLEAR_SCREEN;
constexpr std::string_view NOPAUSE = WILDCAT_NO_PAUSE;
constexpr std::string_view FIRST = WILDCAT_FIRST_NAME;
constexpr std::string_view LEFT = WILDCAT_MINUTES_LEFT;

// "@XY@" at `at`, a colour code.
bool isColourCode(std::string_view text, std::size_t at) {
  return wildcatColourAt(text.substr(at)).has_value();
}

int attributeAt(std::string_view text, std::size_t at) { return *wildcatColourAt(text.substr(at)); }

bool startsWithAt(std::string_view text, std::size_t at, std::string_view code) {
  return text.substr(at, code.size()) == code;
}

// A colour for today's terminals: the bright colours as colours of their own.
std::string ansiColour(int attribute) {
  const int fg = attribute & 15;
  const int bg = attribute >> 4;
  const auto ansi = [](int pc) { return PC_TO_ANSI_COLOUR[static_cast<std::size_t>(pc & 7)]; };
  return "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + ansi(fg)) + ";" +
         std::to_string((bg & 8 ? 100 : 40) + ansi(bg)) + "m";
}

// A host code at the start of a text: how many bytes it takes, and what
// stands for it in the output. Zero bytes: no code here.
struct CodeMatch {
  std::size_t length = 0;
  std::string replacement;
};

// The host macros filled in with samples, and the no-pause code dropped.
CodeMatch sampleMacro(std::string_view text, std::size_t at, const SampleValues& samples) {
  if (startsWithAt(text, at, NOPAUSE)) return {NOPAUSE.size(), ""};
  if (startsWithAt(text, at, FIRST)) return {FIRST.size(), samples.first};
  if (startsWithAt(text, at, LEFT)) return {LEFT.size(), samples.left};
  return {};
}

// Walks `bytes`, writing each run of plain bytes through `onPlain` and each
// host code that `matchCode` knows through its replacement.
template <typename MatchCode, typename OnPlain>
std::string scanHostCodes(std::string_view bytes, MatchCode matchCode, OnPlain onPlain) {
  std::string out;
  std::size_t plainStart = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const CodeMatch match = bytes[i] == '@' ? matchCode(bytes, i) : CodeMatch{};
    if (match.length == 0) {
      ++i;
      continue;
    }
    out += onPlain(bytes.substr(plainStart, i - plainStart));
    out += match.replacement;
    i += match.length;
    plainStart = i;
  }
  out += onPlain(bytes.substr(plainStart));
  return out;
}

std::string withoutCarriageReturns(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

}  // namespace

bool holdsColourCode(std::string_view bytes) {
  for (std::size_t at = bytes.find('@'); at != std::string_view::npos;
       at = bytes.find('@', at + 1)) {
    if (isColourCode(bytes, at)) return true;
  }
  return false;
}

std::vector<std::string> hostPages(std::string_view bytes) {
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t at = bytes.find(PAUSE); at != std::string_view::npos;
       at = bytes.find(PAUSE, start)) {
    pages.emplace_back(bytes.substr(start, at - start));
    start = at + PAUSE.size();
  }
  const std::string_view rest = bytes.substr(start);
  if (rest.find_first_not_of("\r\n") != std::string_view::npos) pages.emplace_back(rest);
  return pages;
}

std::string textForTerminal(std::string_view bytes, const SampleValues& samples, bool colour) {
  int page = 1;
  std::string out = scanHostCodes(
      bytes,
      [&](std::string_view text, std::size_t at) -> CodeMatch {
        if (isColourCode(text, at)) {
          return {4, colour ? ansiColour(attributeAt(text, at)) : ""};
        }
        if (startsWithAt(text, at, CLS)) return {CLS.size(), colour ? "\x1b[2J\x1b[H" : ""};
        if (startsWithAt(text, at, PAUSE)) {
          return {PAUSE.size(), (colour ? "\x1b[0m-- page " : "-- page ") + std::to_string(page++) +
                                    " ends: the host waits for a key --"};
        }
        return sampleMacro(text, at, samples);
      },
      [](std::string_view plain) { return cp437ToUtf8(withoutCarriageReturns(plain)); });
  if (colour) out += "\x1b[0m";
  return out;
}

std::string textForPcBoard(std::string_view page, const SampleValues& samples) {
  std::string out = scanHostCodes(
      page,
      [&](std::string_view text, std::size_t at) -> CodeMatch {
        if (isColourCode(text, at)) {
          return {4, colourCode(ColourForm::PCBOARD, attributeAt(text, at))};
        }
        if (startsWithAt(text, at, CLS)) return {CLS.size(), ""};
        return sampleMacro(text, at, samples);
      },
      [](std::string_view plain) { return std::string(plain); });
  // Lines that held only codes are left empty at the top of the page.
  while (out.substr(0, 2) == "\r\n") out.erase(0, 2);
  return out;
}

std::string textForAnsi(std::string_view bytes, const std::optional<std::string>& first,
                        const std::optional<std::string>& left) {
  return scanHostCodes(
             bytes,
             [&](std::string_view text, std::size_t at) -> CodeMatch {
               // The attribute as DOS's ANSI driver takes it: colours 0-7, bold
               // for the bright foregrounds and blink for the bright backgrounds.
               if (isColourCode(text, at)) {
                 return {4, colourCode(ColourForm::ANSI, attributeAt(text, at))};
               }
               if (startsWithAt(text, at, CLS)) return {CLS.size(), "\x1b[2J\x1b[H"};
               if (startsWithAt(text, at, PAUSE)) return {PAUSE.size(), ""};
               if (startsWithAt(text, at, NOPAUSE)) return {NOPAUSE.size(), ""};
               if (first && startsWithAt(text, at, FIRST)) return {FIRST.size(), *first};
               if (left && startsWithAt(text, at, LEFT)) return {LEFT.size(), *left};
               return {};
             },
             [](std::string_view plain) { return std::string(plain); }) +
         "\x1b[0m";
}

std::string ripPageForHost(std::string_view page, const SampleValues& samples) {
  return scanHostCodes(
      page,
      [&](std::string_view text, std::size_t at) -> CodeMatch {
        if (isColourCode(text, at)) return {4, ""};
        if (startsWithAt(text, at, CLS)) return {CLS.size(), ""};
        if (startsWithAt(text, at, PAUSE)) return {PAUSE.size(), ""};
        return sampleMacro(text, at, samples);
      },
      [](std::string_view plain) { return std::string(plain); });
}

}  // namespace tavrell::view
