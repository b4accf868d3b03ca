#pragma once

#include <optional>

#include "config/node_config.h"
#include "program/check/looking.h"
#include "program/check/node_report.h"
#include "records/drop_file/drop_file.h"

namespace tavrell {

/// The node's drop file as a door run would read it: its kind, the caller
/// it would record, the speed and graphics, and what /NR and /BD would
/// change. Empty where there is none to read now, or it does not read.
std::optional<DropFile> checkDropFile(Looking& look, NodeReport& report, const NodeConfig& config,
                                      bool forADoor);

}  // namespace tavrell
