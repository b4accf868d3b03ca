/*
 * Runs adjustDropFile against a fake platform and checks the drop file it leaves, the console text
 * it writes and the lines the returned DropFile holds. dropBytes builds the file's text, configFor
 * names it by its DOS path, and deriveRunOptions turns a command tail such as "*1 /NR" into the
 * options that pick the conversions. Every test starts from a fresh FakePlatform, so no file or
 * console text carries over between cases. The last test checks firstLineEndIsBareLf by itself.
 */
#include "records/drop_file.h"

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "files/run_failure.h"

namespace tavrell {
namespace {

// A drop file of `count` lines: line 2 the speed, line 10 the caller, line 20
// the graphics mode, every other line "Ln".
std::string dropBytes(const std::string& speed, const std::string& graphics,
                      const std::string& lineEnd = "\r\n", int count = 20) {
  std::string bytes;
  // Counted from 1, as DropFile::line counts, so the speed is line(2).
  for (int n = 1; n <= count; ++n) {
    if (n == 2) {
      bytes += speed;
    } else if (n == 10) {
      bytes += "FIRST LAST";
    } else if (n == 20) {
      bytes += graphics;
    } else {
      bytes += 'L';
      bytes += std::to_string(n);
    }
    bytes += lineEnd;
  }
  return bytes;
}

NodeConfig configFor() {
  NodeConfig config;
  config.dropFilePath.dosPath = "NODE1\\DOOR.SYS";
  return config;
}

TEST(DropFile, RewritesOnlyWhenAConversionApplies) {
  struct Case {
    std::string name;
    std::string tail;
    std::string before;
    std::string after;  // empty: the file stays as the host wrote it
  };
  // Split after \x1A because a hex escape takes every hex digit that follows: the "a" of "after"
  // would become part of it.
  const std::string junk =
      "\x1A"
      "after the end\r\n";
  const Case cases[] = {
      {"RIP becomes GR", "*1 /NR", dropBytes("28800", "RIP"), dropBytes("28800", "GR")},
      {"rip is not RIP", "*1 /NR", dropBytes("28800", "rip"), ""},
      {"a trailing blank", "*1 /NR", dropBytes("28800", "RIP "), ""},
      {"no /NR", "*1", dropBytes("28800", "RIP"), ""},
      {"14400 stays", "*1 /BD", dropBytes("14400", "GR"), ""},
      {"14401 is limited", "*1 /BD", dropBytes("14401", "GR"), dropBytes("19200", "GR")},
      {"blanks inside", "*1 /BD", dropBytes("19 200", "GR"), dropBytes("19200", "GR")},
      {"above 16 bits", "*1 /BD", dropBytes("115200", "GR"), dropBytes("19200", "GR")},
      {"no digits", "*1 /BD", dropBytes("LOCAL", "GR"), ""},
      {"/BD leaves RIP", "*1 /BD", dropBytes("28800", "RIP"), dropBytes("19200", "RIP")},
      {"both at once", "*1 /BD /NR", dropBytes("28800", "RIP"), dropBytes("19200", "GR")},
      {"fewer than 20 lines", "*1 /NR", dropBytes("28800", "RIP", "\r\n", 19), ""},
      {"trailing empty line", "*1 /NR", dropBytes("2400", "RIP") + "\r\n",
       dropBytes("2400", "GR") + "\r\n"},
      {"0x1A ends the file", "*1 /NR", dropBytes("2400", "RIP") + junk, dropBytes("2400", "GR")},
      {"bare LF in and out", "*1 /NR /BD", dropBytes("38400", "RIP", "\n"),
       dropBytes("19200", "GR", "\n")},
      {"lone CR lines come back CR LF", "*1 /NR", dropBytes("2400", "RIP", "\r"),
       dropBytes("2400", "GR")},
      {"every line of a long file stays", "*1 /NR", dropBytes("2400", "RIP", "\r\n", 120),
       dropBytes("2400", "GR", "\r\n", 120)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.files["NODE1\\DOOR.SYS"] = c.before;
    const DropFile drop = adjustDropFile(platform, configFor(), deriveRunOptions(c.tail));
    EXPECT_EQ(platform.files["NODE1\\DOOR.SYS"], c.after.empty() ? c.before : c.after);
    // Read from the returned object, which must hold the lines whether or not the file was
    // rewritten.
    EXPECT_EQ(drop.line(10), "FIRST LAST");
  }
}

TEST(DropFile, ConsoleShowsADotPerLineReadAndWritten) {
  FakePlatform platform;
  platform.files["NODE1\\DOOR.SYS"] = dropBytes("2400", "RIP", "\r\n", 21);
  adjustDropFile(platform, configFor(), deriveRunOptions("*1 /NR"));
  // 21 lines give 21 dots on each side of the message, so a line past the graphics mode is counted
  // as well.
  EXPECT_EQ(platform.consoleText,
            std::string(21, '.') + "Setting RIP to GR\n" + std::string(21, '.'));

  FakePlatform unchanged;
  unchanged.files["NODE1\\DOOR.SYS"] = "a\r\nb\r\n";
  const DropFile drop = adjustDropFile(unchanged, configFor(), deriveRunOptions("*1 /NR"));
  EXPECT_EQ(unchanged.consoleText, "..");
  EXPECT_EQ(drop.line(2), "b");
  // A number past the end, or 0, gives an empty string and no failure.
  EXPECT_EQ(drop.line(3), "");
  EXPECT_EQ(drop.line(0), "");
}

TEST(DropFile, AMissingDropFileFails) {
  FakePlatform platform;
  // "*1" asks for no conversion, so it is the reading itself that throws.
  EXPECT_THROW(adjustDropFile(platform, configFor(), deriveRunOptions("*1")), RunFailure);
}

TEST(DropFile, LineEndsAreJudgedByTheFirstOne) {
  EXPECT_TRUE(firstLineEndIsBareLf("a\nb\r\n"));
  EXPECT_FALSE(firstLineEndIsBareLf("a\r\nb\n"));
  // A lone CR is a line end here, so the LF after "b" is only the second one.
  EXPECT_FALSE(firstLineEndIsBareLf("a\rb\n"));
  EXPECT_FALSE(firstLineEndIsBareLf("no line end"));
}

}  // namespace
}  // namespace tavrell
