/*
 * Checks the conversion from CP437 to UTF-8 and the recognition of UTF-8 sequences, with expected
 * bytes written out by hand.
 */
#include "base/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrell {
namespace {

// A hex escape swallows all hex digits after it, so a new case with a letter from a to f right
// behind one needs its literal split in two.
TEST(Cp437, BecomesUtf8ByteForByte) {
  const struct {
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"Plain ASCII, 0-9", "Plain ASCII, 0-9"},
      {"Caf\x82 M\x81ller", "Caf\xC3\xA9 M\xC3\xBCller"},
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},  // a frame's top
      {"\x9B\x9C\x9D\x9E\x9F", "\xC2\xA2\xC2\xA3\xC2\xA5\xE2\x82\xA7\xC6\x92"},
      {"\xE1\xF8\xFE\xFF", "\xC3\x9F\xC2\xB0\xE2\x96\xA0\xC2\xA0"},
      {"\x7F", "\xE2\x8C\x82"},
      {"tab\there", "tab\there"},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437ToUtf8(c.cp437), c.utf8) << c.cp437;
}

TEST(Cp437, FrameBytesBecomeBoxDrawingCharacters) {
  EXPECT_EQ(cp437ToUtf8("\xDA\xC4\xBF\xB3\xC3\xB4\xC0\xD9"), "┌─┐│├┤└┘");
  EXPECT_EQ(cp437ToUtf8("Door \x8E"), "Door Ä");
}

// Only the start of the text counts: "\xC3\xA9 and more" gives 2. A length of 0 means that no
// well-formed sequence of several bytes begins there.
TEST(Utf8SequenceLength, TakesOnlyWellFormedSequences) {
  const struct {
    std::string text;
    std::size_t length;
  } cases[] = {
      {"\xC3\xA9 and more", 2},
      {"\xE2\x95\x94", 3},
      {"\xF0\x9F\x98\x80", 4},
      {"A", 0},                 // ASCII is no sequence
      {"\xC0\xAF", 0},          // overlong
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
      {"\xE2\x95", 0},          // cut short
      {"\xC9\xCD", 0},          // CP437 frame bytes
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8SequenceLength(c.text), c.length) << c.text;
}

}  // namespace
}  // namespace tavrell
