#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "view/base/view_error.h"

namespace tavrell::view {

inline constexpr int SCREEN_WIDTH = 640;
inline constexpr int SCREEN_HEIGHT = 350;

/// One RIPscrip command of a line: "w", "1B", "@" ...; its MegaNum
/// parameters decoded, and its text parameter where it has one.
struct RipCommand {
  int line = 0;
  std::string name;
  std::vector<int> numbers;
  std::string text;
};

struct RipProblem {
  int line = 0;
  std::string message;
};

/// The value of a MegaNum, or -1 when `digits` holds anything but 0-9 and A-Z;
/// values beyond an int saturate.
int megaNum(std::string_view digits);

/// The commands of one file, line by line; problems are collected, not thrown.
/// Lines that do not begin with "!" are host codes and hold no commands.
std::vector<RipCommand> parseRip(std::string_view bytes, std::vector<RipProblem>& problems);

/// Unknown commands, parameters that are not MegaNums or have the wrong
/// length, and buttons outside the screen, with their line numbers.
std::vector<RipProblem> checkRip(std::string_view bytes);

/// True when the bytes look like a RIPscrip file: a line begins with "!|".
bool isRipFile(std::string_view bytes);

}  // namespace tavrell::view
