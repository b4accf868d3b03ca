#pragma once

#include "config/node_config.h"
#include "config/run_options.h"
#include "program/check/looking.h"
#include "program/check/node_report.h"
#include "records/drop_file/drop_file.h"

namespace tavrell {

/// One door, as "*xx" asks: how this run would rewrite the drop file, the
/// warnings of its recording, and the door list's lines and the menu rows
/// it would write for the door.
void checkDoor(Looking& look, NodeReport& report, const NodeConfig& config,
               const RunOptions& options, const DropFile& drop);

}  // namespace tavrell
