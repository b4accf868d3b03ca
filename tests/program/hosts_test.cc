// Whole runs of the built program on the drop files today's hosts write, and
// each recipe of doc/hosts.md run the way its host runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console_texts.h"
#include "fake_platform.h"
#include "host_drop_files.h"
#include "records/door_list.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::HostDropFile;
using testing::hostDropFiles;
using testing::joinedLines;
using testing::runProgram;
using testing::ScratchDir;
using testing::withLine;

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
  return loadAndRecord(platform, config, RunOptions{}, DropFile{})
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

TEST(HostDropFiles, EachHostsDropFileInAWholeRun) {
  for (const HostDropFile& host : hostDropFiles()) {
    SCOPED_TRACE(host.name);
    ScratchDir dir;
    installExample(dir, "bbs", "NODE1\\" + host.fileName);
    dir.write("bbs/node1/" + host.fileName, joinedLines(host.lines, host.lineEnd));
    const auto result = runProgram(TAVRELL_EXE, {"*03", "/NR", "/BD"}, dir.path() / "bbs");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dir.read("bbs/node1/" + host.fileName), joinedLines(host.afterNrBd, host.lineEnd));
    EXPECT_EQ(entryOf(dir.read("bbs/data/tavrell.dat"), 3).lastUser, host.caller);
  }
}

// A host set to the other kind of drop file than trcfg's line 2 names: the
// run ends after reading it, records nothing, replaces no menu and leaves the
// drop file as it was, and says what to change.
TEST(HostDropFiles, AFileOfTheOtherKindEndsTheRunAndChangesNothing) {
  struct Case {
    std::string name;
    std::string fileName;  // as trcfg.001 names it
    std::string bytes;
    std::string diagnostic;  // after the file's names and origin
  };
  const auto fixture = [](const std::string& name) {
    for (const HostDropFile& host : hostDropFiles()) {
      if (host.name == name) return joinedLines(host.lines, host.lineEnd);
    }
    ADD_FAILURE() << name;
    return std::string();
  };
  const Case cases[] = {
      {"DOOR32.SYS named door.sys", "door.sys", fixture("ENiGMA door32.sys (CR LF)"),
       "is by its name a DOOR.SYS but holds a DOOR32.SYS (its line 1 is \"2\" and it has 11 "
       "lines): set the host's drop-file type to DOOR.SYS, or give the path of the host's "
       "DOOR32.SYS on line 2 of trcfg.001"},
      {"DOOR.SYS named DOOR32.SYS", "DOOR32.SYS",
       fixture("DOS host's DOOR.SYS, original layout, line 5 N"),
       "is by its name a DOOR32.SYS but holds a DOOR.SYS (its line 1 begins with \"COM\"): set "
       "the host's drop-file type to DOOR32.SYS, or give the path of the host's DOOR.SYS on line "
       "2 of trcfg.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    installExample(dir, "bbs", "NODE1\\" + c.fileName);
    std::filesystem::remove(dir.path() / "bbs/node1/door.sys");
    dir.write("bbs/node1/" + c.fileName, c.bytes);
    const std::string doorList = dir.read("bbs/data/tavrell.dat");
    const std::vector<std::string> files = dir.listing();
    const auto result = runProgram(TAVRELL_EXE, {"*03", "/NR", "/BD"}, dir.path() / "bbs");
    const auto lines = static_cast<std::size_t>(std::count(c.bytes.begin(), c.bytes.end(), '\n'));
    EXPECT_EQ(result.out,
              testing::consoleLines(testing::BANNER + ".." + std::string(lines, '.') + " error\n"));
#ifdef _WIN32
    const std::string shown = "NODE1\\" + c.fileName;
#else
    const std::string shown = "NODE1\\" + c.fileName + " (node1/" + c.fileName + ")";
#endif
    EXPECT_EQ(result.err, testing::consoleLines("tavrell: " + shown +
                                                ", the drop file on line 2 of trcfg.001, " +
                                                c.diagnostic + "\n"));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(dir.read("bbs/node1/" + c.fileName), c.bytes);
    EXPECT_EQ(dir.read("bbs/data/tavrell.dat"), doorList);
    EXPECT_EQ(dir.listing(), files);
  }
}

// The sysop's check in the Tavrell folder: every node ready, nothing to say
// on standard error.
void expectEveryNodeReady(const std::filesystem::path& folder, const std::string& check) {
  const auto result = runProgram(TAVRELL_EXE, {check}, folder);
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out.ends_with(testing::consoleLines("\nevery node ready (1 node)\n")))
      << result.out;
}

// Each recipe ends with the sysop's check.
TEST(HostRecipes, EachRecipeEndsWithTheCheck) {
  const std::string doc =
      testing::readFileBytes(std::filesystem::path(TAVRELL_SOURCE_DIR) / "doc" / "hosts.md");
  const std::pair<std::string, std::string> hosts[] = {
      {"Synchronet", "tavrell --check"}, {"Mystic", "tavrell --check"},
      {"WWIV", "tavrell --check"},       {"ENiGMA½", "tavrell --check"},
      {"IcyBoard", "tavrell --check"},   {"DOS or Windows hosts", "tavrell /CHECK"}};
  for (const auto& [host, check] : hosts) {
    SCOPED_TRACE(host);
    const std::size_t start = doc.find("\n## " + host + "\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = std::min(doc.find("\n## ", start + 1), doc.size());
    std::string section = doc.substr(start, end - start);
    section.erase(section.find_last_not_of('\n') + 1);
    EXPECT_TRUE(section.ends_with(" " + check)) << section;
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
    // Set up, with no caller on the node yet.
    expectEveryNodeReady(dir.path() / "bbs/tavrell", "--check");
    const std::vector<std::string> drop = {"2",   "5",  "38400", "Host", "1", "John Caller",
                                           "JQC", "50", "58",    "1",    "1"};
    dir.write(recipe.dropFolder + "/" + recipe.dropName, joinedLines(drop, "\n"));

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
      EXPECT_EQ(result.out, recipe.doorRunsAfter ? joinedLines(drop, "\n") : "");
    }
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(dir.exists("bbs/tavrell/errors.log") &&
                 !dir.read("bbs/tavrell/errors.log").empty());
    EXPECT_EQ(entryOf(dir.read("bbs/tavrell/data/tavrell.dat"), 7).lastUser, "JQC");
    EXPECT_TRUE(dir.exists("bbs/tavrell/menus/DOORS.MSG"));
    expectEveryNodeReady(dir.path() / "bbs/tavrell", "--check");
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
  dir.write("bbs/doors/lord/door32.sys", joinedLines(drop, "\r\n"));

  const auto result = runProgram(doorFolder + "/tavrell-lord", {}, doorFolder);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, joinedLines(withLine(drop, 10, "1"), "\r\n"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(entryOf(dir.read("bbs/tavrell/data/tavrell.dat"), 7).lastUser, "annie");
  expectEveryNodeReady(dir.path() / "bbs/tavrell", "--check");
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
  expectEveryNodeReady(dir.path() / "bbs/tavrell", "/CHECK");
  std::string converted = dropBytes;
  converted.replace(converted.find("\r\nRIP\r\n"), 7, "\r\nGR\r\n");
  EXPECT_EQ(result.out, converted);
  EXPECT_EQ(entryOf(dir.read("bbs/tavrell/data/tavrell.dat"), 7).lastUser, "JOHN Q CALLER");
}
#endif

}  // namespace
}  // namespace tavrell
