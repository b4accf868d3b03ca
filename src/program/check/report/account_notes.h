#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "program/check/node_report.h"

namespace tavrell {

/// Root's answers are not the host's user's: the data folders' owners are the
/// likely users to check as.
std::string asRootNote(const std::vector<NodeReport>& reports, const CheckingAccount& account);

}  // namespace tavrell
