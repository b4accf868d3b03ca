#include "records/drop_file/drop_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "base/run_failure.h"
#include "console_texts.h"
#include "fake_platform.h"
#include "host_drop_files.h"

namespace tavrell {
namespace {

using namespace std::string_literals;

// A drop file of `count` lines: line 2 the speed, line 10 the caller, line 20
// the graphics mode, every other line "Ln".
std::string dropBytes(const std::string& speed, const std::string& graphics,
                      const std::string& lineEnd = "\r\n", int count = 20) {
  std::string bytes;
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

NodeConfig configFor(const std::string& dropFilePath = "NODE1\\DOOR.SYS") {
  NodeConfig config;
  config.dropFilePath.dosPath = dropFilePath;
  return config;
}

TEST(DropFile, RewritesOnlyWhenAConversionApplies) {
  struct Case {
    std::string name;
    std::string tail;
    std::string before;
    std::string after;  // empty: the file stays as the host wrote it
  };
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
      // The speed line shortened: line 20 must be changed where it stands still.
      {"both at once, the speed shorter", "*1 /BD /NR", dropBytes("115200", "RIP"),
       dropBytes("19200", "GR")},
      {"fewer than 20 lines", "*1 /NR", dropBytes("28800", "RIP", "\r\n", 19), ""},
      {"trailing empty line", "*1 /NR", dropBytes("2400", "RIP") + "\r\n",
       dropBytes("2400", "GR") + "\r\n"},
      {"0x1A and what follows stay", "*1 /NR", dropBytes("2400", "RIP") + junk,
       dropBytes("2400", "GR") + junk},
      {"bare LF in and out", "*1 /NR /BD", dropBytes("38400", "RIP", "\n"),
       dropBytes("19200", "GR", "\n")},
      {"lone CR lines stay lone CR", "*1 /NR", dropBytes("2400", "RIP", "\r"),
       dropBytes("2400", "GR", "\r")},
      {"every line of a long file stays", "*1 /NR", dropBytes("2400", "RIP", "\r\n", 120),
       dropBytes("2400", "GR", "\r\n", 120)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.files["NODE1\\DOOR.SYS"] = c.before;
    const DropFile drop =
        adjustDropFile(platform, platform, platform, configFor(), deriveRunOptions(c.tail));
    EXPECT_EQ(platform.files["NODE1\\DOOR.SYS"], c.after.empty() ? c.before : c.after);
    EXPECT_EQ(drop.callerName, "FIRST LAST");
  }
}

// A rewrite changes the text of the asked line and nothing else: whatever
// the host wrote around it, and whatever a caller's name smuggled in, stays
// byte for byte, so the door reads every other field where the host put it.
TEST(DropFile, ARewriteChangesOnlyTheTextOfTheAskedLine) {
  struct Case {
    std::string name;
    std::string head;  // lines 1 to 9, each with its own line end
    std::string caller;
    std::string middle;  // line 10's end and lines 11 to 19
    std::string tail;    // what follows line 20's text
  };
  // Lines 1 to 9 with line 2 the speed, and lines 11 to 19.
  const std::string head = "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nY\r\nY\r\n";
  const std::string middle = "\r\nCITY\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n59\r\n";
  const std::string mixedHead = "COM1:\n38400\r\n8\r1\n38400\r\nY\rN\nY\r\nY\n";
  const std::string mixedMiddle = "\rCITY\n1\r\n2\r3\n4\r\n5\r6\n7\r\n59\n";
  const Case cases[] = {
      {"CR LF throughout", head, "JOHN Q CALLER", middle, "\r\nMORE\r\n"},
      {"mixed line ends", mixedHead, "JOHN Q CALLER", mixedMiddle, "\nMORE\r"},
      {"no final line end", head, "JOHN Q CALLER", middle, ""},
      {"a byte-order mark", "\xEF\xBB\xBF" + head, "JOHN Q CALLER", middle, "\r\n"},
      {"NUL bytes around", head, "JOHN\0Q"s, middle, "\r\n\0\r\n"s},
  };
  for (const Case& c : cases) {
    for (const char* tail : {"*1 /NR", "*1 /BD", "*1 /NR /BD"}) {
      SCOPED_TRACE(c.name + ", " + tail);
      const RunOptions options = deriveRunOptions(tail);
      FakePlatform platform;
      platform.files["DOOR.SYS"] = c.head + c.caller + c.middle + "RIP" + c.tail;
      const DropFile drop =
          adjustDropFile(platform, platform, platform, configFor("DOOR.SYS"), options);
      std::string expected = c.head;
      if (options.limitSpeed) expected.replace(expected.find("38400"), 5, "19200");
      expected += c.caller + c.middle + (options.notRip ? "GR" : "RIP") + c.tail;
      EXPECT_EQ(platform.files["DOOR.SYS"], expected);
      EXPECT_EQ(drop.line(20), options.notRip ? "GR" : "RIP");
    }
  }
}

// Names that hold a line end or an end-of-file byte move the lines after
// them, as the door will read them too; no line is made or lost.
TEST(DropFile, NamesWithControlBytesMoveNoLineInARewrite) {
  struct Case {
    std::string name;
    std::string caller;
    std::string tail;
    std::string graphicsBefore;  // line 20 as read
  };
  const std::string speed = "L1\r\n38400\r\n";
  const std::string lines3to9 = "L3\r\nL4\r\nL5\r\nL6\r\nL7\r\nL8\r\nL9\r\n";
  const std::string lines11to20 =
      "L11\r\nL12\r\nL13\r\nL14\r\nL15\r\nL16\r\nL17\r\nL18\r\nL19\r\nRIP\r\n";
  const Case cases[] = {
      // Nothing after 0x1A is read: line 20 is missing, the rest stays.
      {"0x1A in the name", "JOHN\x1A SMITH", lines11to20, ""},
      // A lone CR ends a line here as for the door: line 20 is then "L19".
      {"lone CR in the name", "JOHN\rSECURITY 255", lines11to20, "L19"},
      {"two lone CRs", "A\rB\rC", lines11to20, "L18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = speed + lines3to9 + c.caller + "\r\n" + c.tail;
    FakePlatform platform;
    platform.files["DOOR.SYS"] = before;
    const DropFile drop = adjustDropFile(platform, platform, platform, configFor("DOOR.SYS"),
                                         deriveRunOptions("*1 /NR /BD"));
    EXPECT_EQ(drop.line(20), c.graphicsBefore);
    std::string expected = before;
    expected.replace(expected.find("38400"), 5, "19200");
    EXPECT_EQ(platform.files["DOOR.SYS"], expected);
  }
}

// The same for every kind of drop file: the file is put together from its
// lines and each line's own end, and after /NR and /BD it must equal the same
// file put together with just the converted lines' texts replaced.
TEST(DropFile, EveryKindKeepsEveryByteButTheTextOfTheAskedLine) {
  struct Kind {
    std::string fileName;
    std::vector<std::string> lines;
    std::size_t nameLine;
    std::size_t notRipLine;  // 0: /NR changes nothing in this kind
    std::string notRipText;
    std::size_t speedLine;
    std::string speedText;
  };
  std::vector<std::string> doorSys(30, "0");
  doorSys[0] = "COM1:";
  doorSys[1] = "57600";
  doorSys[9] = "JOHN Q CALLER";
  doorSys[19] = "RIP";
  std::vector<std::string> icyDoorSys = doorSys;
  // IcyBoard's: the four flags in lines 5 to 8, the name in line 9.
  icyDoorSys[4] = "N";
  icyDoorSys[5] = "Y";
  icyDoorSys[6] = "N";
  icyDoorSys[7] = "Y";
  icyDoorSys[8] = "ANN SMITH";
  icyDoorSys[18] = "RIP";
  const std::vector<Kind> kinds = {
      {"DOOR.SYS", doorSys, 10, 20, "GR", 2, "19200"},
      {"DOOR.SYS", icyDoorSys, 9, 19, "GR", 2, "19200"},
      {"door32.sys",
       {"2", "5", "38400", "Host", "1", "Real Name", "Alias", "50", "58", "3", "1"},
       7,
       10,
       "1",
       3,
       "19200"},
      {"DORINFO1.DEF",
       {"BBS", "SYS", "OP", "COM1", "38400 BAUD,N,8,1", "0", "JOHN", "CALLER", "TOWN", "1", "30",
        "57", "-1"},
       8,
       0,
       "",
       5,
       "19200 BAUD,N,8,1"},
  };
  struct Framing {
    std::string name;
    std::string head;               // before line 1
    std::vector<std::string> ends;  // the lines' ends, taken in turn
    std::string lastEnd;            // the last line's
    std::string tail;               // after the last line
    std::string inName;             // put into the caller's name
  };
  const Framing framings[] = {
      {"CR LF", "", {"\r\n"}, "\r\n", "", ""},
      {"LF", "", {"\n"}, "\n", "", ""},
      {"mixed line ends", "", {"\r\n", "\n", "\r", "\n", "\r\n", "\r"}, "\n", "", ""},
      {"no final line end", "", {"\r\n"}, "", "", ""},
      {"a byte-order mark", "\xEF\xBB\xBF", {"\r\n"}, "\r\n", "", ""},
      {"0x1A and more after the end",
       "",
       {"\r\n"},
       "\r\n",
       "\x1A"
       "after\r\nthe end",
       ""},
      {"NUL bytes", "", {"\r\n"}, "\r\n", std::string("\0\r\n", 3), std::string("\0", 1)},
      // The door reads nothing after the 0x1A, nor does the conversion.
      {"0x1A in the name", "", {"\r\n"}, "\r\n", "", "\x1A"},
      // A lone CR ends a line for the door and for the conversion alike.
      {"lone CR in the name", "", {"\r\n"}, "\r\n", "", "\rSECURITY 255"},
  };
  for (const Kind& kind : kinds) {
    for (const Framing& framing : framings) {
      for (const char* tail : {"*1 /NR", "*1 /BD", "*1 /NR /BD"}) {
        SCOPED_TRACE(kind.fileName + " (" + kind.lines[4] + "), " + framing.name + ", " + tail);
        const RunOptions options = deriveRunOptions(tail);
        // After a name that cuts or splits the file, the lines are not
        // where the kind has them, and nothing there is converted.
        const bool laterLinesMoved =
            !framing.inName.empty() && framing.inName != std::string("\0", 1);
        const auto converts = [&](std::size_t line) {
          return line != 0 && (!laterLinesMoved || line < kind.nameLine);
        };
        const auto file = [&](bool converted) {
          std::string bytes = framing.head;
          for (std::size_t n = 1; n <= kind.lines.size(); ++n) {
            std::string text = kind.lines[n - 1];
            if (converted && options.notRip && n == kind.notRipLine && converts(n)) {
              text = kind.notRipText;
            }
            if (converted && options.limitSpeed && n == kind.speedLine && converts(n)) {
              text = kind.speedText;
            }
            if (n == kind.nameLine) text.insert(2, framing.inName);
            bytes += text;
            bytes += n == kind.lines.size() ? framing.lastEnd
                                            : framing.ends[(n - 1) % framing.ends.size()];
          }
          return bytes + framing.tail;
        };
        FakePlatform platform;
        platform.files[kind.fileName] = file(false);
        adjustDropFile(platform, platform, platform, configFor(kind.fileName), options);
        EXPECT_EQ(platform.files[kind.fileName], file(true));
      }
    }
  }
}

TEST(DropFile, KindIsChosenByTheFileName) {
  struct Case {
    std::string path;
    DropFileKind kind;
  };
  const Case cases[] = {
      {"NODE1\\DOOR.SYS", DropFileKind::DOOR_SYS},
      {"node1/door32.sys", DropFileKind::DOOR32_SYS},
      {"C:\\BBS\\Door32.Sys", DropFileKind::DOOR32_SYS},
      {"DORINFO1.DEF", DropFileKind::DORINFO_DEF},
      {"temp\\dorinfo10.def", DropFileKind::DORINFO_DEF},
      {"DORINFOA.DEF", DropFileKind::DORINFO_DEF},
      {"DORINFO.DEF", DropFileKind::DORINFO_DEF},
      {"DORINFO1.TXT", DropFileKind::DOOR_SYS},
      {"DOOR32.SYS\\DOOR.SYS", DropFileKind::DOOR_SYS},
      {"CALLINFO.BBS", DropFileKind::DOOR_SYS},
      {"C:DOOR32.SYS", DropFileKind::DOOR32_SYS},
      {"NODE1\\DOOR32.SYS\\", DropFileKind::DOOR32_SYS},
      {"C:", DropFileKind::DOOR_SYS},
      {"\\", DropFileKind::DOOR_SYS},
      {"", DropFileKind::DOOR_SYS},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dropFileKindOfName(c.path), c.kind) << c.path;
  }
}

std::string lines(const std::vector<std::string>& texts, const std::string& lineEnd = "\r\n") {
  std::string bytes;
  for (const std::string& text : texts) bytes += text + lineEnd;
  return bytes;
}

// Each kind reads the caller's name from its own lines and converts its own
// lines, whatever the standard numbers of DOOR.SYS hold there.
TEST(DropFile, EachKindReadsAndConvertsItsOwnLines) {
  struct Case {
    std::string name;
    std::string path;
    std::string before;
    std::string tail;
    DropFileKind kind;
    std::string caller;
    std::string after;  // empty: unchanged
  };
  const std::vector<std::string> door32 = {
      "2", "5", "38400", "Mystic 1.10 A38", "1", "James Coyle", "g00r00", "255", "58", "3", "1"};
  std::vector<std::string> door32Ansi = door32;
  door32Ansi[9] = "1";
  std::vector<std::string> door32Slow = door32;
  door32Slow[2] = "19200";
  std::vector<std::string> door32NoAlias = door32;
  door32NoAlias[6] = "";
  std::vector<std::string> door32BlankAlias = door32;
  door32BlankAlias[6] = "   ";
  const std::vector<std::string> dorinfo = {
      "THE BBS", "SYS", "OP", "COM1", "38400 BAUD,N,8,1", "0", "JOHN", "CALLER", "SPRINGFIELD",
      "1",       "30",  "57", "-1"};
  std::vector<std::string> dorinfoSlow = dorinfo;
  dorinfoSlow[4] = "19200 BAUD,N,8,1";
  std::vector<std::string> dorinfoOneName = dorinfo;
  dorinfoOneName[7] = "";
  // IcyBoard's DORINFO: a blank line after line 5, the names twice.
  const std::vector<std::string> icyDorinfo = {"ICY", "SYS",  "OP",  "COM1",  "57600 BAUD-R,N,8,1",
                                               "",    "0",    "ANN", "SMITH", "SYS",
                                               "OP",  "TOWN", "1",   "10",    "60",
                                               "-1"};
  std::vector<std::string> icyDorinfoSlow = icyDorinfo;
  icyDorinfoSlow[4] = "19200 BAUD-R,N,8,1";
  const Case cases[] = {
      {"DOOR32 alias", "DOOR32.SYS", lines(door32), "*1", DropFileKind::DOOR32_SYS, "g00r00", ""},
      {"DOOR32 real name without alias", "door32.sys", lines(door32NoAlias), "*1",
       DropFileKind::DOOR32_SYS, "James Coyle", ""},
      {"DOOR32 real name when the alias is blanks", "door32.sys", lines(door32BlankAlias), "*1",
       DropFileKind::DOOR32_SYS, "James Coyle", ""},
      {"DOOR32 RIP 3 becomes ANSI 1", "door32.sys", lines(door32), "*1 /NR",
       DropFileKind::DOOR32_SYS, "g00r00", lines(door32Ansi)},
      {"DOOR32 speed in line 3", "door32.sys", lines(door32, "\n"), "*1 /BD",
       DropFileKind::DOOR32_SYS, "g00r00", lines(door32Slow, "\n")},
      {"DOOR32 line 20 is nothing", "door32.sys",
       lines(door32Ansi) + lines(std::vector<std::string>(9, "x")) + "RIP\r\n", "*1 /NR",
       DropFileKind::DOOR32_SYS, "g00r00", ""},
      {"DORINFO first and last name", "DORINFO1.DEF", lines(dorinfo), "*1 /NR",
       DropFileKind::DORINFO_DEF, "JOHN CALLER", ""},
      {"DORINFO one name", "DORINFO1.DEF", lines(dorinfoOneName), "*1", DropFileKind::DORINFO_DEF,
       "JOHN", ""},
      {"DORINFO speed at the head of line 5", "dorinfo1.def", lines(dorinfo), "*1 /BD /NR",
       DropFileKind::DORINFO_DEF, "JOHN CALLER", lines(dorinfoSlow)},
      {"DORINFO 0 BAUD stays", "dorinfo1.def", lines({"B", "S", "O", "COM0", "0 BAUD,N,8,1"}),
       "*1 /BD", DropFileKind::DORINFO_DEF, "", ""},
      {"IcyBoard DORINFO", "DORINFO1.DEF", lines(icyDorinfo), "*1 /BD",
       DropFileKind::ICYBOARD_DORINFO, "ANN SMITH", lines(icyDorinfoSlow)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.files[c.path] = c.before;
    const DropFile drop =
        adjustDropFile(platform, platform, platform, configFor(c.path), deriveRunOptions(c.tail));
    EXPECT_EQ(drop.kind, c.kind);
    EXPECT_EQ(drop.callerName, c.caller);
    EXPECT_EQ(platform.files[c.path], c.after.empty() ? c.before : c.after);
  }
}

// IcyBoard's DOOR.SYS lacks the standard's line 5, so its name is on line 9
// and its graphics mode on line 19; the standard's lines 10 and 20 are other
// fields there and are never changed.
TEST(DropFile, IcyBoardsDoorSysIsReadAsIcyBoardLaysItOut) {
  std::vector<std::string> icy(51, "0");
  icy[0] = "COM1:";
  icy[1] = "57600";
  icy[4] = "Y";
  icy[5] = "Y";
  icy[6] = "N";
  icy[7] = "Y";
  icy[8] = "ANN SMITH";
  icy[9] = "TOWN";
  icy[18] = "RIP";  // IcyBoard writes GR; a RIP here is converted all the same
  icy[19] = "RIP";  // the standard's line 20 is another field here
  std::vector<std::string> after = icy;
  after[1] = "19200";
  after[18] = "GR";
  FakePlatform platform;
  platform.files["DOOR.SYS"] = lines(icy);
  const DropFile drop = adjustDropFile(platform, platform, platform, configFor("DOOR.SYS"),
                                       deriveRunOptions("*1 /NR /BD"));
  EXPECT_EQ(drop.kind, DropFileKind::ICYBOARD_DOOR_SYS);
  EXPECT_EQ(drop.callerName, "ANN SMITH");
  EXPECT_EQ(platform.files["DOOR.SYS"], lines(after));
  EXPECT_EQ(platform.consoleText,
            std::string(51, '.') + "Setting RIP to GR\n" + std::string(51, '.'));
}

// Only the whole pattern of lines 5 to 9 marks IcyBoard's layout: its four
// flags in 5 to 8 and the name in 9. A Y or N in line 5 is also what the
// original layout has there, with a fifth flag in 9 and the name in 10.
TEST(DropFile, IcyBoardsLayoutOnlyByFourFlagsAndNoFifth) {
  struct Case {
    std::string name;
    std::vector<std::string> lines5to10;
    DropFileKind kind;
    std::string caller;
    std::string graphicsAfterNr;  // line 20 after /NR, whose line 19 and 20 are RIP
  };
  const Case cases[] = {
      {"IcyBoard: four flags, then the name",
       {"Y", "N", "Y", "Y", "ANN", "TOWN"},
       DropFileKind::ICYBOARD_DOOR_SYS,
       "ANN",
       "RIP"},
      {"original: five flags, then the name",
       {"N", "Y", "N", "Y", "Y", "BOB"},
       DropFileKind::DOOR_SYS,
       "BOB",
       "GR"},
      {"original, locked: five flags",
       {"Y", "Y", "Y", "Y", "N", "BOB"},
       DropFileKind::DOOR_SYS,
       "BOB",
       "GR"},
      {"a speed in line 5, four flags",
       {"38400", "Y", "N", "Y", "Y", "BOB"},
       DropFileKind::DOOR_SYS,
       "BOB",
       "GR"},
      {"a Y in line 5 alone",
       {"Y", "0", "0", "0", "0", "BOB"},
       DropFileKind::DOOR_SYS,
       "BOB",
       "GR"},
      {"three flags", {"Y", "Y", "Y", "38400", "ANN", "BOB"}, DropFileKind::DOOR_SYS, "BOB", "GR"},
      {"flags in lower case",
       {"y", "n", "y", "y", "ANN", "BOB"},
       DropFileKind::DOOR_SYS,
       "BOB",
       "GR"},
      {"an IcyBoard caller named N",
       {"Y", "N", "Y", "Y", "N", "TOWN"},
       DropFileKind::DOOR_SYS,
       "TOWN",
       "GR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> drop(52, "0");
    drop[0] = "COM1:";
    std::copy(c.lines5to10.begin(), c.lines5to10.end(), drop.begin() + 4);
    drop[18] = "RIP";
    drop[19] = "RIP";
    FakePlatform platform;
    platform.files["DOOR.SYS"] = lines(drop);
    const DropFile read = adjustDropFile(platform, platform, platform, configFor("DOOR.SYS"),
                                         deriveRunOptions("*1 /NR"));
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_EQ(read.callerName, c.caller);
    EXPECT_EQ(read.line(20), c.graphicsAfterNr);
    EXPECT_EQ(read.line(19), c.kind == DropFileKind::ICYBOARD_DOOR_SYS ? "GR" : "RIP");
  }
}

TEST(DropFile, ConsoleShowsADotPerLineReadAndWritten) {
  FakePlatform platform;
  platform.files["NODE1\\DOOR.SYS"] = dropBytes("2400", "RIP", "\r\n", 21);
  adjustDropFile(platform, platform, platform, configFor(), deriveRunOptions("*1 /NR"));
  EXPECT_EQ(platform.consoleText,
            std::string(21, '.') + "Setting RIP to GR\n" + std::string(21, '.'));

  FakePlatform unchanged;
  unchanged.files["NODE1\\DOOR.SYS"] = "a\r\nb\r\n";
  const DropFile drop =
      adjustDropFile(unchanged, unchanged, unchanged, configFor(), deriveRunOptions("*1 /NR"));
  EXPECT_EQ(unchanged.consoleText, "..");
  EXPECT_EQ(drop.line(2), "b");
  EXPECT_EQ(drop.line(3), "");
  EXPECT_EQ(drop.line(0), "");
}

// Windows editors put a byte-order mark in front; it is not part of line 1.
TEST(DropFile, AByteOrderMarkIsNotPartOfTheFirstLine) {
  FakePlatform platform;
  platform.files["DOOR32.SYS"] =
      "\xEF\xBB\xBF"
      "2\r\n";
  const DropFile drop =
      adjustDropFile(platform, platform, platform, configFor("DOOR32.SYS"), deriveRunOptions("*1"));
  EXPECT_EQ(drop.line(1), "2");
  EXPECT_EQ(drop.lines.size(), 1U);
}

// Every host's drop file under every kind of name, the cases nearest the
// edge of the refusal, and the refusals: a file whose content plainly is the
// other kind than its name is refused after it is read, and stays untouched;
// no file a host writes under its own name is refused.
TEST(DropFile, AFileOfTheOtherKindIsRefusedAndNoHostsOwnFileIs) {
  enum Content { DOOR_SYS_LINES, DOOR32_LINES, DORINFO_LINES };
  const auto contentOf = [](DropFileKind kind) {
    switch (kind) {
      case DropFileKind::DOOR32_SYS:
        return DOOR32_LINES;
      case DropFileKind::DORINFO_DEF:
      case DropFileKind::ICYBOARD_DORINFO:
        return DORINFO_LINES;
      default:
        return DOOR_SYS_LINES;
    }
  };
  constexpr std::optional<DropFileKind> REFUSED;
  struct Name {
    std::string fileName;
    DropFileKind kind;  // what the name says
    // By content, DOOR.SYS, DOOR32.SYS, DORINFO; content of the name's own
    // kind is read in the layout its host wrote (IcyBoard's included).
    std::optional<DropFileKind> outcome[3];
  };
  // A DORINFO name takes a DOOR32.SYS's content, which has no mark of its
  // own that a DORINFO could not have.
  const Name names[] = {
      {"DOOR.SYS",
       DropFileKind::DOOR_SYS,
       {DropFileKind::DOOR_SYS, REFUSED, DropFileKind::DOOR_SYS}},
      {"CHAIN.TXT",
       DropFileKind::DOOR_SYS,
       {DropFileKind::DOOR_SYS, REFUSED, DropFileKind::DOOR_SYS}},
      {"door32.sys",
       DropFileKind::DOOR32_SYS,
       {REFUSED, DropFileKind::DOOR32_SYS, DropFileKind::DOOR32_SYS}},
      {"DORINFO1.DEF",
       DropFileKind::DORINFO_DEF,
       {REFUSED, DropFileKind::DORINFO_DEF, DropFileKind::DORINFO_DEF}},
  };
  struct Case {
    std::string name;
    std::string fileName;
    std::string bytes;
    std::optional<DropFileKind> kind;  // empty: refused
    std::string caller;                // checked when not empty
  };
  std::vector<Case> cases;
  for (const testing::HostDropFile& host : testing::hostDropFiles()) {
    const Content content = contentOf(host.kind);
    for (const Name& name : names) {
      const bool own = dropFileKindOfName(host.fileName) == name.kind;
      cases.push_back({host.name + " as " + name.fileName, name.fileName,
                       testing::joinedLines(host.lines, host.lineEnd),
                       own ? std::optional(host.kind) : name.outcome[content],
                       own ? host.caller : ""});
    }
  }
  const std::vector<std::string> door32 = {"2",     "-1", "115200", "Board", "1", "Real Name",
                                           "alias", "30", "546",    "1",     "1"};
  std::vector<std::string> shortDoorSys(10, "0");
  shortDoorSys[0] = "COM0:";
  shortDoorSys[9] = "SHORT FILE";
  const std::vector<Case> edges = {
      // The nearest a DOOR.SYS comes to a DOOR32.SYS: few lines, no digit alone.
      {"a DOOR.SYS of 10 lines, line 1 COM0:", "DOOR.SYS",
       testing::joinedLines(shortDoorSys, "\r\n"), DropFileKind::DOOR_SYS, "SHORT FILE"},
      {"a DOOR32.SYS with a blank line 1", "DOOR32.SYS",
       testing::joinedLines(testing::withLine(door32, 1, ""), "\r\n"), DropFileKind::DOOR32_SYS,
       "alias"},
      {"a DOOR32.SYS with \"COM\" later in line 1", "DOOR32.SYS",
       testing::joinedLines(testing::withLine(door32, 1, "2 COM"), "\r\n"),
       DropFileKind::DOOR32_SYS, "alias"},
      {"DOOR32.SYS lines and a 12th, named DOOR.SYS", "DOOR.SYS",
       testing::joinedLines(door32, "\r\n") + "\r\n", DropFileKind::DOOR_SYS, ""},
      {"line 1 \"02\" is no lone digit", "DOOR.SYS",
       testing::joinedLines(testing::withLine(door32, 1, "02"), "\r\n"), DropFileKind::DOOR_SYS,
       ""},
      {"line 1 \"3\" is no comm type", "DOOR.SYS",
       testing::joinedLines(testing::withLine(door32, 1, "3"), "\r\n"), DropFileKind::DOOR_SYS, ""},
      // Refused: blanks at either end of the digit count for nothing, nor do
      // missing lines or the letter case of COM.
      {"line 1 \" 1 \" with blanks, named DOOR.SYS", "DOOR.SYS",
       testing::joinedLines(testing::withLine(door32, 1, " 1 "), "\n"), REFUSED, ""},
      {"a lone \"0\", named door.sys", "door.sys", "0\r\n", REFUSED, ""},
      {"a DOOR.SYS with \"com1:\", named DOOR32.SYS", "DOOR32.SYS",
       testing::joinedLines(testing::withLine(shortDoorSys, 1, "com1:"), "\r\n"), REFUSED, ""},
      // A DORINFO's line 1 is the board's name, which may begin with COM.
      {"a DOOR.SYS of 10 lines, named DORINFO1.DEF", "DORINFO1.DEF",
       testing::joinedLines(shortDoorSys, "\r\n"), REFUSED, ""},
      {"a DORINFO of a board named COMPUTER CORNER", "DORINFO1.DEF",
       "COMPUTER CORNER\r\nSYS\r\nOP\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nANN\r\nSMITH\r\n",
       DropFileKind::DORINFO_DEF, "ANN SMITH"},
      {"a DORINFO of a board named COM2", "DORINFO1.DEF",
       "COM2 BBS\r\nSYS\r\nOP\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nANN\r\nSMITH\r\n",
       DropFileKind::DORINFO_DEF, "ANN SMITH"},
      {"20 lines and blank ones after, named DORINFO1.DEF", "DORINFO1.DEF",
       testing::joinedLines(std::vector<std::string>(20, "X"), "\r\n") + "\r\n\r\n  \r\n",
       DropFileKind::DORINFO_DEF, ""},
      {"21 lines, named DORINFO1.DEF", "DORINFO1.DEF",
       testing::joinedLines(std::vector<std::string>(21, "X"), "\r\n"), REFUSED, ""},
  };
  cases.insert(cases.end(), edges.begin(), edges.end());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.files[c.fileName] = c.bytes;
    NodeConfig config;
    config.dropFilePath = ConfiguredPath(c.fileName, "the drop file", "on line 2 of trcfg.001");
    const RunOptions options = deriveRunOptions("*1 /NR /BD");
    if (!c.kind) {
      const std::string failure = testing::failureOf(
          [&] { adjustDropFile(platform, platform, platform, config, options); });
      EXPECT_NE(
          failure.find(c.fileName + ", the drop file on line 2 of trcfg.001, is by its name a "),
          std::string::npos)
          << failure;
      EXPECT_EQ(platform.files[c.fileName], c.bytes);
      EXPECT_EQ(platform.consoleText.find_first_not_of('.'), std::string::npos);
      continue;
    }
    const DropFile drop = adjustDropFile(platform, platform, platform, config, options);
    EXPECT_EQ(drop.kind, *c.kind);
    if (!c.caller.empty()) {
      EXPECT_EQ(drop.callerName, c.caller);
    }
  }
}

// The diagnostic of a refusal says which file, what its name and its content
// say, and what to change; the console shows the dots of the lines read.
TEST(DropFile, ARefusalNamesTheFileBothKindsAndWhatToChange) {
  struct Case {
    std::string fileName;
    std::string bytes;
    std::string diagnostic;
  };
  const Case cases[] = {
      {"NODE1\\DOOR.SYS", "2\r\n-1\r\n115200\r\nB\r\n1\r\nN\r\nA\r\n30\r\n546\r\n1\r\n1\r\n",
       "NODE1\\DOOR.SYS, the drop file on line 2 of trcfg.001, is by its name a DOOR.SYS but holds "
       "a DOOR32.SYS (its line 1 is \"2\" and it has 11 lines): set the host's drop-file type to "
       "DOOR.SYS, or give the path of the host's DOOR32.SYS on line 2 of trcfg.001"},
      {"NODE1\\DOOR32.SYS", "COM1:\r\n38400\r\n8\r\n",
       "NODE1\\DOOR32.SYS, the drop file on line 2 of trcfg.001, is by its name a DOOR32.SYS but "
       "holds a DOOR.SYS (its line 1 begins with \"COM\"): set the host's drop-file type to "
       "DOOR32.SYS, or give the path of the host's DOOR.SYS on line 2 of trcfg.001"},
      {"NODE1\\DORINFO1.DEF", "COM1:\r\n38400\r\n",
       "NODE1\\DORINFO1.DEF, the drop file on line 2 of trcfg.001, is by its name a DORINFOn.DEF "
       "but holds a DOOR.SYS (its line 1 is \"COM1:\", a COM port): set the host's drop-file type "
       "to DORINFOn.DEF, or give the path of the host's DOOR.SYS on line 2 of trcfg.001"},
      {"NODE1\\DORINFO1.DEF", testing::joinedLines(std::vector<std::string>(52, "0"), "\r\n"),
       "NODE1\\DORINFO1.DEF, the drop file on line 2 of trcfg.001, is by its name a DORINFOn.DEF "
       "but holds a DOOR.SYS (it has 52 lines, and a DORINFO at most 20): set the host's "
       "drop-file type to DORINFOn.DEF, or give the path of the host's DOOR.SYS on line 2 of "
       "trcfg.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    FakePlatform platform;
    platform.files[c.fileName] = c.bytes;
    NodeConfig config;
    config.dropFilePath = ConfiguredPath(c.fileName, "the drop file", "on line 2 of trcfg.001");
    EXPECT_EQ(testing::failureOf([&] {
                adjustDropFile(platform, platform, platform, config, deriveRunOptions("*1 /NR"));
              }),
              c.diagnostic);
    EXPECT_EQ(platform.consoleText,
              std::string(
                  static_cast<std::size_t>(std::count(c.bytes.begin(), c.bytes.end(), '\n')), '.'));
  }
}

TEST(DropFile, AMissingDropFileFails) {
  FakePlatform platform;
  EXPECT_THROW(adjustDropFile(platform, platform, platform, configFor(), deriveRunOptions("*1")),
               RunFailure);
}

}  // namespace
}  // namespace tavrell
