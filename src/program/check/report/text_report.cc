/*
 * Prints the finished check line by line, from the account through the nodes to the verdict. It
 * judges nothing but counts the nodes with problems as it goes, because the closing line needs
 * that number. The overall verdict is the caller's and is not compared with the count.
 */
#include "program/check/report/text_report.h"

namespace tavrell {
namespace {

// Joins the group names with commas; no groups give an empty text, which the caller avoids by
// testing first.
std::string groupsText(const CheckingAccount& account) {
  std::string text;
  for (const std::string& group : account.groups) text += (text.empty() ? "" : ", ") + group;
  return text;
}

}  // namespace

void textReport(Console& out, const std::vector<NodeReport>& reports,
                const std::vector<std::string>& problems, const std::vector<std::string>& notes,
                bool ready, const CheckingAccount& account) {
  std::string as = "checked as user " + account.user;
  if (!account.groups.empty()) {
    as += account.groups.size() == 1 ? ", group " : ", groups ";
    as += groupsText(account);
  }
  out.consoleLine(as);
  int notReady = 0;
  for (const NodeReport& report : reports) {
    out.consoleLine("node " + std::to_string(report.node) + " (" + report.configFile + ")");
    for (const Fact& fact : report.facts) out.consoleLine("  " + fact.text);
    for (const std::string& note : report.notes) out.consoleLine("  note: " + note);
    for (const std::string& problem : report.problems) {
      out.consoleLine("  problem: " + problem);
    }
    if (report.ready()) {
      out.consoleLine("node " + std::to_string(report.node) + ": ready");
    } else {
      ++notReady;
      out.consoleLine("node " + std::to_string(report.node) + ": not ready, " +
                      counted(report.problems.size(), "problem", "problems"));
    }
  }
  for (const std::string& note : notes) out.consoleLine("note: " + note);
  for (const std::string& problem : problems) out.consoleLine("problem: " + problem);
  const std::string nodes = counted(reports.size(), "node", "nodes");
  if (ready) {
    out.consoleLine("every node ready (" + nodes + ")");
  } else {
    // With three nodes, one of them not ready, and two general problems this reads "not ready: 1
    // of 3 nodes, and 2 problems". The count can be 0 when only general problems stand in the way.
    out.consoleLine(
        "not ready: " + std::to_string(notReady) + " of " + nodes +
        (problems.empty() ? "" : ", and " + counted(problems.size(), "problem", "problems")));
  }
}

}  // namespace tavrell
