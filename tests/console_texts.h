#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/run_failure.h"

namespace tavrell::testing {

/// The fixed console lines, with "\n" line ends.
inline const std::string USAGE =
    "Tavrell params are  *xx  /NR #nn\n"
    "  *xx = Door Number\n"
    "  #nn = Node Number Default is node 01\n"
    "  /NR = Door is not a RIP door and tavrell will convert door.sys\n"
    "  /BD = Set bauds above 14400 to 19200\n"
    "  In any order....        \n"
    "  If no params are given TR will run in the Init mode.\n";
/// The usage asked for with "--help" and its other spellings.
inline const std::string HELP = USAGE +
                                "\n"
                                "In a Unix shell, quote the door and node: tavrell '*01' '#2'\n"
                                "(unquoted, *01 is a file-name pattern and #2 begins a comment).\n"
                                "The manual page tavrell(1) and the README describe the files.\n";
inline const std::string BANNER = "Tavrell AT Work.....Version # 1.1 12/06/94\n";
inline const std::string COMPLETE = "T a v    R e l l    Complete !!\n";

/// The diagnostic of the RunFailure that `action` throws, or "no failure".
inline std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return failure.what();
  }
  return "no failure";
}

/// An action that must fail, and the diagnostic it must fail with.
struct FailureCase {
  std::string name;
  std::function<void()> action;
  std::string diagnostic;
};

/// Expects each action to fail with its diagnostic, naming the case that does not.
inline void expectFailures(const std::vector<FailureCase>& cases) {
  for (const FailureCase& c : cases) EXPECT_EQ(failureOf(c.action), c.diagnostic) << c.name;
}

}  // namespace tavrell::testing
