#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "view/terminal/display_list.h"

namespace tavrell::view {

/// The pages of a RIP menu file: the parts between "@PAUSE@" lines that reset
/// the screen. A file without resets (RIP art) is one page.
std::vector<std::string> ripPages(std::string_view bytes);

/// Runs the commands of one page, from a black screen. What cannot be drawn
/// (unknown commands, parameters cut short, missing icons, commands a picture
/// cannot show) is left out and named in `skipped`. `strokedWidth` measures
/// the stroked fonts; without it they are given the proportions of the 8 x 8
/// font at their height. `icons` finds icon files; without it none is found.
RipScreen interpretRip(std::string_view page, const TextWidth& strokedWidth = {},
                       const IconSource& icons = {});

}  // namespace tavrell::view
