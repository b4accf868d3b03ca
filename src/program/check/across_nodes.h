#pragma once

#include <vector>

#include "program/check/node_report.h"

namespace tavrell {

/// Two nodes that read one drop file record each other's callers, and a node
/// whose menu is another node's drop file overwrites it.
void checkAcrossNodes(std::vector<NodeReport>& reports);

}  // namespace tavrell
