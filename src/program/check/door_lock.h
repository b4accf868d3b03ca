#pragma once

#include "config/node_config.h"
#include "program/check/looking.h"
#include "program/check/node_report.h"

namespace tavrell {

/// The lock file beside the door list: opened for writing, never through a
/// link, and made when missing in the door list's folder, whose permission
/// the door list's own check covers.
void checkLock(Looking& look, NodeReport& report, const NodeConfig& config);

}  // namespace tavrell
