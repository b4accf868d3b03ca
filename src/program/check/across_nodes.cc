/*
 * Compares each node's drop file path with the drop files and outputs of the other nodes and
 * appends a problem to the node whose drop file is hit. Reports without a config are passed over
 * on both sides, and paths are compared in their DOS form.
 */
#include "program/check/across_nodes.h"

#include <cstddef>
#include <string>

#include "base/dos_path.h"
#include "program/check/outputs.h"

namespace tavrell {

void checkAcrossNodes(std::vector<NodeReport>& reports) {
  for (std::size_t i = 0; i < reports.size(); ++i) {
    if (!reports[i].config) continue;
    const ConfiguredPath& drop = reports[i].config->dropFilePath;
    for (std::size_t j = 0; j < reports.size(); ++j) {
      if (i == j || !reports[j].config) continue;
      const NodeConfig& other = *reports[j].config;
      const std::string node = "node " + std::to_string(reports[j].node);
      // A shared drop file is symmetric, so j < i reports the pair once: when reports 0 and 1
      // share one, report 1 gets the problem.
      if (j < i && sameDosPath(drop.dosPath, other.dropFilePath.dosPath)) {
        reports[i].problems.push_back(
            drop.described() + " names the same file as the drop file of " + node + " " +
            other.dropFilePath.place +
            ": a caller on one node would be recorded for the other; "
            "give each node the path where the host writes its own drop file");
      }
      // No j < i here: this clash has a direction, so each ordered pair is looked at.
      for (const Output& output : outputsOf(other)) {
        if (!sameDosPath(drop.dosPath, output.path.dosPath)) continue;
        reports[i].problems.push_back(drop.described() + " names the same file as the " +
                                      output.what + " of " + node + " " + output.path.place +
                                      ": a run of " + node +
                                      " would replace this node's drop "
                                      "file; correct one of the two lines");
      }
    }
  }
}

}  // namespace tavrell
