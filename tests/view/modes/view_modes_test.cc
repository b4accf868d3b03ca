// The modes, called as main calls them: a query is no fault of the file,
// so a picture takes it silently, and --check does not list it; what a 1.54
// terminal would not take is listed.

#include "view/modes/view_modes.h"

#include <gtest/gtest.h>

#include <sstream>

#include "scratch.h"

namespace tavrell::view {
namespace {

TEST(ViewModes, AQueryIsTakenSilentlyAndCheckListsOnlyWhatATerminalWouldNotTake) {
  const tavrell::testing::ScratchDir dir;
  dir.write("art.rip",
            "!|*|1\x1b"
            "0000$BEEP$|c0E|X0505\r\n"
            "!|j00|c1G|9\x1b"
            "00000000\r\n");
  const MenuFile menu = readMenu((dir.path() / "art.rip").string(), std::nullopt);
  ASSERT_TRUE(menu.rip);

  std::ostringstream listed;
  EXPECT_EQ(checkMenu(menu, listed), EXIT_PROBLEMS);
  EXPECT_EQ(listed.str(), menu.name + ":2: unknown command |j\n" + menu.name +
                              ":2: |c: colour 52 is not 0 to 15\n");

  PictureOptions options;
  options.png = (dir.path() / "art.png").string();
  options.bitmapFont = TAVRELL_VIEW_BITMAP_FONT;
  options.hersheyFolder = TAVRELL_VIEW_HERSHEY_DIR;
  std::ostringstream named;
  EXPECT_EQ(drawPicture(menu, options, named), 0);
  EXPECT_EQ(named.str(), "tavrell-view: " + menu.name + ": not drawn: unknown command |j\n");
  EXPECT_EQ(dir.read("art.png").substr(1, 3), "PNG");
}

}  // namespace
}  // namespace tavrell::view
