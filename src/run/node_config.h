#pragma once

#include <string>

#include "files/configured_path.h"
#include "files/platform.h"

namespace tavrell {

/// Where one node's files are, from its configuration file, each path with
/// the line it came from.
struct NodeConfig {
  ConfiguredPath dataDir;       // directory of the door list, no trailing "\"
  ConfiguredPath dropFilePath;  // the host's door.sys for this node
  ConfiguredPath ripMenuPath;
  ConfiguredPath textMenuPath;
  bool clearScreen = false;  // start every menu page with "@CLS@"
};

/// "trcfg." and the node number, at least three digits: trcfg.001.
std::string nodeConfigFileName(float nodeNumber);

/// Reads the node's configuration file from the current directory.
NodeConfig loadNodeConfig(Platform& platform, float nodeNumber);

}  // namespace tavrell
