/*
 * Words the note for a check run as root, naming other owners of the nodes' data folders as users
 * to check as.
 */
#include "program/check/report/account_notes.h"

#include <set>

namespace tavrell {

std::string asRootNote(const std::vector<NodeReport>& reports, const CheckingAccount& account) {
  std::set<std::string> owners;
  std::string folders;
  for (const NodeReport& report : reports) {
    if (report.dataFolderOwner.empty() || report.dataFolderOwner == account.user) continue;
    // Each owner is told once, with the first node found. A known owner requires the report's
    // config to be set, as it is read unchecked here.
    if (owners.insert(report.dataFolderOwner).second) {
      folders += std::string(folders.empty() ? "" : "; ") + "the data folder " +
                 report.config->dataDir.dosPath + " of node " + std::to_string(report.node) +
                 " belongs to " + report.dataFolderOwner;
    }
  }
  std::string note = "checked as " + account.user +
                     ", whom no permission stops: a host that runs tavrell as another user may "
                     "see other results; ";
  if (owners.empty()) return note + "check as the host's user: tavrell --check --user NAME";
  // The set is sorted, so the first name alphabetically is suggested, not the first node's owner.
  return note + folders + ", likely the host's user: tavrell --check --user " + *owners.begin();
}

}  // namespace tavrell
