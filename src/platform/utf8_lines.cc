#include "platform/utf8_lines.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/text/text_file.h"

namespace tavrell {
namespace {

// A line typed in UTF-8: at least one sequence, and every byte above 0x7F
// part of one. CP437 text breaks that rule nearly always (a frame's corner
// before its line, an accented letter after a blank), so it is not taken for
// UTF-8 by a chance pair of bytes within it.
bool typedInUtf8(std::string_view text) {
  bool sequence = false;
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = utf8SequenceLength(text.substr(at));
    if (length == 0) return false;
    sequence = true;
    at += length;
  }
  return sequence;
}

}  // namespace

std::vector<Utf8Line> utf8Lines(std::string_view bytes) {
  std::size_t start = bytes.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0;
  std::vector<Utf8Line> found;
  for (std::size_t number = 1; start < bytes.size(); ++number) {
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    std::string_view text = bytes.substr(start, end - start);
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (typedInUtf8(text)) found.push_back({number, std::string(text)});
    start = end + 1;
  }
  return found;
}

}  // namespace tavrell
