#pragma once

#include <string>
#include <string_view>

#include "platform/utf8_lines.h"

namespace tavrell::view {

/// True when `path` names tavrell's door list, tavrell.dat in any letter case.
bool isDoorListName(std::string_view path);

/// The warning about a line typed in UTF-8 (`utf8Lines`): the line as typed
/// and as the menus show it.
std::string utf8Warning(const Utf8Line& line);

}  // namespace tavrell::view
