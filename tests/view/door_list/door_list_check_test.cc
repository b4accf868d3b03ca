/*
 * Settles when a line of the door list counts as UTF-8, what the warning then says and which paths
 * name the door list. The functions are tested first by themselves, then together through the
 * viewer's --check run on a copy of the example folder.
 */
#include "view/door_list/door_list_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "scratch.h"

namespace tavrell::view {
namespace {

// A line is judged as a whole: it is found only when its bytes above ASCII all form well-formed
// UTF-8. One stray CP437 byte therefore clears it, as \x82 does for the pair \xCD\xBB behind it.
// Lines count from 1, and a byte-order mark by itself is no finding.
TEST(DoorListCheck, LinesThatHoldUtf8AreFoundAndCp437IsNot) {
  struct Case {
    std::string name;
    std::string doorList;
    std::vector<std::size_t> lines;  // the lines found
  };
  // The byte-order mark is a literal of its own because a hex escape takes in every hex digit that
  // follows, and the C of the next word is one.
  const Case cases[] = {
      {"plain ASCII", "Chess\r\n\r\n0\r\nYes\r\n\r\n\r\n", {}},
      {"CP437 letters", "Caf\x82\r\nM\x81nchen\r\n", {}},
      {"CP437 frame bytes", "\xC9\xCD\xCD\xBB Chess \xC8\xCD\xBC\r\n\xBA \xB3\r\n", {}},
      {"CP437 with a pair that would be UTF-8", "Caf\x82 \xCD\xBB\r\n", {}},
      // Two CP437 bytes alone that are UTF-8 too cannot be told apart.
      {"a CP437 pair alone", "\xCD\xBB\r\n", {1}},
      {"two-byte UTF-8", "Chess\r\nCaf\xC3\xA9\r\n", {2}},
      {"three-byte UTF-8, LF line ends", "\xE2\x98\x85 Stars\n0\nTrade\xE2\x84\xA2\n", {1, 3}},
      {"four-byte UTF-8", "Dice \xF0\x9F\x8E\xB2\r\n", {1}},
      {"in a comma-separated entry", "Chess Club,,0,Yes,,\r\nCaf\xC3\xA9,,0,No,,\r\n", {2}},
      {"a byte-order mark alone",
       "\xEF\xBB\xBF"
       "Chess\r\n",
       {}},
      {"a byte-order mark and UTF-8",
       "\xEF\xBB\xBF"
       "Caf\xC3\xA9\r\n",
       {1}},
      // Not well-formed, so not typed in UTF-8.
      {"overlong form", "A\xC0\xAF\r\n\xE0\x80\xAF\r\n", {}},
      {"surrogate", "\xED\xA0\x80\r\n", {}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80\r\n", {}},
      {"lead byte cut short", "Caf\xC3\r\n\xE2\x98\r\n", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> found;
    for (const Utf8Line& line : utf8Lines(c.doorList)) found.push_back(line.line);
    EXPECT_EQ(found, c.lines) << c.name;
  }
}

TEST(DoorListCheck, TheWarningShowsTheLineAsTypedAndAsTheMenusShowIt) {
  const std::vector<Utf8Line> lines = utf8Lines("Chess\r\nCaf\xC3\xA9 Noir\r\n");
  ASSERT_EQ(lines.size(), 1U);
  // The bytes C3 and A9 are one letter in UTF-8 but two characters in CP437, so the quoted name
  // grows by one in the menus' form.
  EXPECT_EQ(utf8Warning(lines[0]),
            "UTF-8 in \"Caf\xC3\xA9 Noir\"; tavrell reads the door list as CP437 bytes, so the "
            "menus show \"Caf\xE2\x94\x9C\xE2\x8C\x90 Noir\": write it in CP437 or plain ASCII");
}

TEST(DoorListCheck, OnlyTavrellDatIsTheDoorList) {
  // Only the last part of the path counts, after either kind of slash and in any letter case. A
  // folder of that name or a longer name ending in it does not match.
  for (const char* path : {"tavrell.dat", "DATA/TAVRELL.DAT", "data\\Tavrell.Dat"}) {
    EXPECT_TRUE(isDoorListName(path)) << path;
  }
  for (const char* path : {"tavrell.da", "menus/DOORS.RIP", "tavrell.dat/x", "xtavrell.dat"}) {
    EXPECT_FALSE(isDoorListName(path)) << path;
  }
}

TEST(DoorListCheck, TheViewerWarnsOfUtf8InTheDoorList) {
  const tavrell::testing::ScratchDir dir;
  std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs", dir.path(),
                        std::filesystem::copy_options::recursive);
  // The unchanged list must pass first, so that the status 1 and the single warning further down
  // can come only from the star added in between.
  const auto clean =
      tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"--check", "data/tavrell.dat"}, dir.path());
  EXPECT_EQ(clean.exitStatus, 0) << clean.err;
  EXPECT_EQ(clean.out, "");

  std::string doorList = dir.read("data/tavrell.dat");
  // The 7 is the length of the name being replaced. The name has to be in the example list, since
  // replace throws when find returns npos.
  doorList.replace(doorList.find("The Pit"), 7, "The Pit \xE2\x98\x85");
  dir.write("data/tavrell.dat", doorList);
  const auto warned =
      tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"--check", "data/tavrell.dat"}, dir.path());
  EXPECT_EQ(warned.exitStatus, 1);
  EXPECT_EQ(warned.out,
            "data/tavrell.dat:43: UTF-8 in \"The Pit \xE2\x98\x85\"; tavrell reads the door list "
            "as CP437 bytes, so the menus show \"The Pit \xCE\x93\xC3\xBF\xC3\xA0\": write it "
            "in CP437 or plain ASCII\n");
}

}  // namespace
}  // namespace tavrell::view
