/*
 * Drives runTavrell in process against a FakePlatform, which holds the files, locks, console text,
 * warnings, file events and clock readings in memory. A test fills the platform's files, passes a
 * command-line tail and then judges the run by its exit status or failure text and by what the
 * platform holds afterwards. The WholeRun fixture starts from a small complete node with one door;
 * the other tests start from a bare platform. A platform keeps its state from one run to the next,
 * so loops that reuse one clear the console text and warnings before each run, or take a fresh
 * platform.
 */
#include "program/run_sequence.h"

#include <gtest/gtest.h>

#include <set>

#include "base/run_failure.h"
#include "config/node_config.h"
#include "console_texts.h"
#include "fake_platform.h"

namespace tavrell {
namespace {

using testing::BANNER;
using testing::COMPLETE;
using testing::HELP;
using testing::USAGE;

// The banner goes out before the configuration is opened, so it stands alone on the console when
// that open fails. The tail names a door, so no usage comes before it.
TEST(RunSequence, MissingNodeConfigurationFailsAfterTheBanner) {
  FakePlatform platform;
  EXPECT_THROW(runTavrell(platform, "*07"), RunFailure);
  EXPECT_EQ(platform.consoleText, BANNER);
  EXPECT_TRUE(platform.files.empty());
}

// A tail of blanks counts as empty: the usage is printed, then the banner, and only then does the
// missing configuration end the run.
TEST(RunSequence, BlankTailShowsTheUsageFirst) {
  FakePlatform platform;
  EXPECT_THROW(runTavrell(platform, "   "), RunFailure);
  EXPECT_EQ(platform.consoleText, USAGE + BANNER);
}

// The node number is padded to three digits for the file name, so #12 asks for trcfg.012. No file
// exists here, so the failure text itself shows which name was tried; the door *07 has no part in
// it.
TEST(RunSequence, NodeNumberChoosesTheConfigurationFile) {
  FakePlatform platform;
  EXPECT_EQ(testing::failureOf([&] { runTavrell(platform, "*07 #12"); }),
            "cannot open trcfg.012 for reading, the configuration of node 12 in the current "
            "folder C:\\BBS (#nn chooses the node): No such file or directory");
}

// The host's user is for the check: a run with it reads and writes nothing.
TEST(RunSequence, AUserWithoutTheCheckIsRefused) {
  // The option is refused with a dash or a slash, in either case, beside a door, and also when its
  // value is missing. Each tail gets its own platform, so the empty console is the result of that
  // tail alone.
  for (const std::string tail : {"--user bbs", "*07 /USER bbs", "--user"}) {
    FakePlatform platform;
    platform.files["trcfg.001"] = "DATA\r\nDOOR.SYS\r\nM.RIP\r\nM.TXT\r\n";
    const auto files = platform.files;
    EXPECT_EQ(testing::failureOf([&] { runTavrell(platform, tail); }),
              "--user is for the check: tavrell --check --user NAME")
        << tail;
    EXPECT_EQ(platform.files, files);
    // The refusal comes even before the usage and the banner.
    EXPECT_EQ(platform.consoleText, "");
  }
}

// A node whose door list holds one door in six lines: name, last caller, use count, the Yes line,
// date and time. The drop file has just two lines and so gives no caller's name, which is why a
// recorded use leaves the second line empty.
class WholeRun : public ::testing::Test {
 protected:
  WholeRun() {
    platform.files["trcfg.001"] = "DATA\r\nDOOR.SYS\r\nM.RIP\r\nM.TXT\r\n";
    platform.files["DOOR.SYS"] = "COM1:\r\n2400\r\n";
    platform.files["DATA\\tavrell.dat"] = "Chess\r\nU\r\n 1 \r\nYes\r\n\r\n\r\n";
  }

  FakePlatform platform;
};

TEST_F(WholeRun, InitModeLeavesTheDropFileAloneAndRebuildsTheMenus) {
  runTavrell(platform, "");
  // An empty tail names no door, so the run reports door 0 and still goes through to the closing
  // text.
  EXPECT_EQ(platform.consoleText,
            USAGE + BANNER + "..." + "." + "." + "\nDoor Number  0  Updated\n" + COMPLETE);
  // The three files of the fixture and the two menus; a history file would make six.
  EXPECT_EQ(platform.files.size(), 5U);
  EXPECT_EQ(platform.files["DATA\\tavrell.dat"], "Chess\r\nU\r\n 1 \r\nYes\r\n\r\n\r\n");
  EXPECT_TRUE(platform.locksHeld.empty());
}

// With HISTORY=OFF a door run writes no history at all, and touches no
// other file in its place.
TEST_F(WholeRun, TheDoorListIsReplacedLastAfterTheMenusFolder) {
  // Events pin the order of the writes, and the set of names proves that no further file appeared.
  struct Case {
    std::string options;  // after the four paths of the configuration
    std::vector<std::string> events;
    std::set<std::string> files;
  };
  const std::set<std::string> given = {"trcfg.001", "DOOR.SYS", "DATA\\tavrell.dat"};
  std::set<std::string> withMenus = given;
  withMenus.insert({"M.RIP", "M.TXT"});
  std::set<std::string> withHistory = withMenus;
  withHistory.insert("DATA\\history.csv");
  // The use counts as recorded once the door list is replaced, so the first history line is
  // appended and synced before anything is replaced, and the menus are on disk before the door
  // list changes. The second append follows the replacement. With HISTORY=OFF both appends and the
  // sync drop out and the rest keeps its order.
  const Case cases[] = {
      {"",
       {"append DATA\\history.csv", "sync DATA\\history.csv", "replace M.RIP", "replace M.TXT",
        "flush ", "replace DATA\\tavrell.dat", "append DATA\\history.csv", "flush DATA\\"},
       withHistory},
      {"HISTORY=OFF\r\n",
       {"replace M.RIP", "replace M.TXT", "flush ", "replace DATA\\tavrell.dat", "flush DATA\\"},
       withMenus},
  };
  const std::string trcfg = platform.files["trcfg.001"];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // The fixture's platform serves only as a template here. A copy for each case keeps the count
    // at 1 before each run and the events free of the other case.
    FakePlatform fresh;
    fresh.files = platform.files;
    fresh.files["trcfg.001"] = trcfg + c.options;
    runTavrell(fresh, "*01");
    EXPECT_EQ(fresh.events, c.events);
    std::set<std::string> names;
    for (const auto& [name, bytes] : fresh.files) names.insert(name);
    EXPECT_EQ(names, c.files);
    // The count goes from 1 to 2, the old caller gives way to an empty line, and the date and time
    // come from the fake clock.
    EXPECT_EQ(fresh.files["DATA\\tavrell.dat"], "Chess\r\n\r\n 2 \r\nYes\r\n12-06\r\n14:05\r\n");
  }
}

// The run replaces its files in the order of the node's list of outputs:
// the menus, the copies as the configuration names them, the door list last.
TEST_F(WholeRun, FilesAreReplacedInTheOrderOfTheNodesOutputs) {
  // These lines follow the four paths: the fifth is N, and the named values come after it. The
  // history is an output too, but it is appended, so it shows up in neither of the lists compared
  // below.
  platform.files["trcfg.001"] += "N\r\nSYNCHRONET-RIP=S.RIP\r\nANSI=A.ANS\r\nHISTORY=H.CSV\r\n";
  runTavrell(platform, "*01");
  std::vector<std::string> replaced;
  for (const std::string& event : platform.events) {
    if (event.starts_with("replace ")) replaced.push_back(event);
  }
  const std::vector<std::string> expected = {"replace M.RIP", "replace M.TXT", "replace S.RIP",
                                             "replace A.ANS", "replace DATA\\tavrell.dat"};
  EXPECT_EQ(replaced, expected);
  // The same expected order is checked against runOutputs as well as against the events, so the
  // list and the run cannot drift apart unnoticed. The drop file and appended outputs are skipped
  // because the run does not replace them here.
  std::vector<std::string> listed;
  const NodeConfig config = loadNodeConfig(platform, platform, 1);
  for (const RunOutput& output : runOutputs(config)) {
    if (output.kind != OutputKind::DROP_FILE && !isAppended(output)) {
      listed.push_back("replace " + output.path->dosPath);
    }
  }
  EXPECT_EQ(listed, expected);
}

// The menus did not exist before the run, so putting them back means removing them again. The
// comparison with the earlier files shows this.
TEST_F(WholeRun, ADoorListThatCannotBeReplacedRecordsNoUseAndPutsTheMenusBack) {
  const auto before = platform.files;
  platform.replaceFails.insert("DATA\\tavrell.dat");
  EXPECT_EQ(testing::failureOf([&] { runTavrell(platform, "*01"); }),
            "cannot replace DATA\\tavrell.dat: Operation not permitted; replaced and put back: "
            "M.RIP, M.TXT; left as they were: DATA\\tavrell.dat");
  EXPECT_EQ(platform.files["DATA\\history.csv"], "");  // made for the use, and cut back
  // The emptied history file stays behind, so it is taken out before the comparison.
  platform.files.erase("DATA\\history.csv");
  EXPECT_EQ(platform.files, before);
  EXPECT_TRUE(platform.locksHeld.empty());
}

// The use is recorded, and the sysop warned, when the drop file gives no name.
TEST_F(WholeRun, ADropFileWithoutTheCallersNameIsWarnedOf) {
  const std::string full = "COM1:\r\n2400\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
  const struct {
    std::string bytes;
    std::string warning;
  } cases[] = {
      {"", "it is empty"},
      {"\r\n\r\n", "it is empty"},
      {"COM1:\r\n2400\r\n", "it has 2 lines, and a DOOR.SYS holds the caller's name on line 10"},
      {full + " \r\n0\r\n", "the caller's name, on line 10, is empty"},
      {full + "ANN SMITH\r\n", ""},
  };
  // Each run records another use in the same door list, so the count keeps growing; only the
  // warnings are compared.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    platform.files["DOOR.SYS"] = c.bytes;
    platform.warnings.clear();
    runTavrell(platform, "*01");
    EXPECT_EQ(platform.warnings,
              c.warning.empty()
                  ? std::vector<std::string>{}
                  : std::vector<std::string>{"no caller's name found in the drop file DOOR.SYS on "
                                             "line 2 of trcfg.001: " +
                                             c.warning + "; the use is recorded without one"});
  }
}

// One dash, two dashes and a slash are all accepted in any case. Help wins over a door run and
// over --version in the same tail, and the output has no banner. Clock readings of zero show that
// no use was being dated.
TEST_F(WholeRun, HelpAndVersionTouchNoFile) {
  struct Case {
    std::string tail;
    std::string console;
  };
  const std::string version = std::string("tavrell ") + TAVRELL_VERSION + "\n";
  const Case cases[] = {
      {"--help", HELP},       {"-help", HELP},
      {"/HELP", HELP},        {"/help", HELP},
      {"-h", HELP},           {"-?", HELP},
      {"/?", HELP},           {"--HELP", HELP},
      {"-H", HELP},           {"*03 /NR --help", HELP},
      {"  /? ", HELP},        {"--version", version},
      {"--Version", version}, {"-version", version},
      {"/VERSION", version},  {"--help --version", HELP},
  };
  const auto files = platform.files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    platform.consoleText.clear();
    runTavrell(platform, c.tail);
    EXPECT_EQ(platform.consoleText, c.console);
    EXPECT_EQ(platform.files, files);
    EXPECT_TRUE(platform.locksHeld.empty());
    EXPECT_EQ(platform.clockReadings, 0);
  }
}

// Only the words themselves ask for help; inside a door run's word they are text.
TEST_F(WholeRun, HelpWordsInsideOtherWordsAreNoRequest) {
  // Each of these tails is a door run for door 1, since the help word is joined to another word.
  for (const std::string tail : {"*01/?", "*01-H", "/BD/NR*01", "#01-HELP *01"}) {
    SCOPED_TRACE(tail);
    platform.consoleText.clear();
    EXPECT_EQ(runTavrell(platform, tail), EXIT_RUN_OK);
    EXPECT_NE(platform.consoleText.find(COMPLETE), std::string::npos);
  }
}

// A word meant as an option but none is refused before any file is read:
// a slip must not pass for a menu run. The host's words keep their meaning.
TEST_F(WholeRun, AnUnknownOptionIsRefusedAndTouchesNoFile) {
  struct Case {
    std::string tail;
    std::string warning;
  };
  const std::string listed = "; --help lists every option. Nothing was read or written.";
  // A suggestion keeps the slash or dash style where the option has both, so /CHEK leads to
  // /CHECK, while -NR leads to /NR. /NX is one letter from /NR and gets a suggestion; /XX is two
  // letters away and gets none. A bad word beats --help in the same tail. --json is a known
  // option, refused only because --check is absent, and is quoted as typed.
  const Case cases[] = {
      {"--chek", "\"--chek\" is not an option of tavrell (did you mean --check?)" + listed},
      {"--check --jsn", "\"--jsn\" is not an option of tavrell (did you mean --json?)" + listed},
      {"/CHEK", "\"/CHEK\" is not an option of tavrell (did you mean /CHECK?)" + listed},
      {"/jsn", "\"/jsn\" is not an option of tavrell (did you mean /JSON?)" + listed},
      {"-chekc", "\"-chekc\" is not an option of tavrell (did you mean --check?)" + listed},
      {"*03 /NX", "\"/NX\" is not an option of tavrell (did you mean /NR?)" + listed},
      {"/XX", "\"/XX\" is not an option of tavrell" + listed},
      {"/??", "\"/??\" is not an option of tavrell" + listed},
      {"--", "\"--\" is not an option of tavrell" + listed},
      {"--help=all", "\"--help=all\" is not an option of tavrell" + listed},
      {"--help --chek", "\"--chek\" is not an option of tavrell (did you mean --check?)" + listed},
      {"*03 -NR", "\"-NR\" is not an option of tavrell (did you mean /NR?)" + listed},
      {"--json", "\"--json\" asks for the check's report as JSON and goes with --check" + listed},
      {"/Json *03", "\"/Json\" asks for the check's report as JSON and goes with --check" + listed},
  };
  const auto files = platform.files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    platform.consoleText.clear();
    platform.warnings.clear();
    EXPECT_EQ(runTavrell(platform, c.tail), EXIT_COMMAND_LINE_REFUSED);
    // The usage appears without the banner, so the run proper never began.
    EXPECT_EQ(platform.consoleText, USAGE);
    EXPECT_EQ(platform.warnings, std::vector<std::string>{c.warning});
    EXPECT_EQ(platform.files, files);
    EXPECT_TRUE(platform.locksHeld.empty());
    EXPECT_EQ(platform.clockReadings, 0);
  }
}

// Words a host passes that hold no letters-only switch run the door as before.
TEST_F(WholeRun, TheHostsWordsKeepTheirMeaning) {
  // A drop file that names its caller, so that no warning but the command
  // line's could show.
  platform.files["DOOR.SYS"] =
      "COM1:\r\n2400\r\n8\r\n1\r\n19200\r\nY\r\nY\r\nY\r\nY\r\nJOHN DOE\r\n";
  // The counterparts of the refused words above: /N1 passes because of its digit where /XX does
  // not, and --* passes where a bare -- does not.
  for (const std::string tail : {"*01 /NR /BD", "*01 #1 /nr", "*01 -1", "*01 /N1", "*01 -", "*01 /",
                                 "*01 --*", "*01 /BD/NR"}) {
    SCOPED_TRACE(tail);
    platform.consoleText.clear();
    platform.warnings.clear();
    EXPECT_EQ(runTavrell(platform, tail), EXIT_RUN_OK);
    EXPECT_NE(platform.consoleText.find(COMPLETE), std::string::npos);
    EXPECT_EQ(platform.warnings, std::vector<std::string>{});
  }
}

// The lock is taken before the door list is read and the menus are written, so a lock held
// elsewhere leaves no menu behind and no time was read for a use.
TEST_F(WholeRun, ALockedDoorListEndsTheRunBeforeItIsRead) {
  platform.lockedByOthers.insert("DATA\\tavrell.lck");
  EXPECT_THROW(runTavrell(platform, "*01"), RunFailure);
  EXPECT_EQ(platform.consoleText, BANNER + "....");
  EXPECT_EQ(platform.files.count("M.RIP"), 0U);
  EXPECT_EQ(platform.clockReadings, 0);
}

}  // namespace
}  // namespace tavrell
