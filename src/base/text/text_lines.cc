#include "base/text/text_lines.h"

#include <algorithm>

namespace tavrell {

std::size_t lineEndFrom(std::string_view bytes, std::size_t from) {
  // The first bytes one by one, which is all a short line needs; then a
  // block at a time, each searched for CR and for LF: neither search runs
  // more than a block past the line's end, whichever line ends the file has,
  // so finding every line of a file takes time in proportion to its size.
  constexpr std::size_t FIRST = 32;
  constexpr std::size_t BLOCK = 256;
  const std::size_t first = std::min(bytes.size(), from + FIRST);
  for (std::size_t at = from; at < first; ++at) {
    if (bytes[at] == '\r' || bytes[at] == '\n') return at;
  }
  for (std::size_t at = first; at < bytes.size(); at += BLOCK) {
    const std::string_view block = bytes.substr(at, BLOCK);
    const std::size_t end = std::min(block.find('\r'), block.find('\n'));
    if (end != std::string_view::npos) return at + end;
  }
  return std::max(from, bytes.size());
}

std::size_t lineEndLength(std::string_view bytes, std::size_t end) {
  if (end >= bytes.size()) return 0;
  return bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
}

std::size_t lineEndCount(std::string_view bytes) {
  std::size_t ends = 0;
  for (std::size_t at = lineEndFrom(bytes, 0); at < bytes.size();
       at = lineEndFrom(bytes, at + lineEndLength(bytes, at))) {
    ++ends;
  }
  return ends;
}

std::vector<std::string_view> textLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = lineEndFrom(bytes, start);
    lines.push_back(bytes.substr(start, end - start));
    start = end + lineEndLength(bytes, end);
  }
  return lines;
}

}  // namespace tavrell
