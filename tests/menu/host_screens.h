#pragma once

#include <string>
#include <string_view>

#include "base/host_codes.h"

namespace tavrell::testing {

/// What a caller's terminal shows for a display file in the codes of
/// `dialect`, as each host's tables describe the codes; written apart from
/// the menu writer, so that a copy and the text menu are judged by what they
/// show, not by how they are made. The macros show "JOHN" for the first
/// name, "JOHN Q CALLER" for the whole name and "57" for minutes left.
///
/// The result is one text: for each clear screen and each pause, the line
/// "clear" or "pause" and the screen at that moment, and at the end "end" and
/// the last screen. A screen is one line per row: the bytes shown, "|", then
/// each one's PC attribute as two hex digits.
std::string hostScreens(HostDialect dialect, std::string_view bytes);

/// The same without the pauses, for dialects that have none.
std::string hostScreensWithoutPauses(HostDialect dialect, std::string_view bytes);

}  // namespace tavrell::testing
