#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/interpret/rip_screen.h"
#include "view/mega_num.h"

namespace tavrell::view {
namespace {

TEST(Terminal, StateCommandsChangeWhatFollows) {
  // The palette in force at the end recolours the whole picture; a reset
  // brings back the default one.
  const RipScreen palette = interpretRip("!|*|Q" + std::string(32, '0') + "|a0F1Q");
  EXPECT_EQ(palette.palette[15], 62);
  EXPECT_EQ(palette.palette[14], 0);
  EXPECT_EQ(interpretRip("!|a0F1Q|*").palette, DEFAULT_PALETTE);

  // Mouse fields from RIP_MOUSE, in screen coordinates; RIP_KILL_MOUSE_FIELDS
  // forgets them.
  const RipScreen mouse =
      interpretRip("!|*|v0A0A" + M(600) + M(300) + "|1M00" + "0102" + "0304" + "1000000hi^M");
  ASSERT_EQ(mouse.mouseFields.size(), 1U);
  EXPECT_EQ(mouse.mouseFields[0].rect, (Rect{11, 12, 13, 14}));
  EXPECT_EQ(mouse.mouseFields[0].hostCommand, "hi^M");
  EXPECT_TRUE(interpretRip("!|*|1M0001020304100000x|1K").mouseFields.empty());

  // After RIP_NO_MORE nothing is drawn.
  const RipScreen ended = interpretRip("!|*|#|X0505");
  EXPECT_EQ(ended.primitives.size(), 1U);
}

// A query, a text variable, a file query, an icon written to the caller's
// disk and a file transfer change nothing on the screen: they are taken
// silently. A scene read from the caller's disk would draw what the picture
// lacks, so it is named, once.
TEST(Terminal, CommandsThatChangeNothingOnTheScreenAreTakenSilently) {
  const RipScreen screen = interpretRip(
      "!|*|1W0SAVED.ICN|1D00700x,6:?q?|1\x1b"
      "0000$DATE$|1\x1b"
      "0000$BEEP$|1R00000000SCENE.RIP|1F000000FILE.TXT|9\x1b"
      "00000000|1R00000000SCENE.RIP|X0505\r\n");
  EXPECT_EQ(screen.skipped,
            (std::vector<std::string>{"|1R: reads a scene from the caller's disk"}));
  EXPECT_EQ(screen.primitives.back().kind, Primitive::Kind::Pixel);
}

}  // namespace
}  // namespace tavrell::view
