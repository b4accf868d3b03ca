// tavrell-view's pictures and copies: never over the menu shown, a font or
// icon drawn with, or a file of the installation; never left half written.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "example_installation.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::runProgram;

// Runs the tavrell-view program on a fresh example installation and judges it from outside, by
// exit status, messages and the files on disk. The fixture adds a link, an icon and a font, so
// that output names can collide with inputs of several kinds. Both tests rest on snapshots from
// place.files(), which map a file's name to its content: one is taken before a run and compared
// with the state after it. A snapshot has to follow the test's own setup writes, or those would
// count as changes.
class ViewTargets : public ::testing::Test {
 protected:
  ViewTargets() {
    // A relative link target is resolved from the folder that holds the link, so list.png leads to
    // the door list inside this installation.
    std::filesystem::create_symlink("data/tavrell.dat", place.path() / "list.png");
    // The file on disk is EXIT.ICN while the case below asks for icons/exit.icn, so the refusal
    // has to match names across letter case.
    place.dir.write("icons/EXIT.ICN", "not really an icon");
    place.dir.write("fonts/vga.psf.gz", testing::readFileBytes(TAVRELL_VIEW_BITMAP_FONT));
  }
  testing::ExampleInstallation place;
};

// Each case runs in the same installation against one snapshot, so a refused run must leave no
// trace for the next case either.
TEST_F(ViewTargets, AFileReadOrKeptIsRefusedAndEveryInputStaysAsItWas) {
  struct Case {
    std::vector<std::string> arguments;
    // Holds the message without the "tavrell-view: " prefix and the final newline, which the loop
    // adds.
    std::string err;
  };
  const std::string dir = place.path().string();
  // The name suggested after this text swaps the last extension, as trcfg.001 gives trcfg.png. A
  // target that already ends in the right one gets "-new" instead: list.png gives list-new.png.
  const std::string kept = "; nothing was written: name another file, such as ";
  const std::vector<Case> cases = {
      {{"--png", "menus/DOORS.TXT", "menus/DOORS.TXT"},
       "--png menus/DOORS.TXT: that is the menu this run shows (menus/DOORS.TXT)" + kept +
           "menus/DOORS.png"},
      {{"--png", "data/tavrell.dat", "menus/DOORS.TXT"},
       "--png data/tavrell.dat: that is the door list in the data folder on line 1 of trcfg.001 (" +
           dir + "/data/tavrell.dat)" + kept + "data/tavrell.png"},
      {{"--png", "data/history.csv", "menus/DOORS.RIP"},
       "--png data/history.csv: that is the history in the data folder on line 1 of trcfg.001 (" +
           dir + "/data/history.csv)" + kept + "data/history.png"},
      {{"--png", "trcfg.001", "menus/DOORS.RIP"},
       "--png trcfg.001: that is the configuration trcfg.001 of a node (" + dir + "/trcfg.001)" +
           kept + "trcfg.png"},
      {{"--png", "node1/DOOR.SYS", "menus/DOORS.TXT"},
       "--png node1/DOOR.SYS: that is the drop file on line 2 of trcfg.001 (" + dir +
           "/node1/door.sys)" + kept + "node1/DOOR.png"},
      {{"--png", "menus/doors.rip", "menus/DOORS.TXT"},
       "--png menus/doors.rip: that is the RIP menu on line 3 of trcfg.001 (" + dir +
           "/menus/DOORS.RIP)" + kept + "menus/doors.png"},
      {{"--ansi", "menus/doors.ans", "menus/DOORS.TXT"},
       "--ansi menus/doors.ans: that is the ANSI copy of the text menu on line 6 of trcfg.001 (" +
           dir + "/menus/DOORS.ANS)" + kept + "menus/doors-new.ans"},
      {{"--png", "list.png", "menus/DOORS.TXT"},
       "--png list.png: that is the door list in the data folder on line 1 of trcfg.001 (" + dir +
           "/data/tavrell.dat)" + kept + "list-new.png"},
      {{"--png", "icons/exit.icn", "--icons", "icons", "menus/DOORS.RIP"},
       "--png icons/exit.icn: that is an icon this run may draw (icons/EXIT.ICN)" + kept +
           "icons/exit.png"},
      {{"--png", "fonts/vga.psf.gz", "--font8x8", "fonts/vga.psf.gz", "menus/DOORS.RIP"},
       "--png fonts/vga.psf.gz: that is the font this run draws with (fonts/vga.psf.gz)" + kept +
           "fonts/vga.psf.png"},
      {{"--png", "menus", "menus/DOORS.TXT"},
       "--png menus: it is a folder; name a file in it, such as menus/doors.png"},
      {{"--png", "pictures/doors.png", "menus/DOORS.TXT"},
       "--png pictures/doors.png: the folder pictures does not exist; nothing was written: make "
       "it, or name a file in a folder that does"},
      {{"--png", "/dev/full", "menus/DOORS.TXT"},
       "cannot write /dev/full: No space left on device"},
      {{"--ansi", "/dev/full", "menus/DOORS.TXT"},
       "cannot write /dev/full: No space left on device"},
  };
  const auto before = place.files();
  for (const Case& test : cases) {
    // Element 1 is the output path, which differs from case to case except for /dev/full, tried
    // with both options.
    SCOPED_TRACE(test.arguments[1]);
    const auto result = runProgram(TAVRELL_VIEW_EXE, test.arguments, place.path());
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, "tavrell-view: " + test.err + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(place.files(), before);
  }
  // A text menu's picture leaves nothing beside it but itself.
  const auto drawn =
      runProgram(TAVRELL_VIEW_EXE, {"--png", "doors.png", "menus/DOORS.TXT"}, place.path());
  ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
  auto after = place.files();
  // The count of 1 proves the picture was made, and taking it out lets the rest be compared with
  // the first snapshot.
  EXPECT_EQ(after.erase("doors.png"), 1U);
  EXPECT_EQ(after, before);
  // The last comparison in this test uses the same snapshot, so the picture has to go first.
  std::filesystem::remove(place.path() / "doors.png");

  // From the menus' own folder, the installation above it is found.
  const auto below =
      runProgram(TAVRELL_VIEW_EXE, {"--png", "../trcfg.001", "DOORS.RIP"}, place.path() / "menus");
  EXPECT_EQ(below.exitStatus, 2);
  EXPECT_EQ(below.err,
            "tavrell-view: --png ../trcfg.001: that is the configuration trcfg.001 of "
            "a node (" +
                dir + "/trcfg.001)" + kept + "../trcfg.png\n");
  EXPECT_EQ(place.files(), before);
}

TEST_F(ViewTargets, AFailingOrCutWriteLeavesTheOldFileWholeAndNoHalfFile) {
  // The RIP picture is drawn in memory: the limit falls on its file alone.
  for (const auto& [option, menu] :
       {std::pair<std::string, std::string>{"--png", "menus/DOORS.RIP"},
        {"--ansi", "menus/DOORS.TXT"}}) {
    SCOPED_TRACE(option);
    place.dir.write("out", "the picture of last week\n");
    // Taken after the old "out" is written, so the comparison after the failed write covers its
    // content as well as stray files.
    const auto before = place.files();
    const std::vector<std::string> arguments{option, "out", menu};
    EXPECT_EQ(testing::runWithFileSizeLimit(TAVRELL_VIEW_EXE, arguments, place.path(), 100,
                                            testing::PastTheLimit::WRITE_FAILS),
              2);
    EXPECT_EQ(place.files(), before);
    EXPECT_EQ(testing::runWithFileSizeLimit(TAVRELL_VIEW_EXE, arguments, place.path(), 100,
                                            testing::PastTheLimit::RUN_ENDS),
              128 + SIGXFSZ);
    // Only the old file is checked after the killed run; the other files are compared once a full
    // run has followed.
    EXPECT_EQ(place.dir.read("out"), "the picture of last week\n");
    const auto done = runProgram(TAVRELL_VIEW_EXE, arguments, place.path());
    ASSERT_EQ(done.exitStatus, 0) << done.err;
    auto after = place.files();
    // Without the limit the same arguments do replace the file, so its survival above comes from
    // the limit and not from a run that never writes.
    EXPECT_NE(after.at("out"), "the picture of last week\n");
    after.erase("out");
    // The snapshot predates the killed run too, so a leftover from that run that is still there
    // now would fail the comparison.
    auto untouched = before;
    untouched.erase("out");
    EXPECT_EQ(after, untouched);  // and no file left beside it
  }
}

}  // namespace
}  // namespace tavrell
