#pragma once

#include <optional>

#include "config/node_config.h"
#include "program/check/looking.h"
#include "program/check/node_report.h"
#include "records/door_list.h"

namespace tavrell {

/// The door list as a run reads and writes it back: its doors, those off
/// line, what would not read back whole, what moved its values, names typed
/// in UTF-8 and names shared. Empty where it does not read.
std::optional<DoorTable> checkDoorList(Looking& look, NodeReport& report, const NodeConfig& config);

}  // namespace tavrell
