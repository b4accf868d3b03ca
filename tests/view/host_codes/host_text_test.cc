/*
 * Checks the forms a host's menu text is turned into: UTF-8 for a terminal, PCBoard codes, ANSI
 * that keeps its CP437 bytes, and pages split at each pause. The last test takes one page through
 * two of these forms, has libansilove draw both to PNG files and compares the pixels that gd reads
 * back. Both forms get the same sample values, so the pictures should differ only if the codes do.
 */
#include "view/host_codes/host_text.h"

#include <ansilove.h>
#include <gd.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "scratch.h"

namespace tavrell::view {
namespace {

TEST(HostText, ColourCodesBecomeAnsiAndMacrosSamples) {
  const std::string menu =
      "@0B@ @CLS@\r\n@NOPAUSE@\r\n@0B@ \xB3@0E@ Door\r\n   @FIRST@ has @LEFT@\r\n@PAUSE@\r\n"
      "@1F@x\r\n";
  SampleValues samples;
  samples.first = "ANN";
  samples.left = "7";
  // In a code such as @1F@ the first digit is the background and the second the foreground: blue
  // and bright white, hence 97;44. The reset before the page note keeps the menu's colours off it.
  EXPECT_EQ(textForTerminal(menu, samples, true),
            "\x1b[0;96;40m \x1b[2J\x1b[H\n\n\x1b[0;96;40m │\x1b[0;93;40m Door\n   ANN has 7\n"
            "\x1b[0m-- page 1 ends: the host waits for a key --\n\x1b[0;97;44mx\n\x1b[0m");
  EXPECT_EQ(textForTerminal(menu, samples, false),
            " \n\n │ Door\n   ANN has 7\n-- page 1 ends: the host waits for a key --\nx\n");
}

TEST(HostText, PcBoardFormForLibansilove) {
  // The @NOPAUSE@ line goes together with its line end, while the terminal form keeps an empty
  // line for it. CALLER and 60 are the values of a fresh SampleValues.
  EXPECT_EQ(textForPcBoard("@NOPAUSE@\r\n@0B@ \xB3@0E@ ## Door\r\n   @FIRST@ @LEFT@ left\r\n",
                           SampleValues{}),
            "@X0B \xB3@X0E ## Door\r\n   CALLER 60 left\r\n");
}

TEST(HostText, PagesEndAtPause) {
  // The line end behind a pause opens the next page. When only that line end is left after the
  // last pause, it makes no page.
  EXPECT_EQ(hostPages("a\r\n@PAUSE@\r\nb\r\n@PAUSE@\r\n"),
            (std::vector<std::string>{"a\r\n", "\r\nb\r\n"}));
  EXPECT_EQ(hostPages("a\r\n@PAUSE@\r\nlast\r\n"),
            (std::vector<std::string>{"a\r\n", "\r\nlast\r\n"}));
  EXPECT_TRUE(hostPages("").empty());
}

TEST(AnsiCopy, HostCodesBecomeDosAnsiAndTheFrameStaysCp437) {
  const std::string menu =
      "@0B@ @CLS@\r\n@NOPAUSE@\r\n@0B@ \xB3@1F@ Door\xC4\r\n   @FIRST@ has @LEFT@@8E@!\r\n"
      "@PAUSE@\r\n@07@x\r\n";
  // Bright colours are written here as 1 with a base colour, not as 90 to 97. In @8E@ the 8 sets
  // blinking over black, giving 0;1;5;33;40. Macros without a value stay as they are.
  EXPECT_EQ(textForAnsi(menu, std::nullopt, std::nullopt),
            "\x1b[0;1;36;40m \x1b[2J\x1b[H\r\n\r\n\x1b[0;1;36;40m \xB3\x1b[0;1;37;44m Door\xC4\r\n"
            "   @FIRST@ has @LEFT@\x1b[0;1;5;33;40m!\r\n\r\n\x1b[0;37;40mx\r\n\x1b[0m");
  EXPECT_EQ(textForAnsi("@FIRST@ @LEFT@", std::string("ANN"), std::string("12")), "ANN 12\x1b[0m");
}

// The picture libansilove draws of `bytes`, read as ANSI or as PCBoard codes.
std::vector<int> drawnByLibansilove(const std::string& bytes, bool ansi, int& width, int& height) {
  const tavrell::testing::ScratchDir dir;
  dir.write("in", bytes);
  const std::string in = (dir.path() / "in").string();
  const std::string out = (dir.path() / "out.png").string();
  ansilove_ctx context{};
  ansilove_options options{};
  // ansilove_init sets up both structures, so the options have to be filled in after it.
  ansilove_init(&context, &options);
  options.font = ANSILOVE_FONT_CP437;
  options.bits = 8;
  options.columns = 80;
  EXPECT_EQ(ansilove_loadfile(&context, in.c_str()), 0);
  EXPECT_EQ(ansi ? ansilove_ansi(&context, &options) : ansilove_pcboard(&context, &options), 0);
  EXPECT_EQ(ansilove_savefile(&context, out.c_str()), 0);
  ansilove_clean(&context);
  const std::string png = dir.read("out.png");
  gdImagePtr image =
      gdImageCreateFromPngPtr(static_cast<int>(png.size()), const_cast<char*>(png.data()));
  std::vector<int> pixels;
  // An unreadable picture gives an empty list and leaves width and height alone. The caller must
  // test for that, as two empty lists would compare equal.
  if (image == nullptr) return pixels;
  width = gdImageSX(image);
  height = gdImageSY(image);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // In a palette image the pixel is only an index, so its colour is looked up and packed as
      // 0xRRGGBB. Pictures with differently ordered palettes can then be compared.
      const int c = gdImageGetPixel(image, x, y);
      pixels.push_back(gdImageRed(image, c) << 16 | gdImageGreen(image, c) << 8 |
                       gdImageBlue(image, c));
    }
  }
  gdImageDestroy(image);
  return pixels;
}

// An ANSI viewer shows the copy with the colours the host gives the codes.
TEST(AnsiCopy, LibansiloveDrawsTheCopyAsTheHostCodesShow) {
  const std::string menu = tavrell::testing::readFileBytes(
      std::filesystem::path(TAVRELL_SOURCE_DIR) / "tests" / "fuzz" / "view-corpus" / "doors.txt");
  const std::string page = hostPages(menu).front();
  SampleValues samples;
  int ansiWidth = 0, ansiHeight = 0, pcbWidth = 0, pcbHeight = 0;
  const std::vector<int> fromAnsi = drawnByLibansilove(
      textForAnsi(page, samples.first, samples.left), true, ansiWidth, ansiHeight);
  const std::vector<int> fromCodes =
      drawnByLibansilove(textForPcBoard(page, samples), false, pcbWidth, pcbHeight);
  ASSERT_FALSE(fromAnsi.empty());
  EXPECT_EQ(ansiWidth, pcbWidth);
  EXPECT_EQ(ansiHeight, pcbHeight);
  // Comparing inside EXPECT_TRUE makes a mismatch report false instead of listing pixels.
  EXPECT_TRUE(fromAnsi == fromCodes);
}

}  // namespace
}  // namespace tavrell::view
