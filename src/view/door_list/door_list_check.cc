/*
 * Matches a door list by its file name alone and words the warning for a line typed in UTF-8.
 */
#include "view/door_list/door_list_check.h"

#include "base/cp437.h"
#include "base/data_file_names.h"
#include "base/dos_path.h"

namespace tavrell::view {

// Either slash ends the directory part, so "bbs\TAVRELL.DAT" is compared as "TAVRELL.DAT".
bool isDoorListName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return sameNameIgnoringCase(name, DOOR_LIST_FILE_NAME);
}

// Converting the UTF-8 bytes as if CP437 reproduces the misreading: "é" (C3 A9) shows as "├⌐".
std::string utf8Warning(const Utf8Line& line) {
  return "UTF-8 in \"" + line.text +
         "\"; tavrell reads the door list as CP437 bytes, so the menus show \"" +
         cp437ToUtf8(line.text) + "\": write it in CP437 or plain ASCII";
}

}  // namespace tavrell::view
