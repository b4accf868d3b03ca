/*
 * Sorts the current folder's names that begin with TRCFG. and go on in digits alone into node
 * numbers and names no node reads.
 */
#include "program/check/node_configurations.h"

#include <algorithm>
#include <set>

#include "base/values.h"
#include "config/node_config.h"

namespace tavrell {

NodeFiles nodeConfigurations(FileInspector& inspector) {
  // A set, so names that differ only in letter case give one node, in ascending order.
  std::set<int> nodes;
  NodeFiles found;
  std::vector<std::string> names = inspector.currentFolderNames();
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string upper = upperCase(name);
    if (!upper.starts_with("TRCFG.")) continue;
    const std::string digits = upper.substr(6);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    // "#nn" reads at most three digits.
    const int node = digits.size() <= 3 ? std::stoi(digits) : -1;
    // Turning the number back into a name rejects other spellings of it; four digits or more
    // arrive as -1.
    if (node >= 0 && upperCase(nodeConfigFileName(static_cast<float>(node))) == upper) {
      nodes.insert(node);
    } else {
      found.unread.push_back(name);
    }
  }
  found.nodes.assign(nodes.begin(), nodes.end());
  return found;
}

}  // namespace tavrell
