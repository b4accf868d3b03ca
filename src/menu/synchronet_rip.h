#pragma once

#include <string>
#include <string_view>

namespace tavrell {

/// The RIP menu `ripMenu`, whole as the menu writer made it, with each
/// button's host command in the keys Synchronet's door menu takes; every
/// other byte stays, so a caller sees the same screens.
std::string synchronetRipMenu(std::string_view ripMenu);

/// The host command Synchronet's form of the menu gives a button whose
/// command in the RIP menu is `command`.
std::string synchronetButtonCommand(std::string_view command);

}  // namespace tavrell
