#include "platform/utf8_lines.h"

#include "base/cp437.h"
#include "base/text/text_file.h"
#include "base/text/text_lines.h"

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
  if (bytes.starts_with(BYTE_ORDER_MARK)) bytes.remove_prefix(BYTE_ORDER_MARK.size());
  std::vector<Utf8Line> found;
  std::size_t number = 0;
  for (const std::string_view text : textLines(bytes)) {
    ++number;
    if (typedInUtf8(text)) found.push_back({number, std::string(text)});
  }
  return found;
}

}  // namespace tavrell
