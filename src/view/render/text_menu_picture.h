#pragma once

#include <string>

namespace tavrell::view {

/// Draws one page of a text menu, in libansilove's PCBoard form, with its
/// CP437 80-column font, into a PNG file.
void writeTextMenuPng(const std::string& pcBoardPage, const std::string& path);

}  // namespace tavrell::view
