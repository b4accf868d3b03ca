// libansilove draws the ANSI and PCBoard copies of the text menu with its own
// readers of those formats, and the pictures equal tavrell-view's picture of
// the text menu pixel for pixel.

#include <ansilove.h>
#include <gd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "expected_menus.h"
#include "fake_platform.h"
#include "menu/menu_writer.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::ScratchDir;

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// Draws `bytes` with libansilove's ANSI or PCBoard reader into `png`.
void drawWithAnsilove(const ScratchDir& dir, const std::string& bytes, bool pcboard,
                      const std::string& png) {
  const std::string input = (dir.path() / "input").string();
  dir.write("input", bytes);
  ansilove_ctx context{};
  ansilove_options options{};
  ASSERT_EQ(ansilove_init(&context, &options), 0);
  options.font = ANSILOVE_FONT_CP437;
  options.bits = 8;
  options.columns = 80;
  ASSERT_EQ(ansilove_loadfile(&context, input.c_str()), 0);
  ASSERT_EQ(pcboard ? ansilove_pcboard(&context, &options) : ansilove_ansi(&context, &options), 0)
      << ansilove_error(&context);
  ASSERT_EQ(ansilove_savefile(&context, (dir.path() / png).string().c_str()), 0);
  ansilove_clean(&context);
}

struct ImageDeleter {
  void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};
using Image = std::unique_ptr<gdImage, ImageDeleter>;

Image loadPng(const ScratchDir& dir, const std::string& png) {
  std::FILE* file = std::fopen((dir.path() / png).string().c_str(), "rb");
  if (file == nullptr) return nullptr;
  Image image(gdImageCreateFromPng(file));
  std::fclose(file);
  return image;
}

int rgbAt(gdImagePtr image, int x, int y) {
  const int pixel = gdImageGetPixel(image, x, y);
  return (gdImageRed(image, pixel) << 16) | (gdImageGreen(image, pixel) << 8) |
         gdImageBlue(image, pixel);
}

// The pixels both pictures have are the same; rows only one of them has
// (empty lines at the end of a page) are black.
std::string pictureDifference(gdImagePtr expected, gdImagePtr actual) {
  if (gdImageSX(expected) != gdImageSX(actual)) return "widths differ";
  const int height = std::max(gdImageSY(expected), gdImageSY(actual));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < gdImageSX(expected); ++x) {
      const int want = y < gdImageSY(expected) ? rgbAt(expected, x, y) : 0;
      const int got = y < gdImageSY(actual) ? rgbAt(actual, x, y) : 0;
      if (want != got) {
        char where[96];
        std::snprintf(where, sizeof where, "pixel (%d, %d): %06X, not %06X", x, y, got, want);
        return where;
      }
    }
  }
  return "";
}

TEST(CopiesPicture, LibansiloveDrawsTheAnsiAndPcboardCopiesAsTheTextMenu) {
  DoorTable table;
  table.entries = testing::sampleDoors(14);
  NodeConfig config;
  config.ripMenuPath.dosPath = "M.RIP";
  config.textMenuPath.dosPath = "M.TXT";
  config.clearScreen = true;
  config.menuCopies = {{HostDialect::ANSI, "M.ANS", 0}, {HostDialect::PCBOARD, "M.PCB", 0}};
  FakePlatform platform;
  writeMenus(platform, platform, table, config);

  ScratchDir dir;
  // tavrell-view draws the text menu's first page with the host's macros
  // filled in (CALLER, 60).
  dir.write("menu.txt", platform.files["M.TXT"]);
  dir.write("menu-without-sentence.txt", testing::withoutTimeLeft(platform.files["M.TXT"]));
  for (const char* name : {"menu", "menu-without-sentence"}) {
    const auto drawn = testing::runProgram(
        TAVRELL_VIEW_EXE, {"--png", std::string(name) + ".png", std::string(name) + ".txt"},
        dir.path());
    ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
  }

  // IcyBoard fills in its macros and acts on its other codes; libansilove
  // knows only the colours.
  std::string pcboard = platform.files["M.PCB"];
  pcboard = pcboard.substr(0, pcboard.find("@PAUSE@"));
  for (const auto& [code, shown] : {std::pair{"@CLS@", ""}, std::pair{"@POFF@", ""},
                                    std::pair{"@FIRST@", "CALLER"}, std::pair{"@MINLEFT@", "60"}}) {
    pcboard = replacedAll(pcboard, code, shown);
  }
  drawWithAnsilove(dir, pcboard, true, "pcboard.png");

  // The first page of the plain ANSI copy ends before the line that clears
  // the screen for the second.
  const std::string ansi = platform.files["M.ANS"];
  const std::size_t secondClear = ansi.find("\x1b[2J", ansi.find("\x1b[2J") + 1);
  ASSERT_NE(secondClear, std::string::npos);
  drawWithAnsilove(dir, ansi.substr(0, ansi.rfind('\n', secondClear) + 1), false, "ansi.png");

  const Image menu = loadPng(dir, "menu.png");
  const Image menuWithoutSentence = loadPng(dir, "menu-without-sentence.png");
  const Image pcboardPicture = loadPng(dir, "pcboard.png");
  const Image ansiPicture = loadPng(dir, "ansi.png");
  ASSERT_TRUE(menu && menuWithoutSentence && pcboardPicture && ansiPicture);
  EXPECT_EQ(gdImageSY(menu.get()), 20 * 16) << "a page of 20 lines in the 8 x 16 font";
  EXPECT_EQ(pictureDifference(menu.get(), pcboardPicture.get()), "");
  EXPECT_EQ(pictureDifference(menuWithoutSentence.get(), ansiPicture.get()), "");
  // The comparison sees colours: the sentence's row tells the two apart.
  EXPECT_NE(pictureDifference(menu.get(), ansiPicture.get()), "");
}

}  // namespace
}  // namespace tavrell
