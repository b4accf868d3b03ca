#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "program/check/node_report.h"

namespace tavrell {

/// The whole check as lines on the console: the account, node by node its
/// facts, notes and problems and whether it is ready, then those of no one
/// node and the verdict.
void textReport(Console& out, const std::vector<NodeReport>& reports,
                const std::vector<std::string>& problems, const std::vector<std::string>& notes,
                bool ready, const CheckingAccount& account);

}  // namespace tavrell
