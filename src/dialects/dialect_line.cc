#include "dialects/dialect_line.h"

#include <optional>
#include <utility>

namespace tavrell {
namespace {

// A code of the text menu at the start of `text`: how many bytes it takes
// and what the dialect writes for it. Zero bytes: no code stands there.
struct Translated {
  std::size_t length = 0;
  std::string_view code;
};

Translated functionCodeAt(std::string_view text, const DialectCodes& codes) {
  const std::pair<std::string_view, std::string_view> functions[] = {
      {WILDCAT_CLEAR_SCREEN, codes.clearScreen}, {WILDCAT_PAUSE, codes.pause},
      {WILDCAT_NO_PAUSE, codes.noPause},         {WILDCAT_FIRST_NAME, codes.firstName},
      {WILDCAT_MINUTES_LEFT, codes.minutesLeft},
  };
  for (const auto& [wildcat, code] : functions) {
    if (text.substr(0, wildcat.size()) != wildcat) continue;
    // A value the dialect cannot show is never asked for: the text menu
    // writes these two only in the sentence a copy then leaves out, so one
    // here came with a door's data and stays as it is.
    if (code.empty() && (wildcat == WILDCAT_FIRST_NAME || wildcat == WILDCAT_MINUTES_LEFT)) {
      return {};
    }
    return {wildcat.size(), code};
  }
  return {};
}

}  // namespace

void appendInDialect(std::string& out, const DialectCodes& codes, std::string_view wildcatLine,
                     int& attribute) {
  if (codes.colourEachLine && attribute != NO_COLOUR_YET && !wildcatColourAt(wildcatLine)) {
    out += colourCode(codes.colours, attribute);
  }
  std::size_t plainStart = 0;
  for (std::size_t i = wildcatLine.find('@'); i < wildcatLine.size();
       i = wildcatLine.find('@', i)) {
    const std::string_view rest = wildcatLine.substr(i);
    if (const std::optional<int> colour = wildcatColourAt(rest)) {
      out.append(wildcatLine.substr(plainStart, i - plainStart));
      out += colourCode(codes.colours, *colour);
      attribute = *colour;
      i += 4;
      plainStart = i;
      continue;
    }
    const Translated function = functionCodeAt(rest, codes);
    if (function.length == 0) {
      ++i;
      continue;
    }
    out.append(wildcatLine.substr(plainStart, i - plainStart));
    out += function.code;
    i += function.length;
    plainStart = i;
  }
  out.append(wildcatLine.substr(plainStart));
}

}  // namespace tavrell
