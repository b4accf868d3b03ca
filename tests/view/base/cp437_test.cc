/*
 * Checks that CP437 frame bytes and one accented letter come out as the matching UTF-8 characters.
 */
#include "view/base/cp437.h"

#include <gtest/gtest.h>

namespace tavrell::view {
namespace {

TEST(Cp437, FrameBytesBecomeBoxDrawingCharacters) {
  EXPECT_EQ(cp437ToUtf8("\xDA\xC4\xBF\xB3\xC3\xB4\xC0\xD9"), "┌─┐│├┤└┘");
  EXPECT_EQ(cp437ToUtf8("Door \x8E"), "Door Ä");
}

}  // namespace
}  // namespace tavrell::view
