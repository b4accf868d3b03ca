#include "view/door_list/door_list_check.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/dos_path.h"
#include "base/text_file.h"

namespace tavrell::view {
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

bool isDoorListName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return sameNameIgnoringCase(name, "tavrell.dat");
}

std::vector<Utf8Line> utf8Lines(std::string_view doorList) {
  std::size_t start = doorList.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0;
  std::vector<Utf8Line> found;
  for (std::size_t number = 1; start < doorList.size(); ++number) {
    const std::size_t end = std::min(doorList.find('\n', start), doorList.size());
    std::string_view text = doorList.substr(start, end - start);
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (typedInUtf8(text)) found.push_back({number, std::string(text)});
    start = end + 1;
  }
  return found;
}

std::string utf8Warning(const Utf8Line& line) {
  return "UTF-8 in \"" + line.text +
         "\"; tavrell reads the door list as CP437 bytes, so the menus show \"" +
         cp437ToUtf8(line.text) + "\": write it in CP437 or plain ASCII";
}

}  // namespace tavrell::view
