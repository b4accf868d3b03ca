#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/node_config.h"
#include "platform/output_guard.h"

namespace tavrell {

/// The files a node's run reads and writes, as they stand on this host seen
/// from the current folder: its configuration `configName` (unless empty), the door list
/// and its lock, the history, the drop file, the menus and their copies.
std::vector<KeptFile> filesOfNode(const NodeConfig& config, std::string_view configName);

/// The files of every node of each installation at or above `places` (host
/// paths of files or folders) and the current folder: the nearest folder
/// above each that holds a node's configuration (trcfg.NNN), each
/// configuration read as its node's run reads it.
std::vector<KeptFile> installationFilesAround(const std::vector<std::string>& places);

}  // namespace tavrell
