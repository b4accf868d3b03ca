#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace tavrell {

struct NodeFiles {
  std::vector<int> nodes;
  std::vector<std::string> unread;  // look like a node's file, but no node reads them
};

/// Every trcfg.NNN of the current folder that a node's run reads: the name
/// that "#nn" gives, letter case aside.
NodeFiles nodeConfigurations(FileInspector& inspector);

}  // namespace tavrell
