/*
 * Checks the warning given when a door list holds UTF-8, first through the functions that find
 * such lines, word the warning and recognise the list by its name, then through the viewer program
 * run on a copy of the example installation. The program must stay silent on the list as shipped
 * and report the line once a star is added.
 */
#include "view/door_list/door_list_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "scratch.h"

namespace tavrell::view {
namespace {

TEST(DoorListCheck, TheWarningShowsTheLineAsTypedAndAsTheMenusShowIt) {
  // The plain ASCII line gives no entry. In the other, the two bytes of the accented letter, C3
  // and A9, are two separate characters in CP437, which the warning shows re-encoded as UTF-8.
  const std::vector<Utf8Line> lines = utf8Lines("Chess\r\nCaf\xC3\xA9 Noir\r\n");
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(utf8Warning(lines[0]),
            "UTF-8 in \"Caf\xC3\xA9 Noir\"; tavrell reads the door list as CP437 bytes, so the "
            "menus show \"Caf\xE2\x94\x9C\xE2\x8C\x90 Noir\": write it in CP437 or plain ASCII");
}

TEST(DoorListCheck, OnlyTavrellDatIsTheDoorList) {
  // Case is ignored, and either slash may end the folder part.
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
  const auto clean =
      tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"--check", "data/tavrell.dat"}, dir.path());
  EXPECT_EQ(clean.exitStatus, 0) << clean.err;
  EXPECT_EQ(clean.out, "");

  std::string doorList = dir.read("data/tavrell.dat");
  // Replaces the 7 characters of "The Pit" with the same name and a star, whose UTF-8 form is the
  // three bytes E2 98 85.
  doorList.replace(doorList.find("The Pit"), 7, "The Pit \xE2\x98\x85");
  // A door run ends a line at a lone CR too, so the check numbers the lines
  // as it does, whichever line ends the list has.
  std::string loneCrs;
  for (std::size_t at = 0; at < doorList.size(); ++at) {
    if (doorList.compare(at, 2, "\r\n") != 0) loneCrs += doorList[at];
  }
  for (const std::string& list : {doorList, loneCrs}) {
    dir.write("data/tavrell.dat", list);
    const auto warned =
        tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"--check", "data/tavrell.dat"}, dir.path());
    EXPECT_EQ(warned.exitStatus, 1);
    EXPECT_EQ(warned.out,
              "data/tavrell.dat:43: UTF-8 in \"The Pit \xE2\x98\x85\"; tavrell reads the door "
              "list as CP437 bytes, so the menus show \"The Pit \xCE\x93\xC3\xBF\xC3\xA0\": write "
              "it in CP437 or plain ASCII\n");
  }
}

}  // namespace
}  // namespace tavrell::view
