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
/// The usage asked for with "--help" and its other spellings: every option,
/// and how the system's shell wants the door and node written.
inline const std::string HELP =
    USAGE +
    "\n"
    "For the sysop (any letter case; /X and -X work as --X):\n"
    "  --help, -h, -?, /?   this text; reads and writes no file\n"
    "  --version            the version\n"
    "  --check              what each node's door run would do; changes nothing\n"
    "  --check --json       the same as JSON, for a script\n"
    "  --check *xx [#nn]    the same for one door of one node\n"
    "  --check --user NAME  the same as the host's user NAME, run as root\n"
    "\n"
#ifdef _WIN32
    "In cmd and batch files the door and node need no quotes: tavrell *01 #2\n"
    "The README beside tavrell.exe describes the files.\n";
#else
    "In a Unix shell, quote the door and node: tavrell '*01' '#2'\n"
    "(unquoted, *01 is a file-name pattern and #2 begins a comment).\n"
    "The manual page tavrell(1) and the README describe the files.\n";
#endif
/// The end of the warning of a door run whose command line has no "*".
#ifdef _WIN32
inline const std::string NO_DOOR_ADVICE = "(write it as *03)";
#else
inline const std::string NO_DOOR_ADVICE = "(in a Unix shell, quote it: '*03')";
#endif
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
