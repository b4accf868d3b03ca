#pragma once

#include <string>
#include <vector>

#include "records/door_list.h"

namespace tavrell::testing {

/// The two menu files as they must be, built from the layout rules alone and
/// not by the menu writer, so the tests compare two independent makings.
struct ExpectedMenus {
  std::string rip;
  std::string text;
};

ExpectedMenus expectedMenus(const std::vector<DoorEntry>& doors, bool clearScreen);

std::string crlf(const std::string& text);

/// Doors of every kind for whole-menu tests: long names, off line, negative
/// and wrapped counts, never used.
std::vector<DoorEntry> sampleDoors(int count);

}  // namespace tavrell::testing
