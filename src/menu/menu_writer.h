#pragma once

#include "config/node_config.h"
#include "platform/pending_files.h"
#include "platform/platform.h"
#include "records/door_list.h"

namespace tavrell {

/// Writes both menu files and the text menu's copies anew, ten doors to a
/// page, one "." per door, and adds them to `outputs`, complete on disk but
/// not yet replacing the old ones.
void writeMenus(FileWriter& files, Console& console, const DoorTable& table,
                const NodeConfig& config, PendingFiles& outputs);
/// The same, replacing the old menus at once.
void writeMenus(FileWriter& files, Console& console, const DoorTable& table,
                const NodeConfig& config);

}  // namespace tavrell
