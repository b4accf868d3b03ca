#pragma once

#include <string>

#include "base/host_codes.h"
#include "config/node_config.h"
#include "platform/pending_files.h"
#include "platform/platform.h"
#include "records/door_list.h"

namespace tavrell {

/// The RIP button line of door `doorNumber` standing on page row `row`.
std::string ripRowLine(int row, int doorNumber, const DoorEntry& entry);
/// The text menu line of the same door.
std::string textRowLine(int row, int doorNumber, const DoorEntry& entry);
/// The same two lines, added to the end of `line`.
void appendRipRow(std::string& line, int row, int doorNumber, const DoorEntry& entry);
void appendTextRow(std::string& line, int row, int doorNumber, const DoorEntry& entry);

/// Writes both menu files and the text menu's copies anew, ten doors to a
/// page, one "." per door, and adds them to `outputs`, complete on disk but
/// not yet replacing the old ones.
void writeMenus(FileWriter& files, Console& console, const DoorTable& table,
                const NodeConfig& config, PendingFiles& outputs);
/// The same, replacing the old menus at once.
void writeMenus(FileWriter& files, Console& console, const DoorTable& table,
                const NodeConfig& config);

}  // namespace tavrell
