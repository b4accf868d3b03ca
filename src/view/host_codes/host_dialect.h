#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/host_codes.h"

namespace tavrell::view {

/// The dialect a display file is written in, told from its codes: Wildcat's
/// "@XY@", ANSI escapes, Synchronet's Ctrl-A, PCBoard's "@X", or pipe codes
/// with Renegade's "%" or WWIV's "|[" and "|@" codes (pipe colours alone read
/// as Mystic's). Nothing when it holds none of them.
std::optional<HostDialect> dialectOfText(std::string_view bytes);

/// A display file in `dialect`'s codes rewritten in the text menu's own
/// (Wildcat's), so that it is shown and drawn as the text menu is: colours
/// as "@XY@", clear screen, pause, stop pausing, first name and minutes left
/// as their Wildcat codes. A macro with no Wildcat code (a whole name) shows
/// as the first name. Every other byte stays.
std::string wildcatFromDialect(HostDialect dialect, std::string_view bytes);

/// The pages of a display file in Wildcat's codes: each ends at a pause; a
/// file without pauses (a plain ANSI copy) shows a page at each clear screen.
std::vector<std::string> screenPages(std::string_view bytes);

}  // namespace tavrell::view
