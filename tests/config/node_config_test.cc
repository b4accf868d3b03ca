/*
 * Checks how a node's configuration file becomes a NodeConfig, and with what words a bad file is
 * refused. The loading tests put the file's bytes into a FakePlatform, call loadNodeConfig and
 * compare the result or the failure's text. The file is a list of values parted by commas or line
 * ends: four paths by position, perhaps a clear-screen flag as the fifth, then KIND=PATH values. A
 * path keeps the line it came from, so that a later failure can point back to it. Diagnostics are
 * compared whole, so a change of wording or of line counting shows here.
 */
#include "config/node_config.h"

#include <gtest/gtest.h>

#include "base/run_failure.h"
#include "console_texts.h"
#include "fake_platform.h"
#include "platform/text_io.h"

namespace tavrell {
namespace {

TEST(NodeConfigFileName, ThreeDigitsAtLeast) {
  EXPECT_EQ(nodeConfigFileName(1), "trcfg.001");
  EXPECT_EQ(nodeConfigFileName(12), "trcfg.012");
  EXPECT_EQ(nodeConfigFileName(99), "trcfg.099");
  EXPECT_EQ(nodeConfigFileName(0), "trcfg.000");
}

// Only a lone Y, in either case, turns the flag on; "Yes", N, an empty fifth value and a missing
// one leave it off. The row that ends in a bare Y shows that the last value needs no line end.
TEST(NodeConfig, ReadsFourPathsAndTheOptionalClearScreenFlag) {
  struct Case {
    std::string bytes;
    bool clearScreen;
  };
  const std::string paths =
      "C:\\BBS\\DOORS\r\nC:\\BBS\\NODE1\\DOOR.SYS\r\nMENU.RIP\r\nMENU.TXT\r\n";
  const Case cases[] = {
      {paths, false},           {paths + "y\r\n", true},
      {paths + "Y", true},      {paths + "Yes\r\n", false},
      {paths + "N\r\n", false}, {paths + "\r\n", false},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.files["trcfg.001"] = c.bytes;
    const NodeConfig config = loadNodeConfig(platform, platform, 1);
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(config.dataDir.dosPath, "C:\\BBS\\DOORS");
    EXPECT_EQ(config.dropFilePath.dosPath, "C:\\BBS\\NODE1\\DOOR.SYS");
    EXPECT_EQ(config.ripMenuPath.dosPath, "MENU.RIP");
    EXPECT_EQ(config.textMenuPath.dosPath, "MENU.TXT");
    EXPECT_EQ(config.clearScreen, c.clearScreen);
    // The dots come from a load that gets through: where the tests below look at the console after
    // a refused one, it is empty.
    EXPECT_EQ(platform.consoleText, "..");
  }
}

// Each path remembers the line it stands on, for the diagnostics about it.
TEST(NodeConfig, PathsComeWithTheLineTheyStandOn) {
  struct Case {
    std::string bytes;
    std::vector<std::string> paths;  // as each path is described
  };
  const Case cases[] = {
      {"DATA\r\nDOOR.SYS\r\nM.RIP\r\nM.TXT\r\n",
       {"the data folder DATA on line 1 of trcfg.002",
        "the drop file DOOR.SYS on line 2 of trcfg.002",
        "the RIP menu M.RIP on line 3 of trcfg.002", "the text menu M.TXT on line 4 of trcfg.002"}},
      {"\"DATA,1\"\nDROP,RIP\nTXT\n",
       {"the data folder DATA,1 on line 1 of trcfg.002",
        "the drop file DROP on line 2 of trcfg.002", "the RIP menu RIP on line 2 of trcfg.002",
        "the text menu TXT on line 3 of trcfg.002"}},
      {"DATA,DROP,RIP,TXT",
       {"the data folder DATA on line 1 of trcfg.002", "the drop file DROP on line 1 of trcfg.002",
        "the RIP menu RIP on line 1 of trcfg.002", "the text menu TXT on line 1 of trcfg.002"}},
      {"\xEF\xBB\xBF"
       "DATA\r\n\"TWO\r\nLINES\"\r\n  R\r\n\tT",
       {"the data folder DATA on line 1 of trcfg.002",
        "the drop file TWO\r\nLINES on line 2 of trcfg.002",
        "the RIP menu R on line 4 of trcfg.002", "the text menu T on line 5 of trcfg.002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    FakePlatform platform;
    platform.files["trcfg.002"] = c.bytes;
    const NodeConfig config = loadNodeConfig(platform, platform, 2);
    EXPECT_EQ(
        (std::vector<std::string>{config.dataDir.described(), config.dropFilePath.described(),
                                  config.ripMenuPath.described(), config.textMenuPath.described()}),
        c.paths);
  }
}

TEST(NodeConfig, MenuCopiesComeWithTheLineTheyStandOn) {
  FakePlatform platform;
  platform.files["trcfg.001"] = "D,N\r\nR\r\nT\r\nY\r\nANSI=M.ANS,synchronet = M.MSG\r\n";
  const NodeConfig config = loadNodeConfig(platform, platform, 1);
  // Stops the test here if a copy is missing, as the next lines index into the list.
  ASSERT_EQ(config.menuCopies.size(), 2U);
  EXPECT_EQ(config.menuCopies[0].path.described(),
            "the ANSI copy of the text menu M.ANS on line 5 of trcfg.001");
  EXPECT_EQ(config.menuCopies[1].path.described(),
            "the SYNCHRONET copy of the text menu M.MSG on line 5 of trcfg.001");
}

TEST(NodeConfig, PathOriginsAreNamedWhenTheFilesFail) {
  FakePlatform platform;
  platform.files["trcfg.003"] = "DATA\r\nNODE3\\DOOR.SYS\r\nM.RIP\r\nM.TXT\r\n";
  const NodeConfig config = loadNodeConfig(platform, platform, 3);
  EXPECT_EQ(testing::failureOf([&] { openRead(platform, config.dropFilePath, 1000); }),
            "cannot open NODE3\\DOOR.SYS for reading, the drop file on line 2 of trcfg.003: No "
            "such file or directory");
}

// An empty path would name no file, or the root's door list.
TEST(NodeConfig, AnEmptyPathSaysWhatItsLineMustHold) {
  // There are two wordings. A line with nothing but blanks is called empty as a whole, and the
  // message says what it must hold. If the line has other values, as in ",Y" or with a quoted ""
  // between commas, only the field is empty and the message starts with it.
  const struct {
    std::string bytes;
    std::string diagnostic;
  } cases[] = {
      {"\r\nDOOR.SYS\r\nM.RIP\r\nM.TXT\r\n",
       "line 1 of trcfg.001 is empty; it must hold the data directory (field 1)"},
      {"DATA\r\n\r\nM.RIP\r\nM.TXT\r\n",
       "line 2 of trcfg.001 is empty; it must hold the drop file path (field 2)"},
      {"DATA\r\nDOOR.SYS\r\n  \t\nM.TXT\r\n",
       "line 3 of trcfg.001 is empty; it must hold the RIP menu path (field 3)"},
      {"DATA\r\nDOOR.SYS\r\nM.RIP\r\n,Y\r\n",
       "the text menu path (field 4) on line 4 of trcfg.001 is empty"},
      {"DATA,\"\",M.RIP,M.TXT\r\n", "the drop file path (field 2) on line 1 of trcfg.001 is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    FakePlatform platform;
    platform.files["trcfg.001"] = c.bytes;
    EXPECT_EQ(testing::failureOf([&] { loadNodeConfig(platform, platform, 1); }), c.diagnostic);
  }
}

TEST(NodeConfig, MissingFileOrFieldFails) {
  FakePlatform platform;
  EXPECT_EQ(testing::failureOf([&] { loadNodeConfig(platform, platform, 12); }),
            "cannot open trcfg.012 for reading, the configuration of node 12 in the current "
            "folder C:\\BBS (#nn chooses the node): No such file or directory");
  platform.files["trcfg.001"] = "DATA\r\nDOOR.SYS\r\nMENU.RIP\r\n";
  EXPECT_EQ(testing::failureOf([&] { loadNodeConfig(platform, platform, 1); }),
            "trcfg.001: text menu path (field 4): the file ends before this value");
  EXPECT_EQ(platform.consoleText, "");
}

}  // namespace
}  // namespace tavrell

namespace tavrell {
namespace {

const std::string PATHS = "DATA\r\nNODE1\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\n";

TEST(NodeConfig, ValuesOfTheFormKindIsPathAskForMenuCopies) {
  struct Case {
    std::string name;
    std::string rest;  // after the four paths
    bool clearScreen;
    std::string copies;  // "KIND path line;" for each copy
  };
  // A value with an equals sign in fifth place is taken as a copy, and the clear-screen flag stays
  // off. Quotes go round the whole value, not just the path, to keep its comma. Kinds come out in
  // capitals, paths with their letters as written.
  const Case cases[] = {
      {"none", "", false, ""},
      {"flag, then copies", "Y\r\nANSI=menus\\doors.ans\r\nSYNCHRONET=text\\menu\\xtrn1.msg\r\n",
       true, "ANSI menus\\doors.ans 6;SYNCHRONET text\\menu\\xtrn1.msg 7;"},
      {"a copy as the fifth value", "pcboard=MENUS\\DOORS.PCB\r\nMystic=X.ASC\r\n", false,
       "PCBOARD MENUS\\DOORS.PCB 5;MYSTIC X.ASC 6;"},
      {"blanks around the sign", "N\r\n  WWIV = gfiles\\doors.msg  \r\n", false,
       "WWIV gfiles\\doors.msg 6;"},
      {"a quoted path keeps its comma", "y\r\n\"RENEGADE=A,B.ASC\"\r\n", true,
       "RENEGADE A,B.ASC 6;"},
      {"commas separate values too", "Y,ANSI=A.ANS\r\n", true, "ANSI A.ANS 5;"},
      {"an empty line after the copies", "Y\r\nANSI=A.ANS\r\n\r\n", true, "ANSI A.ANS 6;"},
      {"bare LF lines", "Y\nANSI=A.ANS\n", true, "ANSI A.ANS 6;"},
      {"Synchronet's RIP menu beside its text copy",
       "SYNCHRONET=text\\menu\\xtrn1.msg\r\nsynchronet-rip=text\\menu\\xtrn1.rip\r\n", false,
       "SYNCHRONET text\\menu\\xtrn1.msg 5;SYNCHRONET-RIP text\\menu\\xtrn1.rip 6;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    // The bare LF row is picked by its name, since its four paths must end in LF as well; renaming
    // the row would quietly give it the CRLF paths.
    platform.files["trcfg.001"] = (c.name == "bare LF lines" ? "D\nN\nR\nT\n" : PATHS) + c.rest;
    const NodeConfig config = loadNodeConfig(platform, platform, 1);
    EXPECT_EQ(config.clearScreen, c.clearScreen);
    std::string copies;
    // All copies go into one string, so a missing, extra or misplaced one fails the same
    // comparison as a wrong kind, path or line.
    for (const MenuCopy& copy : config.menuCopies) {
      copies += std::string(menuCopyKind(copy)) + " " + copy.path.dosPath + " " +
                std::to_string(copy.line) + ";";
    }
    EXPECT_EQ(copies, c.copies);
  }
}

// A run takes only Y for a clear screen; a fifth value a sysop may have
// meant as yes is named with its line, and changes nothing of the run.
TEST(NodeConfig, AClearScreenFlagOtherThanYOrNIsNamed) {
  struct Case {
    std::string flag;
    bool clearScreen;
    bool doubted;
  };
  // "No" and "off" get what the run does anyway, so they need no message. "Yes", "1" and "TRUE"
  // sound like yes but do not clear the screen, so they are doubted. Blanks round a Y do not
  // count.
  const Case cases[] = {{"Y", true, false},   {"y", true, false},    {"N", false, false},
                        {"n", false, false},  {"", false, false},    {"Yes", false, true},
                        {"yes", false, true}, {"1", false, true},    {"TRUE", false, true},
                        {"No", false, false}, {"off", false, false}, {" Y ", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    FakePlatform platform;
    platform.files["trcfg.001"] = PATHS + c.flag + "\r\nANSI=A.ANS\r\n";
    const NodeConfig config = loadNodeConfig(platform, platform, 1);
    EXPECT_EQ(config.clearScreen, c.clearScreen);
    // The doubt is a text handed back after a load that succeeded, empty when there is none.
    // clearScreenDoubt gets no file bytes, only the config and a name to print, so the config must
    // keep the flag as written and its line.
    EXPECT_EQ(clearScreenDoubt(config, "trcfg.001"),
              c.doubted ? "\"" + c.flag +
                              "\" on line 5 of trcfg.001 is not Y or N: a run takes only Y, in "
                              "either case, for a clear screen, so each menu page starts without "
                              "one; write Y for a clear screen, or N for none"
                        : "");
  }
}

TEST(NodeConfig, BadCopiesAndSharedOutputsNameTheirLine) {
  struct Case {
    std::string rest;
    std::string diagnostic;
  };
  // A suggestion needs a kind close to a known one: "ANSII" gets one, "WILDCAT" and an empty kind
  // do not. It is put together from the known kind and the path, so the blanks of "syncronet =
  // A.MSG" are gone from "SYNCHRONET=A.MSG". HISTORY can be suggested although the list of copy
  // kinds leaves it out.
  const Case cases[] = {
      // A slip of a known kind: the run's message says which was meant.
      {"Y\r\nANSII=A.ANS\r\n",
       "\"ANSII=A.ANS\" on line 6 of trcfg.001 asks for a menu copy of an unknown kind \"ANSII\"; "
       "the kinds are ANSI, SYNCHRONET, PCBOARD, MYSTIC, WWIV, RENEGADE, SYNCHRONET-RIP; did you "
       "mean "
       "\"ANSI=A.ANS\"?"},
      {"HISTROY=DATA\\USES.CSV\r\n",
       "\"HISTROY=DATA\\USES.CSV\" on line 5 of trcfg.001 asks for a menu copy of an unknown kind "
       "\"HISTROY\"; the kinds are ANSI, SYNCHRONET, PCBOARD, MYSTIC, WWIV, RENEGADE, "
       "SYNCHRONET-RIP; did you mean "
       "\"HISTORY=DATA\\USES.CSV\"?"},
      {"Y\r\nsyncronet = A.MSG\r\n",
       "\"syncronet = A.MSG\" on line 6 of trcfg.001 asks for a menu copy of an unknown kind "
       "\"syncronet\"; the kinds are ANSI, SYNCHRONET, PCBOARD, MYSTIC, WWIV, RENEGADE, "
       "SYNCHRONET-RIP; did you "
       "mean \"SYNCHRONET=A.MSG\"?"},
      {"=A.ANS\r\n",
       "\"=A.ANS\" on line 5 of trcfg.001 asks for a menu copy of an unknown kind \"\"; the kinds "
       "are ANSI, SYNCHRONET, PCBOARD, MYSTIC, WWIV, RENEGADE, SYNCHRONET-RIP"},
      // The text menu itself is in Wildcat's codes: no copy of that kind.
      {"Y\r\nWILDCAT=A.TXT\r\n",
       "\"WILDCAT=A.TXT\" on line 6 of trcfg.001 asks for a menu copy of an unknown kind "
       "\"WILDCAT\"; the kinds are ANSI, SYNCHRONET, PCBOARD, MYSTIC, WWIV, RENEGADE, "
       "SYNCHRONET-RIP"},
      {"Y\r\nANSI=\r\n", "the ANSI copy on line 6 of trcfg.001 has no path"},
      {"Y\r\nANSI=A.ANS\r\nY\r\n",
       "\"Y\" on line 7 of trcfg.001 is not a menu copy (KIND=PATH); only the fifth value can be "
       "the clear-screen flag"},
      {"Y\r\nSynchronet-RIP=\r\n", "the SYNCHRONET-RIP copy on line 6 of trcfg.001 has no path"},
      {"SYNCHRONET-RIP=menus/doors.rip\r\n",
       "the SYNCHRONET-RIP copy menus/doors.rip on line 5 of trcfg.001 names the same file as the "
       "RIP menu on line 3"},
      {"Y\r\nANSI=menus/doors.txt\r\n",
       "the ANSI copy menus/doors.txt on line 6 of trcfg.001 names the same file as the text menu "
       "on line 4"},
      {"Y\r\nANSI=data\\TAVRELL.DAT\r\n",
       "the ANSI copy data\\TAVRELL.DAT on line 6 of trcfg.001 names the same file as the door "
       "list on line 1"},
      {"Y\r\nPCBOARD=NODE1/door.sys\r\n",
       "the PCBOARD copy NODE1/door.sys on line 6 of trcfg.001 names the same file as the drop "
       "file on line 2"},
      {"ANSI=A.ANS\r\nSYNCHRONET=.\\X\r\nmystic=a.ans\r\n",
       "the MYSTIC copy a.ans on line 7 of trcfg.001 names the same file as the ANSI copy on line "
       "5"},
  };
  // Whether two values name one file is judged without regard to letter case and with / equal to
  // \, so "menus/doors.txt" meets "MENUS\DOORS.TXT". The later value is refused and the earlier
  // one's line is named. The door list has no value of its own: it is tavrell.dat in the data
  // folder, so its line is that folder's, 1.
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.files["trcfg.001"] = PATHS + c.rest;
    EXPECT_EQ(testing::failureOf([&] { loadNodeConfig(platform, platform, 1); }), c.diagnostic)
        << c.rest;
    EXPECT_EQ(platform.consoleText, "");
  }
  // Outputs among the four paths themselves: the two menus, on lines
  // shared with other values, and a drop file that is the door list.
  const Case whole[] = {
      {"D,N,MENU.RIP\r\n  menu.rip\r\n",
       "the text menu menu.rip on line 2 of trcfg.001 names the same file as the RIP menu on "
       "line 1"},
      {"DATA\r\ndata/Tavrell.Dat\r\nM.RIP\r\nM.TXT\r\n",
       "the drop file data/Tavrell.Dat on line 2 of trcfg.001 names the same file as the door "
       "list on line 1"},
  };
  for (const Case& c : whole) {
    FakePlatform platform;
    // These rows hold the whole file; PATHS does not go before them.
    platform.files["trcfg.001"] = c.rest;
    EXPECT_EQ(testing::failureOf([&] { loadNodeConfig(platform, platform, 1); }), c.diagnostic)
        << c.rest;
  }
}

// One list of what a run writes, in the order it writes it, which the run,
// the check and the test for outputs that name one file all take.
TEST(NodeConfig, TheRunsOutputsInTheOrderItWritesThem) {
  FakePlatform platform;
  platform.files["trcfg.001"] = PATHS + "N\r\nLOG=L.TXT\r\nANSI=A.ANS\r\nSYNCHRONET-RIP=S.RIP\r\n";
  const NodeConfig config = loadNodeConfig(platform, platform, 1);
  std::vector<std::string> listed;
  for (const RunOutput& output : runOutputs(config)) {
    listed.push_back(outputName(output) + " " + output.path->dosPath + " " + output.path->origin() +
                     (isAppended(output) ? ", appended" : ""));
  }
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "drop file NODE1\\DOOR.SYS the drop file on line 2 of trcfg.001",
                        "RIP menu MENUS\\DOORS.RIP the RIP menu on line 3 of trcfg.001",
                        "text menu MENUS\\DOORS.TXT the text menu on line 4 of trcfg.001",
                        "ANSI copy A.ANS the ANSI copy of the text menu on line 7 of trcfg.001",
                        "SYNCHRONET-RIP copy S.RIP the SYNCHRONET-RIP copy of the RIP menu on line "
                        "8 of trcfg.001",
                        "door list DATA\\tavrell.dat the door list in the data folder on line 1 of "
                        "trcfg.001",
                        "history DATA\\history.csv the history in the data folder on line 1 of "
                        "trcfg.001, appended",
                        "log L.TXT the log on line 6 of trcfg.001, appended"}));
  // Entry 4, counted from 0, is the SYNCHRONET-RIP copy; its copy field is its place among the
  // menu copies, also from 0, so 1 after the ANSI copy.
  EXPECT_EQ(runOutputs(config)[4].copy, 1U);
}

// The history is the data folder's history.csv unless a HISTORY value names
// another file, or OFF in any letter case asks for none.
TEST(NodeConfig, AHistoryValueNamesTheHistoryOrTurnsItOff) {
  struct Case {
    std::string rest;  // after the four paths
    std::string history;
  };
  // OFF must be the whole value: "OFF.CSV" names a file. An empty path stands for no history.
  const Case cases[] = {
      {"", "DATA\\history.csv"},
      {"Y\r\n", "DATA\\history.csv"},
      {"HISTORY=LOGS\\USES.CSV\r\n", "LOGS\\USES.CSV"},
      {"Y\r\nhistory = logs\\uses.csv\r\n", "logs\\uses.csv"},
      {"HISTORY=OFF\r\n", ""},
      {"Y\r\nHISTORY=off\r\n", ""},
      {"history = Off\r\n", ""},
      {"HISTORY=OFF.CSV\r\n", "OFF.CSV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    FakePlatform platform;
    platform.files["trcfg.001"] = PATHS + c.rest;
    EXPECT_EQ(loadNodeConfig(platform, platform, 1).historyPath.dosPath, c.history);
  }
}

// LOG=PATH stands among the KIND=PATH values, in any letter case, with
// its line; the log may not be a file the run reads or writes otherwise.
TEST(NodeConfig, TheLogComesWithItsLine) {
  FakePlatform platform;
  platform.files["trcfg.001"] = PATHS + "Y\r\nANSI=A.ANS\r\n  log = LOGS\\TAVRELL.LOG \r\n";
  const NodeConfig config = loadNodeConfig(platform, platform, 1);
  EXPECT_EQ(config.logPath.described(), "the log LOGS\\TAVRELL.LOG on line 7 of trcfg.001");
  // The log shares the KIND=PATH form but is no menu copy, so only the ANSI copy is counted.
  EXPECT_EQ(config.menuCopies.size(), 1U);
  EXPECT_TRUE(config.clearScreen);
  // Without a LOG value there is no log, the same as with OFF, whereas a missing HISTORY value
  // falls back to a file in the data folder.
  for (const std::string rest : {"", "LOG=off\r\n"}) {
    platform.files["trcfg.001"] = PATHS + rest;
    EXPECT_EQ(loadNodeConfig(platform, platform, 1).logPath.dosPath, "") << rest;
  }
}

TEST(NodeConfig, ALogThatCannotBeKeptNamesItsLine) {
  struct Case {
    std::string rest;
    std::string diagnostic;
  };
  const Case cases[] = {
      {"LOG=\r\n", "the log on line 5 of trcfg.001 has no path (LOG=PATH, or LOG=OFF)"},
      {"LOG=A.LOG\r\nLog=B.LOG\r\n",
       "\"Log=B.LOG\" on line 6 of trcfg.001 names the log again; line 5 names it already"},
      {"LOG=data\\tavrell.dat\r\n",
       "the log data\\tavrell.dat on line 5 of trcfg.001 names the same file as the door list on "
       "line 1"},
      {"HISTORY=uses.csv\r\nLOG=USES.CSV\r\n",
       "the log USES.CSV on line 6 of trcfg.001 names the same file as the history on line 5"},
      {"LOG=data/history.csv\r\n",
       "the log data/history.csv on line 5 of trcfg.001 names the same file as the history on "
       "line 1"},
      {"LOG=TRCFG.001\r\n",
       "the log TRCFG.001 on line 5 of trcfg.001 names the same file as this node's "
       "configuration trcfg.001; give the log a file of its own"},
      {"LOG=DATA/TAVRELL.LCK\r\n",
       "the log DATA/TAVRELL.LCK on line 5 of trcfg.001 names the same file as the door list's "
       "lock DATA\\tavrell.lck; give the log a file of its own"},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.files["trcfg.001"] = PATHS + c.rest;
    EXPECT_EQ(testing::failureOf([&] { loadNodeConfig(platform, platform, 1); }), c.diagnostic)
        << c.rest;
  }
}

}  // namespace
}  // namespace tavrell
