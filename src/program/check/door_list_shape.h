#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/door_list.h"

namespace tavrell {

/// What a run would misread in the door list, entry by entry: a line that
/// holds more than one value, a use count that is not a number, a RIP flag
/// other than Yes or No, a date not MM-DD or a time not HH:MM, a name that
/// looks like a moved value. Each names the line and the door, says what a
/// run does with it and what to change. Only whole entries are looked at,
/// so a door list that does not read shows what moved its values.
std::vector<std::string> doorListShapeFindings(const DoorListSources& sources,
                                               std::string_view shownName);

}  // namespace tavrell
