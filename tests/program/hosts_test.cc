// Whole runs of the built program on the drop files today's hosts write, and
// each recipe of doc/hosts.md run the way its host runs it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "records/door_list.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::runProgram;
using testing::ScratchDir;

std::string joined(const std::vector<std::string>& lines, const std::string& lineEnd) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + lineEnd;
  return bytes;
}

std::vector<std::string> with(std::vector<std::string> lines, std::size_t number,
                              const std::string& text) {
  lines[number - 1] = text;
  return lines;
}

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// The door list's entry `door` as the program reads it back.
DoorEntry entryOf(const std::string& doorList, int door) {
  FakePlatform platform;
  platform.files["D\\tavrell.dat"] = doorList;
  NodeConfig config;
  config.dataDir.dosPath = "D";
  return loadAndRecord(platform, platform, platform, config, RunOptions{}, DropFile{})
      .entries.at(static_cast<std::size_t>(door - 1));
}

// The example installation copied below `dir` at `folder`, its node `node`
// reading the drop file at `dropPath`.
void installExample(const ScratchDir& dir, const std::string& folder, const std::string& dropPath,
                    int node = 1) {
  std::filesystem::create_directories(dir.path() / folder);
  std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs",
                        dir.path() / folder, std::filesystem::copy_options::recursive);
  dir.write(folder + "/trcfg.00" + std::to_string(node),
            "DATA\r\n" + dropPath +
                "\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\nY\r\n"
                "ANSI=MENUS\\DOORS.ANS\r\nSYNCHRONET=MENUS\\DOORS.MSG\r\n");
}

// The drop files of each host as its source writes them.
struct HostDropFile {
  std::string name;
  std::string fileName;
  std::vector<std::string> lines;
  std::string lineEnd;
  std::string caller;                  // as recorded
  std::vector<std::string> afterNrBd;  // after "/NR /BD"
};

std::vector<HostDropFile> hostDropFiles() {
  const std::vector<std::string> synchronet32 = {
      "2",          "5",
      "38400",      "Synchronet BBS for Linux  Version 3.22a",
      "7",          "John Q Caller",
      "Dark Rider", "50",
      "58",         "1",
      "1"};
  const std::vector<std::string> wwiv32 = {
      "0", "0", "38400", "WWIV 5.9", "1", "John Caller", "Sysop Sam", "255", "3480", "1", "1"};
  const std::vector<std::string> enigma32 = {"2",   "-1",          "115200",  "The Enigma Board",
                                             "1",   "John Caller", "jcaller", "30",
                                             "546", "1",           "1"};
  const std::vector<std::string> mystic32 = {
      "2", "0", "38400", "Mystic 1.10 A38", "1", "James Coyle", "g00r00", "255", "58", "1", "1"};
  const std::vector<std::string> icy32 = {
      "0", "0", "57600", "Icy Board 0.1", "1", "Ann Smith", "annie", "10", "60", "3", "2"};
  // Synchronet's DORINFO: the alias split at its first blank, the whole file
  // in upper case, 12 lines.
  const std::vector<std::string> synchronetInfo = {
      "VERTRAUEN", "DIGITAL", "MAN", "COM0", "38400 BAUD,N,8,1", "0", "DARK", "RIDER",
      "TOWN",      "1",       "50",  "58"};
  const std::vector<std::string> wwivInfo = {
      "WWIV BBS", "SYSOP SAM", "",    "COM0", "38400 BAUD,N,8,1", "0", "John", "Caller",
      "Town",     "1",         "255", "58"};
  const std::vector<std::string> mysticInfo = {"Mystic", "Sys",    "Op", "COM1", "38400 BAUD,N,8,1",
                                               "0",      "g00r00", "",   "Town", "1",
                                               "255",    "58",     "-1"};
  // IcyBoard's DORINFO: a blank line after line 5, the names twice.
  const std::vector<std::string> icyInfo = {"ICY", "SYS",  "OP",  "COM1",  "57600 BAUD-R,N,8,1",
                                            "",    "0",    "Ann", "Smith", "Sys",
                                            "Op",  "Town", "1",   "10",    "60",
                                            "-1"};
  // Synchronet's 52-line DOOR.SYS: the alias in line 10, GR in line 20.
  std::vector<std::string> synchronetSys(52, "0");
  synchronetSys[0] = "COM0:";
  synchronetSys[1] = "38400";
  synchronetSys[9] = "Dark Rider";
  synchronetSys[19] = "GR";
  // IcyBoard's 51-line DOOR.SYS: line 5 a Y, the name in line 9.
  std::vector<std::string> icySys(51, "0");
  icySys[0] = "COM1:";
  icySys[1] = "57600";
  icySys[4] = "Y";
  icySys[8] = "Ann Smith";
  icySys[9] = "Town";
  icySys[18] = "GR";
  return {
      {"Synchronet DOOR32.SYS, native (LF)", "DOOR32.SYS", synchronet32, "\n", "Dark Rider",
       with(synchronet32, 3, "19200")},
      {"Synchronet DOOR32.SYS, DOS program (CR LF)", "DOOR32.SYS", synchronet32, "\r\n",
       "Dark Rider", with(synchronet32, 3, "19200")},
      {"Synchronet DOOR.SYS, lower-case name", "door.sys", synchronetSys, "\n", "Dark Rider",
       with(synchronetSys, 2, "19200")},
      {"Synchronet DORINFO1.DEF", "DORINFO1.DEF", synchronetInfo, "\n", "DARK RIDER",
       with(synchronetInfo, 5, "19200 BAUD,N,8,1")},
      {"WWIV door32.sys, time left in seconds", "door32.sys", wwiv32, "\n", "Sysop Sam",
       with(wwiv32, 3, "19200")},
      {"WWIV dorinfo1.def", "dorinfo1.def", wwivInfo, "\r\n", "John Caller",
       with(wwivInfo, 5, "19200 BAUD,N,8,1")},
      {"ENiGMA door32.sys (CR LF)", "door32.sys", enigma32, "\r\n", "jcaller",
       with(enigma32, 3, "19200")},
      {"Mystic door32.sys (LF)", "door32.sys", mystic32, "\n", "g00r00",
       with(mystic32, 3, "19200")},
      {"Mystic DORINFO1.DEF (LF)", "DORINFO1.DEF", mysticInfo, "\n", "g00r00",
       with(mysticInfo, 5, "19200 BAUD,N,8,1")},
      {"IcyBoard door32.sys, RIP caller", "door32.sys", icy32, "\r\n", "annie",
       with(with(icy32, 3, "19200"), 10, "1")},
      {"IcyBoard DOOR.SYS, 51 lines", "DOOR.SYS", icySys, "\r\n", "Ann Smith",
       with(icySys, 2, "19200")},
      {"IcyBoard DORINFO1.DEF, 16 lines", "DORINFO1.DEF", icyInfo, "\r\n", "Ann Smith",
       with(icyInfo, 5, "19200 BAUD-R,N,8,1")},
  };
}

TEST(HostDropFiles, EachHostsDropFileInAWholeRun) {
  for (const HostDropFile& host : hostDropFiles()) {
    SCOPED_TRACE(host.name);
    ScratchDir dir;
    installExample(dir, "bbs", "NODE1\\" + host.fileName);
    dir.write("bbs/node1/" + host.fileName, joined(host.lines, host.lineEnd));
    const auto result = runProgram(TAVRELL_EXE, {"*03", "/NR", "/BD"}, dir.path() / "bbs");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dir.read("bbs/node1/" + host.fileName), joined(host.afterNrBd, host.lineEnd));
    EXPECT_EQ(entryOf(dir.read("bbs/data/tavrell.dat"), 3).lastUser, host.caller);
  }
}

#ifndef _WIN32

std::string docHostsMd() {
  return testing::readFileBytes(std::filesystem::path(TAVRELL_SOURCE_DIR) / "doc" / "hosts.md");
}

// One recipe: the command line as doc/hosts.md gives it, the host's own
// substitutions, and how the host starts it.
struct Recipe {
  std::string host;
  std::string shell;              // "/bin/sh", "/bin/bash", or empty for argv without a shell
  std::vector<std::string> line;  // the command line, or each argument
  std::vector<std::pair<std::string, std::string>> hostCodes;  // "@" stands for the scratch folder
  std::string dropFolder;                                      // below the scratch folder
  std::string dropName;
  std::string workingFolder;  // where the host starts it
  bool doorRunsAfter;         // the line starts the door too, here `cat` of the drop file
};

TEST(HostRecipes, EachRecipeRunsAsItsHostRunsIt) {
  const std::vector<Recipe> recipes = {
      {"Synchronet",
       "/bin/sh",
       {"(cd /bbs/tavrell && tavrell '*07' '#%#' >/dev/null 2>>errors.log); exec ./lord %f"},
       {{"%#", "2"}, {"%f", "@/sbbs/node1/DOOR32.SYS"}},
       "sbbs/node1",
       "DOOR32.SYS",
       "sbbs/xtrn/lord",
       true},
      {"Mystic",
       "/bin/sh",
       {"cd /bbs/tavrell && tavrell '*07' '#%3' >/dev/null 2>>errors.log"},
       {{"%3", "2"}},
       "mystic/temp1",
       "door32.sys",
       "mystic",
       false},
      {"WWIV",
       "/bin/bash",
       {"cd /bbs/tavrell && tavrell '*07' '#%N' >/dev/null 2>>errors.log"},
       {{"%N", "2"}},
       "wwiv/e/1/temp",
       "door32.sys",
       "wwiv",
       false},
      {"ENiGMA",
       "",
       {"/usr/bin/env", "-C", "/bbs/tavrell", "tavrell", "*07", "#{node}"},
       {{"{node}", "2"}},
       "enigma-bbs/drop/node1",
       "door32.sys",
       "enigma-bbs",
       false},
  };
  const std::string doc = docHostsMd();
  for (const Recipe& recipe : recipes) {
    SCOPED_TRACE(recipe.host);
    ScratchDir dir;
    const std::string root = dir.path().string();
    const std::string dropPath = root + "/" + recipe.dropFolder + "/" + recipe.dropName;
    // Node 2, so that a "#" the shell took for a comment would show.
    installExample(dir, "bbs/tavrell", dropPath, 2);
    std::filesystem::remove(dir.path() / "bbs/tavrell/trcfg.001");
    std::filesystem::create_directories(dir.path() / recipe.workingFolder);
    const std::vector<std::string> drop = {"2",   "5",  "38400", "Host", "1", "John Caller",
                                           "JQC", "50", "58",    "1",    "1"};
    dir.write(recipe.dropFolder + "/" + recipe.dropName, joined(drop, "\n"));

    std::vector<std::string> line;
    for (const std::string& given : recipe.line) {
      std::string word = given;
      if (recipe.shell.empty()) {
        const std::string inDoc =
            &given == &recipe.line.front() ? "preCmd: " + word : '"' + word + '"';
        EXPECT_NE(doc.find(inDoc), std::string::npos) << inDoc;
      } else {
        EXPECT_NE(doc.find("      " + word + "\n"), std::string::npos) << word;
      }
      for (const auto& [code, value] : recipe.hostCodes) {
        word = replacedAll(word, code, replacedAll(value, "@", root));
      }
      word = replacedAll(word, "/bbs/tavrell", root + "/bbs/tavrell");
      word = word == "tavrell" ? TAVRELL_EXE
                               : replacedAll(word, "tavrell '", TAVRELL_EXE + std::string(" '"));
      word = replacedAll(word, "./lord", "cat");
      line.push_back(word);
    }
    const auto result =
        recipe.shell.empty()
            ? runProgram(line[0], {line.begin() + 1, line.end()}, dir.path() / recipe.workingFolder)
            : runProgram(recipe.shell, {"-c", line[0]}, dir.path() / recipe.workingFolder);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // The caller sees the door, and nothing of Tavrell; ENiGMA shows a
    // preCmd's output to nobody.
    if (!recipe.shell.empty()) {
      EXPECT_EQ(result.out, recipe.doorRunsAfter ? joined(drop, "\n") : "");
    }
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(dir.exists("bbs/tavrell/errors.log") &&
                 !dir.read("bbs/tavrell/errors.log").empty());
    EXPECT_EQ(entryOf(dir.read("bbs/tavrell/data/tavrell.dat"), 7).lastUser, "JQC");
    EXPECT_TRUE(dir.exists("bbs/tavrell/menus/DOORS.MSG"));
  }
}

// IcyBoard runs the door's path itself, with no arguments, in the door's
// folder, where it has written the drop file: the recipe is a script there.
TEST(HostRecipes, IcyBoardsScriptRecordsTheDoorAndGivesTheDoorAnsi) {
  const std::string doc = docHostsMd();
  const std::string start = "      #!/bin/sh\n";
  const std::size_t at = doc.find(start);
  ASSERT_NE(at, std::string::npos);
  std::string script = doc.substr(at, doc.find("\n\n", at) - at + 1);
  script = replacedAll(script, "\n      ", "\n").substr(6);

  ScratchDir dir;
  const std::string root = dir.path().string();
  const std::string doorFolder = root + "/bbs/doors/lord";
  installExample(dir, "bbs/tavrell", doorFolder + "/door32.sys");
  script = replacedAll(script, "/bbs/tavrell", root + "/bbs/tavrell");
  script = replacedAll(script, "tavrell '", TAVRELL_EXE + std::string(" '"));
  script = replacedAll(script, "./lord", "cat");
  dir.write("bbs/doors/lord/tavrell-lord", script);
  std::filesystem::permissions(dir.path() / "bbs/doors/lord/tavrell-lord",
                               std::filesystem::perms::owner_all);
  const std::vector<std::string> drop = {
      "0", "0", "57600", "Icy Board 0.1", "1", "Ann Smith", "annie", "10", "60", "3", "2"};
  dir.write("bbs/doors/lord/door32.sys", joined(drop, "\r\n"));

  const auto result = runProgram(doorFolder + "/tavrell-lord", {}, doorFolder);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, joined(with(drop, 10, "1"), "\r\n"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(entryOf(dir.read("bbs/tavrell/data/tavrell.dat"), 7).lastUser, "annie");
}

#endif

#ifdef _WIN32
// A DOS or Windows host runs a batch file through cmd.exe, which leaves "*"
// and "#" alone.
TEST(HostRecipes, TheBatchFileOfADosOrWindowsHost) {
  const std::string doc =
      testing::readFileBytes(std::filesystem::path(TAVRELL_SOURCE_DIR) / "doc" / "hosts.md");
  const std::string start = "      @echo off\n";
  const std::size_t at = doc.find(start);
  ASSERT_NE(at, std::string::npos);
  std::string batch = doc.substr(at, doc.find("\n\n", at) - at + 1);
  batch = replacedAll(batch.substr(6), "\n      ", "\n");

  ScratchDir dir;
  const std::string root = dir.path().string();  // "Z:\\tmp\\..." under Wine
  const std::string drive = root.substr(0, 2);
  const std::string folder = root.substr(2);
  const std::string drop = root + "\\bbs\\node1\\DOOR.SYS";
  installExample(dir, "bbs/tavrell", drop, 2);
  std::filesystem::remove(dir.path() / "bbs/tavrell/trcfg.001");
  std::filesystem::create_directories(dir.path() / "bbs/doors/lord");
  const std::string dropBytes = dir.read("bbs/tavrell/node1/door.sys");
  dir.write("bbs/node1/DOOR.SYS", dropBytes);
  batch = replacedAll(batch, "C:\n", drive + "\n");
  batch = replacedAll(batch, "\\BBS\\TAVRELL", folder + "\\bbs\\tavrell");
  batch = replacedAll(batch, "\\BBS\\DOORS\\LORD", folder + "\\bbs\\doors\\lord");
  std::string exe = TAVRELL_EXE;
  for (char& c : exe) {
    if (c == '/') c = '\\';
  }
  batch = replacedAll(batch, "tavrell *07", "\"" + exe + "\" *07");
  batch = replacedAll(batch, "lord.exe", "type " + drop);
  dir.write("bbs/doors/lord/LORD.BAT", replacedAll(batch, "\n", "\r\n"));

  const auto result = runProgram("cmd.exe", {"/c", "LORD.BAT", "2"}, dir.path() / "bbs/doors/lord");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  std::string converted = dropBytes;
  converted.replace(converted.find("\r\nRIP\r\n"), 7, "\r\nGR\r\n");
  EXPECT_EQ(result.out, converted);
  EXPECT_EQ(entryOf(dir.read("bbs/tavrell/data/tavrell.dat"), 7).lastUser, "JOHN Q CALLER");
}
#endif

}  // namespace
}  // namespace tavrell
