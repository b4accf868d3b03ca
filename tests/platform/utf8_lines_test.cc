/*
 * Checks which lines of a door list are reported as holding UTF-8 rather than CP437, by running a
 * table of byte strings through utf8Lines and comparing the line numbers found.
 */
#include "platform/utf8_lines.h"

#include <gtest/gtest.h>

namespace tavrell {
namespace {

TEST(Utf8Lines, LinesThatHoldUtf8AreFoundAndCp437IsNot) {
  struct Case {
    std::string name;
    std::string doorList;
    std::vector<std::size_t> lines;  // the lines found
  };
  const Case cases[] = {
      {"plain ASCII", "Chess\r\n\r\n0\r\nYes\r\n\r\n\r\n", {}},
      {"CP437 letters", "Caf\x82\r\nM\x81nchen\r\n", {}},
      {"CP437 frame bytes", "\xC9\xCD\xCD\xBB Chess \xC8\xCD\xBC\r\n\xBA \xB3\r\n", {}},
      {"CP437 with a pair that would be UTF-8", "Caf\x82 \xCD\xBB\r\n", {}},
      // Two CP437 bytes alone that are UTF-8 too cannot be told apart.
      {"a CP437 pair alone", "\xCD\xBB\r\n", {1}},
      {"two-byte UTF-8", "Chess\r\nCaf\xC3\xA9\r\n", {2}},
      {"three-byte UTF-8, LF line ends", "\xE2\x98\x85 Stars\n0\nTrade\xE2\x84\xA2\n", {1, 3}},
      {"lone CR line ends", "Chess\rCaf\xC3\xA9\r0\r\rTrade\xE2\x84\xA2", {2, 5}},
      {"mixed line ends", "Chess\nCaf\xC3\xA9\r\n\n\rGo\r\xE2\x98\x85\r\n", {2, 6}},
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
    // Whole lists are compared, so a line reported twice or out of order fails too.
    EXPECT_EQ(found, c.lines) << c.name;
  }
}

}  // namespace
}  // namespace tavrell
