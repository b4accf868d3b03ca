/*
 * Covers the reading side of RIPscrip: base-36 numbers, splitting bytes into commands, and the
 * check that lists problems by line. Hand-written scripts go to the parser or the checker
 * directly, while generated menus come from the menu writer and are expected to raise no problem.
 * The last test does the same through the two programs, whose output carries the checker's
 * messages behind a file name and line number.
 */
#include "view/parse/rip_script.h"

#include <gtest/gtest.h>

#include <limits>

#include "expected_menus.h"
#include "fake_platform.h"
#include "menu/menu_writer.h"
#include "scratch.h"

namespace tavrell::view {
namespace {

TEST(MegaNum, Base36Digits) {
  EXPECT_EQ(megaNum("0K"), 20);
  // H is 17 and R is 27, so HR is 17 * 36 + 27 = 639, the last column of the screen.
  EXPECT_EQ(megaNum("HR"), 639);
  EXPECT_EQ(megaNum("9P"), 349);
  EXPECT_EQ(megaNum("00ZY"), 1294);
  // Six Zs are 36^6 - 1 = 2176782335, more than an int holds, so the result stops at the largest
  // int instead of wrapping.
  EXPECT_EQ(megaNum("ZZZZZZ"), std::numeric_limits<int>::max());
  // Lower-case letters are not digits here; -1 marks text that is not a number.
  EXPECT_EQ(megaNum("0k"), -1);
  EXPECT_EQ(megaNum("0-"), -1);
}

TEST(RipCheck, EveryMenuTheWriterMakesIsClean) {
  // The counts lie around the limit of ten doors a page. Being odd or even they also switch
  // clearScreen, so both settings are covered.
  for (const int count : {0, 1, 9, 10, 11, 20, 100}) {
    FakePlatform platform;
    NodeConfig config;
    config.ripMenuPath = "M.RIP";
    config.textMenuPath = "M.TXT";
    config.clearScreen = count % 2 == 0;
    DoorTable table;
    table.entries = tavrell::testing::sampleDoors(count);
    writeMenus(platform, platform, table, config);
    const std::vector<RipProblem> problems = checkRip(platform.files["M.RIP"]);
    // The text after << is evaluated just when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << count << " doors: line " << problems.front().line << ": "
                                  << problems.front().message;
  }
}

TEST(RipCheck, ReportsEachProblemWithItsLine) {
  const std::string bytes =
      "@NOPAUSE@\r\n"
      "!|c0F|j12\r\n"                  // 2: unknown command
      "!|c0f\r\n"                      // 3: not a MegaNum
      "!|1U0K78H8\r\n"                 // 4: cut short
      "!|c0F0\r\n"                     // 5: text after a command is ignored
      "!|1U0K78HZ7S0W00<>x<>S1^M\r\n"  // 6: x1 = 647
      "!|v0000HR9Q\r\n"                // 7: y1 = 350
      "no RIP here\r\n";
  const std::vector<RipProblem> problems = checkRip(bytes);
  // Has to be an ASSERT, because the loop below uses the size of the problem list to index the
  // five expected entries.
  ASSERT_EQ(problems.size(), 5U);
  const std::pair<int, std::string> expected[] = {
      {2, "unknown command |j"},
      {3, "|c: \"0f\" is not a MegaNum"},
      {4, "|1U: the parameters are cut short"},
      {6, "|1U: (20, 260) to (647, 280) lies outside the 640 x 350 screen"},
      {7, "|v: (0, 0) to (639, 350) lies outside the 640 x 350 screen"},
  };
  for (std::size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].line, expected[i].first);
    EXPECT_EQ(problems[i].message, expected[i].second);
  }
  // A leading line that is not RIPscrip does not stop a file from being recognised. An @ code
  // alone does not make it one.
  EXPECT_TRUE(isRipFile("@NOPAUSE@\r\n!|*\r\n"));
  EXPECT_FALSE(isRipFile("@0B@ text menu\r\n"));
}

TEST(RipParse, LinesEscapesAndLevels) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string dump;  // name(numbers)[text] of each command
  };
  // Each script is compared with a compact dump. The count of |P and |l is the first number in it,
  // so a polygon of three points shows seven numbers. A command without numbers still gets empty
  // parentheses, as 1K() does.
  const Case cases[] = {
      {"several commands on a line", "!|c0F|X0102", "c(15) X(1,2)"},
      {"a continuation backslash joins the next line", "!|c0F|L01\\\r\n020304\r\n",
       "c(15) L(1,2,3,4)"},
      {"two backslashes at the end are a literal one", "!|@0000a\\\\\r\n!|c01", "@(0,0)[a\\] c(1)"},
      {"three: a literal one and a continuation", "!|@0000a\\\\\\\r\nb\r\n", "@(0,0)[a\\b]"},
      {"escaped bar and bang in a text", "!|@0000a\\|b\\!c|c02", "@(0,0)[a|b!c] c(2)"},
      {"Ctrl-A starts RIPscrip within a line", "text\x01|c03\r\n", "[text] c(3)"},
      {"a line without \"!|\" is plain text", "!c0F\r\n", "[!c0F]"},
      {"level-1 and level-9 names",
       "!|1K|9\x1b"
       "00000000file",
       "1K() 9\x1b(0,0,0,0)[file]"},
      {"a count of points", "!|P03010203040506|l020A0B0C0D", "P(3,1,2,3,4,5,6) l(2,10,11,12,13)"},
      {"extra characters after the numbers are ignored", "!|c0F junk", "c(15)"},
      {"a bar with nothing after it is passed by", "!|c0F||X0102|", "c(15) X(1,2)"},
      {"the DOS end-of-file mark ends the file; a SAUCE record may follow",
       "!|c01\r\n\x1aSAUCE00 title\r\n!|c02", "c(1)"},
  };
  for (const Case& c : cases) {
    // The parser needs a place for its problems, but this test compares the commands and leaves
    // the list unread.
    std::vector<RipProblem> problems;
    std::string dump;
    for (const RipCommand& command : parseRip(c.bytes, problems)) {
      if (!dump.empty()) dump += " ";
      dump += command.name;
      // Plain text between commands arrives as an entry of its own kind with an empty name, so it
      // shows as the bracketed text alone.
      if (command.op != RipOp::RAW_TEXT) {
        dump += "(";
        for (std::size_t i = 0; i < command.numbers.size(); ++i) {
          if (i > 0) dump += ",";
          dump += std::to_string(command.numbers[i]);
        }
        dump += ")";
      }
      if (!command.text.empty()) dump += "[" + command.text + "]";
    }
    EXPECT_EQ(dump, c.dump) << c.what;
  }
}

// One valid use of every command of the set: a terminal takes them all,
// so the check says nothing.
TEST(RipCheck, NeverReportsAValidCommand) {
  // The line serves two checks: the checker must find nothing in it, and each command name of the
  // set must occur in it. A command added to the set therefore needs a valid use here.
  const std::string valid =
      "!|w0000271610|v0000HR9P|*|e|E|g0102|H|>|c0F|Q000102030405060708090A0B0C0D0E0F|a051B"
      "|W01|m0509|Thello|@0011hello|Y01000400|X1122|L00010A0E|R00010A0E|B00010A0E|C1E180M"
      "|O1E1A18003G15|o1G2B0M0G|A1E18003G15|V1E18003G151Q|I1E18003G15|i1E18003G151Q"
      "|Z0A0B0C0D0E0F0G0H1G|P03010105090905|p03010105050909|l03010105090905|F25090F"
      "|=01000001|=040XPM03|S050F|s11223344556677880F|1M00001122331100000host^M|1K"
      "|1T00110011|1t1a line|1E|1C001122330|1P0011010|1W0file.icn|1I001101010button.icn"
      "|1B0A0A010274030F080F080700010E07000000|1U010100003200icon<>Label<>Cmd^m"
      "|1D00700text_var,60:?question?default|1\x1b"
      "0000$DATE$|1G080G140M0005"
      "|1R00000000scene.rip|1F000000file.txt|#\r\n";
  const std::vector<RipProblem> problems = checkRip(valid);
  EXPECT_TRUE(problems.empty()) << problems.front().message;
  // Every command of the set is in the line above.
  for (const RipCommandShape& shape : ripCommandSet()) {
    if (shape.op == RipOp::ENTER_BLOCK_MODE) continue;  // sent by hosts only, mid-transfer
    std::string command = "|";
    // The bar is put in front so that the name is found as a command and not inside some parameter
    // or text.
    command += shape.name;
    EXPECT_NE(valid.find(command), std::string::npos) << shape.name;
  }
}

TEST(RipCheck, ValuesOutOfRange) {
  struct Case {
    std::string command;
    std::string message;
  };
  // Each case breaks one rule and leaves the other values valid. For |a, 1S is 36 + 28 = 64, one
  // past the highest palette value; for |1U, 75 is 7 * 36 + 5 = 257.
  const Case cases[] = {
      {"c0G", "|c: colour 16 is not 0 to 15"},
      {"a0F1S", "|a: palette value 64 is not 0 to 63"},
      {"W02", "|W: write mode 2 is not 0 or 1"},
      {"Y0B000100", "|Y: font 11 is not 0 to 10"},
      {"Y00020100", "|Y: direction 2 is not 0 or 1"},
      {"Y00000000", "|Y: size 0 is not 1 to 10"},
      {"=05000001", "|=: line style 5 is not 0 to 4"},
      {"=00000002", "|=: thickness 2 is not 1 or 3"},
      {"S0C01", "|S: fill pattern 12 is not 0 to 11"},
      {"P010000", "|P: 1 points, not 2 to 512"},
      {"1P0000050", "|1P: paste mode 5 is not 0 to 4"},
      {"w0000281610", "|w: the window (0, 0) to (80, 42) does not fit 80 x 43 cells"},
      {"w0000271615", "|w: text size 5 is not 0 to 4"},
      {"1B000005"
       "0000000F000F080700000F07000000",
       "|1B: label orientation 5 is not 0 to 4"},
      {"v0A0A0505", "|v: (10, 10) to (5, 5) lies outside the 640 x 350 screen"},
      {"1U0000101075000<><>", "|1U: hotkey 257 is not a character code 0 to 255"},
      {"1U000010101T400<><>", "|1U: button flags 4 are not 0 to 3"},
      {"1M00000010102000000x", "|1M: the invert and clear flags are 0 or 1"},
  };
  for (const Case& c : cases) {
    const std::vector<RipProblem> problems = checkRip("!|" + c.command + "\r\n");
    // Exactly one problem is expected, so one bad value must not bring further messages with it.
    // The ASSERT also guards the access to the first entry.
    ASSERT_EQ(problems.size(), 1U) << c.command;
    EXPECT_EQ(problems[0].message, c.message) << c.command;
  }
}

TEST(RipCheck, TheViewerChecksTheExampleRunsMenus) {
  const tavrell::testing::ScratchDir dir;
  std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs", dir.path(),
                        std::filesystem::copy_options::recursive);
  // The menus do not exist until this run has written them, so it has to come before the check.
  ASSERT_EQ(tavrell::testing::runProgram(TAVRELL_EXE, {"*03"}, dir.path()).exitStatus, 0);
  const auto clean =
      tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"--check", "menus/DOORS.RIP"}, dir.path());
  EXPECT_EQ(clean.exitStatus, 0) << clean.out;
  // A menu without problems prints nothing at all, and the status is 0.
  EXPECT_EQ(clean.out, "");

  dir.write("bad.rip", "!|c0F\r\n!|1UZZ78H87S0W00<><>\r\n");
  const auto bad =
      tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"--check", "bad.rip"}, dir.path());
  // Problems found in a readable file give status 1.
  EXPECT_EQ(bad.exitStatus, 1);
  EXPECT_EQ(bad.out,
            "bad.rip:2: |1U: (1295, 260) to (620, 280) lies outside the 640 x 350 screen\n");
}

}  // namespace
}  // namespace tavrell::view
