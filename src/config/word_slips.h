#pragma once

#include <cstddef>
#include <string_view>

namespace tavrell {

/// How many letters to change, add, remove or swap with the next to make
/// one word the other: how far a sysop's slip ("--chek", "HISTROY") is from
/// the word meant.
std::size_t editDistance(std::string_view a, std::string_view b);

}  // namespace tavrell
