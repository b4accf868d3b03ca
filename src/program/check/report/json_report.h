#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "program/check/node_report.h"

namespace tavrell {

/// The whole check as one JSON object: the account, each node's facts with
/// their fields, problems and notes, and those of no one node.
std::string jsonReport(const std::vector<NodeReport>& reports,
                       const std::vector<std::string>& problems,
                       const std::vector<std::string>& notes, bool ready,
                       const CheckingAccount& account);

}  // namespace tavrell
