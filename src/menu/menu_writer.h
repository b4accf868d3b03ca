#pragma once

#include <string>

#include "files/pending_files.h"
#include "files/platform.h"
#include "records/door_list.h"
#include "run/node_config.h"

namespace tavrell {

/// The RIP button line of door `doorNumber` standing on page row `row`.
std::string ripRowLine(int row, int doorNumber, const DoorEntry& entry);
/// The text menu line of the same door.
std::string textRowLine(int row, int doorNumber, const DoorEntry& entry);
/// The same two lines, added to the end of `line`.
void appendRipRow(std::string& line, int row, int doorNumber, const DoorEntry& entry);
void appendTextRow(std::string& line, int row, int doorNumber, const DoorEntry& entry);

/// Writes both menu files anew, ten doors to a page, one "." per door, and
/// adds them to `outputs`, complete on disk but not yet replacing the old ones.
void writeMenus(Platform& platform, const DoorTable& table, const NodeConfig& config,
                PendingFiles& outputs);
/// The same, replacing the old menus at once.
void writeMenus(Platform& platform, const DoorTable& table, const NodeConfig& config);

}  // namespace tavrell
