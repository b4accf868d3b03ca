#include <string>
#include <string_view>

#include "base/cp437.h"
#include "history/history_line.h"
#include "stats/write/report_writers.h"

namespace tavrell::stats {

// C0 and DEL show as a DOS screen shows them, as the door run writes them
// into the history; C1 has no such character and shows as "?".
std::string shownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) {
      shown += historyText(text.substr(i, 1));
      ++i;
    } else if (b < 0x80) {
      shown.push_back(text[i]);
      ++i;
    } else if (const std::size_t length = utf8SequenceLength(text.substr(i)); length == 0) {
      shown += "\xEF\xBF\xBD";  // U+FFFD for a byte that is no UTF-8
      ++i;
    } else if (b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      shown.push_back('?');
      i += length;
    } else {
      shown.append(text.substr(i, length));
      i += length;
    }
  }
  return shown;
}

}  // namespace tavrell::stats
