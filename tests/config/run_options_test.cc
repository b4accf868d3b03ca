/*
 * Checks how the command tail becomes RunOptions, and how commandTail joins the arguments into
 * such a tail. Node, door and the door run's switches are found by searching the text wherever
 * they stand, while the check's options count only as whole words.
 */
#include "config/run_options.h"

#include <gtest/gtest.h>

namespace tavrell {
namespace {

TEST(RunOptions, FoundBySearchingTheCommandLine) {
  struct Case {
    std::string tail;
    bool initMode;
    float node;
    float door;
    bool notRip;
    bool limitSpeed;
  };
  // The rows follow one rule: two characters are read after a mark, or three where all three are
  // digits, so "*-12" gives -1 and "#1000" gives 100. With no asterisk the door is read from the
  // first two characters of the tail, so "123 /BD" gives 12. The first of several marks counts.
  // Without # the node is 1, but "#X" gives 0. Only a blank tail sets initMode.
  const Case cases[] = {
      {"", true, 1, 0, false, false},           {"    ", true, 1, 0, false, false},
      {"*07", false, 1, 7, false, false},       {"#3 *07 /NR /BD", false, 3, 7, true, true},
      {"/BD/NR*07#3", false, 3, 7, true, true}, {"*05 #2 /NR", false, 2, 5, true, false},
      {"#2 ", false, 2, 0, false, false},       {"#02", false, 2, 0, false, false},
      {"#123", false, 123, 0, false, false},    {"*100 #123", false, 123, 100, false, false},
      {"*099", false, 1, 99, false, false},     {"#12 3", false, 12, 0, false, false},
      {"*1 5", false, 1, 1, false, false},      {"#1000", false, 100, 0, false, false},
      {"*12A", false, 1, 12, false, false},     {"*1.5", false, 1, 1, false, false},
      {"*-12", false, 1, -1, false, false},     {"123 /BD", false, 1, 12, false, true},
      {"#X", false, 0, 0, false, false},        {"*7/NR", false, 1, 7, true, false},
      {"12 /BD", false, 1, 12, false, true},    {"/NR #02", false, 2, 0, true, false},
      {"/nr *3", false, 1, 3, true, false},     {"*1 *2 #4 #5", false, 4, 1, false, false},
      {"*", false, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    const RunOptions options = deriveRunOptions(c.tail);
    SCOPED_TRACE("tail '" + c.tail + "'");
    EXPECT_EQ(options.initMode, c.initMode);
    EXPECT_EQ(options.nodeNumber, c.node);
    EXPECT_EQ(options.doorNumber, c.door);
    EXPECT_EQ(options.notRip, c.notRip);
    EXPECT_EQ(options.limitSpeed, c.limitSpeed);
  }
}

TEST(RunOptions, CommandLineIsTheUpperCasedTail) {
  // The leading blanks go, the one at the end stays.
  EXPECT_EQ(deriveRunOptions("  /nr *07 ").commandLine, "/NR *07 ");
}

// "/CHECK" for DOS habits; "--json" only with it. As words: a door run's
// command line that happens to hold the letters is no check.
TEST(RunOptions, TheCheckAndItsJson) {
  struct Case {
    std::string tail;
    bool check;
    bool json;
    float node;
    float door;
  };
  // One dash, two or a slash will do, and the two words may come in either order. "*07/CHECK" is a
  // single word, so it asks for door 7 without a check.
  const Case cases[] = {
      {"--check", true, false, 1, 0},      {"/check", true, false, 1, 0},
      {"/Check --Json", true, true, 1, 0}, {"--check *07 #2", true, false, 2, 7},
      {"--json", false, false, 1, 0},      {"*07 /CHECKED", false, false, 1, 7},
      {"*07/CHECK", false, false, 1, 7},   {"--json --check #3", true, true, 3, 0},
      {"-check -json", true, true, 1, 0},  {"/CHECK /JSON *02", true, true, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tail '" + c.tail + "'");
    const RunOptions options = deriveRunOptions(c.tail);
    EXPECT_EQ(options.check, c.check);
    EXPECT_EQ(options.checkJson, c.json);
    EXPECT_EQ(options.nodeNumber, c.node);
    EXPECT_EQ(options.doorNumber, c.door);
  }
}

// The host's user for the check, with the letters of its name as written.
TEST(RunOptions, TheUserTheCheckLooksAs) {
  struct Case {
    std::string tail;
    std::string user;
    bool missing;
  };
  const Case cases[] = {
      {"--check --user bbs", "bbs", false},
      {"  /CHECK /user SysOp --json", "SysOp", false},
      {"--user Ann --check #2", "Ann", false},
      {"--check --user", "", true},
      {"--user bbs", "bbs", false},  // which the run refuses: it is for the check
      {"--check", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tail '" + c.tail + "'");
    const RunOptions options = deriveRunOptions(c.tail);
    // The name must be taken before the tail is upper-cased, or "SysOp" would come back as
    // "SYSOP".
    EXPECT_EQ(options.checkUser, c.user);
    EXPECT_EQ(options.checkUserMissing, c.missing);
  }
  // The name takes up one word only; the # after it still chooses the node.
  EXPECT_EQ(deriveRunOptions("--check --user Ann #2").nodeNumber, 2);
}

TEST(CommandTail, JoinsArgumentsWithSingleBlanks) {
  const char* const argv[] = {"tavrell", "*07", "/NR", "#2"};
  EXPECT_EQ(commandTail(4, argv), "*07 /NR #2");
  // The first argument is the program's own name and is left out, so a count of 1 gives an empty
  // tail.
  EXPECT_EQ(commandTail(1, argv), "");
}

}  // namespace
}  // namespace tavrell
