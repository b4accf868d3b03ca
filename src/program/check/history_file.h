#pragma once

#include "config/node_config.h"
#include "program/check/looking.h"
#include "program/check/node_report.h"
#include "records/door_list.h"

namespace tavrell {

/// How the history ends and how its lines end, and what the next door run
/// does about it; the door list, when it reads, judges a last line left
/// without its line end.
void checkHistoryTail(Looking& look, NodeReport& report, const NodeConfig& config,
                      const DoorTable* table);

}  // namespace tavrell
