/*
 * Checks the RIP script reader from its smallest part up: number decoding, then the problems found
 * in a script held in memory, then the same check through the viewer program. The in-memory tests
 * pair menus fresh from the menu writer, which must give no problems, with a script broken in
 * known ways. The last test runs both programs in one scratch folder and compares exit status and
 * printed text.
 */
#include "view/rip_script.h"

#include <gtest/gtest.h>

#include <limits>

#include "expected_menus.h"
#include "fake_platform.h"
#include "menu/menu_writer.h"
#include "scratch.h"

namespace tavrell::view {
namespace {

// Digits run 0-9 then A-Z, so "HR" is 17 * 36 + 27 = 639. Six Zs exceed an int and give its
// maximum instead of wrapping; a lowercase letter or other character gives -1.
TEST(MegaNum, Base36Digits) {
  EXPECT_EQ(megaNum("0K"), 20);
  EXPECT_EQ(megaNum("HR"), 639);
  EXPECT_EQ(megaNum("9P"), 349);
  EXPECT_EQ(megaNum("00ZY"), 1294);
  EXPECT_EQ(megaNum("ZZZZZZ"), std::numeric_limits<int>::max());
  EXPECT_EQ(megaNum("0k"), -1);
  EXPECT_EQ(megaNum("0-"), -1);
}

TEST(RipCheck, EveryMenuTheWriterMakesIsClean) {
  for (const int count : {0, 1, 9, 10, 11, 20, 100}) {
    FakePlatform platform;
    NodeConfig config;
    config.ripMenuPath.dosPath = "M.RIP";
    config.textMenuPath.dosPath = "M.TXT";
    config.clearScreen = count % 2 == 0;
    DoorTable table;
    table.entries = tavrell::testing::sampleDoors(count);
    writeMenus(platform, table, config);
    const std::vector<RipProblem> problems = checkRip(platform.files["M.RIP"]);
    // The message is built only when the expectation fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(problems.empty()) << count << " doors: line " << problems.front().line << ": "
                                  << problems.front().message;
  }
}

TEST(RipCheck, ReportsEachProblemWithItsLine) {
  const std::string bytes =
      "@NOPAUSE@\r\n"
      "!|c0F|Q12\r\n"                  // 2: unknown command
      "!|c0f\r\n"                      // 3: not a MegaNum
      "!|1U0K78H8\r\n"                 // 4: cut short
      "!|c0F0\r\n"                     // 5: wrong length
      "!|1U0K78HZ7S0W00<>x<>S1^M\r\n"  // 6: x1 = 647
      "!|v0000HR9Q\r\n"                // 7: y1 = 350
      "no RIP here\r\n";
  const std::vector<RipProblem> problems = checkRip(bytes);
  // A fatal assertion, because the loop below indexes expected by the number of problems found.
  ASSERT_EQ(problems.size(), 6U);
  const std::pair<int, std::string> expected[] = {
      {2, "unknown command |Q"},
      {3, "|c: \"0f\" is not a MegaNum"},
      {4, "|1U: the parameters are cut short"},
      {5, "|c: parameters of the wrong length"},
      {6, "|1U: (20, 260) to (647, 280) lies outside the 640 x 350 screen"},
      {7, "|v: (0, 0) to (639, 350) lies outside the 640 x 350 screen"},
  };
  for (std::size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].line, expected[i].first);
    EXPECT_EQ(problems[i].message, expected[i].second);
  }
  EXPECT_TRUE(isRipFile("@NOPAUSE@\r\n!|*\r\n"));
  EXPECT_FALSE(isRipFile("@0B@ text menu\r\n"));
}

TEST(RipCheck, TheViewerChecksTheExampleRunsMenus) {
  const tavrell::testing::ScratchDir dir;
  // Working on a copy keeps the run's output out of the source tree.
  std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs", dir.path(),
                        std::filesystem::copy_options::recursive);
  ASSERT_EQ(tavrell::testing::runProgram(TAVRELL_EXE, {"*03"}, dir.path()).exitStatus, 0);
  const auto clean =
      tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"--check", "menus/DOORS.RIP"}, dir.path());
  EXPECT_EQ(clean.exitStatus, 0) << clean.out;
  EXPECT_EQ(clean.out, "");

  // ZZ is 35 * 36 + 35 = 1295, past the last column, 639.
  dir.write("bad.rip", "!|c0F\r\n!|1UZZ78H87S0W00<><>\r\n");
  const auto bad =
      tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"--check", "bad.rip"}, dir.path());
  EXPECT_EQ(bad.exitStatus, 1);
  EXPECT_EQ(bad.out,
            "bad.rip:2: |1U: (1295, 260) to (620, 280) lies outside the 640 x 350 screen\n");
}

}  // namespace
}  // namespace tavrell::view
