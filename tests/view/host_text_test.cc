/*
 * Fixes the exact output of the CP437 conversion, the terminal and PCBoard forms and the split
 * into pages, using short menus written out in the tests.
 */
#include "view/host_text.h"

#include <gtest/gtest.h>

#include "view/cp437.h"

namespace tavrell::view {
namespace {

TEST(Cp437, FrameBytesBecomeBoxDrawingCharacters) {
  EXPECT_EQ(cp437ToUtf8("\xDA\xC4\xBF\xB3\xC3\xB4\xC0\xD9"), "┌─┐│├┤└┘");
  EXPECT_EQ(cp437ToUtf8("Door \x8E"), "Door Ä");
}

TEST(HostText, ColourCodesBecomeAnsiAndMacrosSamples) {
  const std::string menu =
      "@0B@ @CLS@\r\n@NOPAUSE@\r\n@0B@ \xB3@0E@ Door\r\n   @FIRST@ has @LEFT@\r\n@PAUSE@\r\n"
      "@1F@x\r\n";
  SampleValues samples;
  samples.first = "ANN";
  samples.left = "7";
  // Each colour sequence starts with 0, so nothing carries over from the colour before it.
  EXPECT_EQ(textForTerminal(menu, samples, true),
            "\x1b[0;96;40m \x1b[2J\x1b[H\n\n\x1b[0;96;40m │\x1b[0;93;40m Door\n   ANN has 7\n"
            "\x1b[0m-- page 1 ends: the host waits for a key --\n\x1b[0;97;44mx\n\x1b[0m");
  // Without colours the clear-screen sequence goes too, but the space before it and the line ends
  // stay.
  EXPECT_EQ(textForTerminal(menu, samples, false),
            " \n\n │ Door\n   ANN has 7\n-- page 1 ends: the host waits for a key --\nx\n");
}

TEST(HostText, PcBoardFormForLibansilove) {
  EXPECT_EQ(textForPcBoard("@NOPAUSE@\r\n@0B@ \xB3@0E@ ## Door\r\n   @FIRST@ @LEFT@ left\r\n",
                           SampleValues{}),
            "@X0B \xB3@X0E ## Door\r\n   CALLER 60 left\r\n");
}

TEST(HostText, PagesEndAtPause) {
  EXPECT_EQ(hostPages("a\r\n@PAUSE@\r\nb\r\n@PAUSE@\r\n"),
            (std::vector<std::string>{"a\r\n", "\r\nb\r\n"}));
  // Text after the last pause is a page of its own, though no pause ends it.
  EXPECT_EQ(hostPages("a\r\n@PAUSE@\r\nlast\r\n"),
            (std::vector<std::string>{"a\r\n", "\r\nlast\r\n"}));
  EXPECT_TRUE(hostPages("").empty());
}

}  // namespace
}  // namespace tavrell::view
