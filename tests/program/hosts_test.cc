// Whole runs of the built program on the drop files today's hosts write, and
// each recipe of doc/hosts.md run the way its host runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console_texts.h"
#include "expected_menus.h"
#include "fake_platform.h"
#include "host_drop_files.h"
#include "records/door_list.h"
#include "scratch.h"

namespace tavrell {
namespace {

using testing::HostDropFile;
using testing::hostDropFiles;
using testing::joinedLines;
using testing::RunningProgram;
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
  return testing::keptTable(
             loadAndRecord(platform, platform, platform, config, RunOptions{}, DropFile{}))
      .entries.at(static_cast<std::size_t>(door - 1));
}

// Node `node`'s configuration in the example installation at `folder`,
// reading the drop file at `dropPath`.
void writeNodeConfig(const ScratchDir& dir, const std::string& folder, const std::string& dropPath,
                     int node) {
  dir.write(folder + "/trcfg.00" + std::to_string(node),
            "DATA\r\n" + dropPath +
                "\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\nY\r\n"
                "ANSI=MENUS\\DOORS.ANS\r\nSYNCHRONET=MENUS\\DOORS.MSG\r\n");
}

// The example installation copied below `dir` at `folder`, its node `node`
// reading the drop file at `dropPath`.
void installExample(const ScratchDir& dir, const std::string& folder, const std::string& dropPath,
                    int node = 1) {
  std::filesystem::create_directories(dir.path() / folder);
  std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs",
                        dir.path() / folder, std::filesystem::copy_options::recursive);
  writeNodeConfig(dir, folder, dropPath, node);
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
    const std::string shown = "node1/" + c.fileName + " (from NODE1\\" + c.fileName + ")";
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
  EXPECT_NE(result.out.find(testing::consoleLines("\nevery node ready (")), std::string::npos)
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

// The script of doc/hosts.md whose comment begins with `comment`, as a file.
std::string scriptInDoc(const std::string& doc, const std::string& comment) {
  const std::size_t at = doc.find("      #!/bin/sh\n      " + comment);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no script " << comment;
    return "";
  }
  const std::string script = doc.substr(at, doc.find("\n\n", at) - at + 1);
  return replacedAll(script, "\n      ", "\n").substr(6);
}

// How a host starts a recipe's command line.
enum class Start {
  SHELL,      // the line through `shell -c`
  ARGUMENTS,  // the arguments as given, without a shell (ENiGMA's preCmdArgs)
  WORDS,      // the line split at its blanks, without a shell (Synchronet, no shell codes)
  PATH_ALONE  // the door's path with no arguments, in its folder (IcyBoard)
};

// One recipe: door 7's command line as doc/hosts.md gives it, the host's
// codes, and where the host writes its drop files and starts the line.
// "<n>" stands for the node's number and "<door>" for the door's folder name.
struct Recipe {
  std::string host;
  Start start;
  std::string shell;              // for SHELL
  std::vector<std::string> line;  // the command line, or each argument
  std::string nodeCode;           // empty: the host has none
  std::string dropCode;           // the drop file's path; empty: none
  std::string dropFolder;         // below the scratch folder
  std::string dropName;
  std::string workingFolder;  // where the host starts the line
  std::string script;         // the script's path as the doc has it, or empty
  bool doorRunsAfter;         // the line starts the door too, here `cat` of the drop file
  bool notRip;                // the recipe converts RIP (the drop files report RIP)
};

std::string filled(std::string text, int node, const std::string& door) {
  return replacedAll(replacedAll(text, "<n>", std::to_string(node)), "<door>", door);
}

// Door 8's command line or script from door 7's.
std::string forDoor(const std::string& text, int door) {
  return door == 7 ? text : replacedAll(replacedAll(text, "07", "08"), "lord", "bre");
}

// The node's DOOR32.SYS: the caller's alias, the node in line 11.
std::vector<std::string> nodeDropFile(int node, bool rip) {
  return {"2",
          "5",
          "38400",
          "Host",
          "1",
          node == 1 ? "Ann Caller" : "Bob Caller",
          node == 1 ? "ANN" : "BOB",
          "50",
          "58",
          rip ? "3" : "1",
          std::to_string(node)};
}

// Each recipe for two doors (7, LORD, and 8, BRE) on two nodes at once, the
// nodes swapping doors in the second round: each of the four uses records its
// door and its caller; then a run that fails leaves its diagnostic in
// errors.log, and the door starts all the same.
TEST(HostRecipes, EachRecipeServesTwoDoorsOnTwoNodesAtOnce) {
  const std::vector<Recipe> recipes = {
      {"Synchronet",
       Start::SHELL,
       "/bin/sh",
       {"(cd /bbs/tavrell && tavrell '*07' '#%#' >/dev/null 2>>errors.log); exec ./lord %f"},
       "%#",
       "%f",
       "sbbs/node<n>",
       "DOOR32.SYS",
       "sbbs/xtrn/<door>",
       "",
       true,
       false},
      {"Synchronet, short form",
       Start::WORDS,
       "",
       {"tavrell-door 07 %# ./lord %f"},
       "%#",
       "%f",
       "sbbs/node<n>",
       "DOOR32.SYS",
       "sbbs/xtrn/<door>",
       "/usr/local/bin/tavrell-door",
       true,
       false},
      {"Mystic",
       Start::SHELL,
       "/bin/sh",
       {"cd /bbs/tavrell && tavrell '*07' '#%3' >/dev/null 2>>errors.log"},
       "%3",
       "",
       "mystic/temp<n>",
       "door32.sys",
       "mystic",
       "",
       false,
       false},
      {"WWIV",
       Start::SHELL,
       "/bin/bash",
       {"cd /bbs/tavrell && tavrell '*07' '#%N' >/dev/null 2>>errors.log"},
       "%N",
       "",
       "wwiv/e/<n>/temp",
       "door32.sys",
       "wwiv",
       "",
       false,
       false},
      {"ENiGMA",
       Start::ARGUMENTS,
       "",
       {"/bin/sh", "-c", "cd /bbs/tavrell && exec tavrell \"$@\" >/dev/null 2>>errors.log",
        "tavrell", "*07", "#{node}"},
       "{node}",
       "",
       "enigma-bbs/drop/node<n>",
       "door32.sys",
       "enigma-bbs",
       "",
       false,
       false},
      {"IcyBoard",
       Start::PATH_ALONE,
       "",
       {},
       "",
       "",
       "bbs/doors/<door>",
       "door32.sys",
       "bbs/doors/<door>",
       "/bbs/doors/lord/tavrell-lord",
       true,
       true},
  };
  const std::string doc = docHostsMd();
  for (const Recipe& recipe : recipes) {
    SCOPED_TRACE(recipe.host);
    // The recipe as the doc gives it.
    for (const std::string& word : recipe.line) {
      if (recipe.start == Start::ARGUMENTS) {
        const std::string inDoc = &word == &recipe.line.front()
                                      ? "preCmd: " + word
                                      : '"' + replacedAll(word, "\"", "\\\"") + '"';
        EXPECT_NE(doc.find(inDoc), std::string::npos) << inDoc;
      } else {
        EXPECT_NE(doc.find("      " + word + "\n"), std::string::npos) << word;
      }
      // Synchronet's field for the line holds 100 characters.
      if (recipe.host.starts_with("Synchronet")) {
        EXPECT_LE(word.size(), 100U) << word;
      }
    }
    if (!recipe.script.empty()) {
      EXPECT_NE(doc.find("`chmod +x " + recipe.script + "`"), std::string::npos) << recipe.script;
    }

    ScratchDir dir;
    const std::string root = dir.path().string();
    const bool perDoor = recipe.nodeCode.empty();  // one trcfg per door, numbered as the door
    const auto dropPath = [&](int node, const std::string& door) {
      return root + "/" + filled(recipe.dropFolder, node, door) + "/" + recipe.dropName;
    };
    installExample(dir, "bbs/tavrell", perDoor ? dropPath(0, "lord") : dropPath(1, ""),
                   perDoor ? 7 : 1);
    writeNodeConfig(dir, "bbs/tavrell", perDoor ? dropPath(0, "bre") : dropPath(2, ""),
                    perDoor ? 8 : 2);
    if (perDoor) std::filesystem::remove(dir.path() / "bbs/tavrell/trcfg.001");
    // The host has the folders it writes its drop files in before a caller comes.
    for (const std::string& drop : perDoor ? std::vector{dropPath(0, "lord"), dropPath(0, "bre")}
                                           : std::vector{dropPath(1, ""), dropPath(2, "")}) {
      std::filesystem::create_directories(std::filesystem::path(drop).parent_path());
    }
    const auto replacedTavrell = [&](std::string text) {
      text = replacedAll(text, "/bbs/tavrell", root + "/bbs/tavrell");
      for (const char* after : {" '", " \""}) {
        text = replacedAll(text, std::string("tavrell") + after, TAVRELL_EXE + std::string(after));
      }
      text = replacedAll(text, "./lord", "cat");
      return replacedAll(text, "./bre", "cat");
    };
    // The script as the doc gives it (IcyBoard's: a copy for each door),
    // made executable as the doc says.
    const std::vector<int> scriptDoors = recipe.script.empty()               ? std::vector<int>{}
                                         : recipe.start == Start::PATH_ALONE ? std::vector{7, 8}
                                                                             : std::vector{7};
    for (const int door : scriptDoors) {
      const std::string path = root + forDoor(recipe.script, door);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      dir.write(path.substr(root.size() + 1),
                replacedTavrell(forDoor(scriptInDoc(doc, "# " + recipe.script), door)));
      const auto chmod = runProgram("/bin/sh", {"-c", "chmod +x " + path}, dir.path());
      ASSERT_EQ(chmod.exitStatus, 0) << chmod.err;
    }
    for (const std::string door : {"lord", "bre"}) {
      std::filesystem::create_directories(dir.path() / filled(recipe.workingFolder, 0, door));
    }

    // Node `node` starting door `door` as the host starts it.
    const auto start = [&](int node, int door) {
      const std::string folder = door == 7 ? "lord" : "bre";
      const std::filesystem::path working = dir.path() / filled(recipe.workingFolder, 0, folder);
      const auto host = [&](std::string word) {
        word = forDoor(word, door);
        if (!recipe.nodeCode.empty()) {
          word = replacedAll(word, recipe.nodeCode, std::to_string(node));
        }
        if (!recipe.dropCode.empty()) {
          word = replacedAll(word, recipe.dropCode, dropPath(node, folder));
        }
        return replacedTavrell(word);
      };
      std::vector<std::string> words;
      switch (recipe.start) {
        case Start::SHELL:
          return std::make_unique<RunningProgram>(
              recipe.shell, std::vector<std::string>{"-c", host(recipe.line[0])}, working);
        case Start::ARGUMENTS:
          for (const std::string& word : recipe.line) words.push_back(host(word));
          break;
        case Start::WORDS:
          // As Synchronet splits it; the first word is found on the PATH.
          for (std::size_t at = 0, blank = 0; blank != std::string::npos; at = blank + 1) {
            blank = recipe.line[0].find(' ', at);
            words.push_back(host(recipe.line[0].substr(at, blank - at)));
          }
          words[0] = root + recipe.script;
          break;
        case Start::PATH_ALONE:
          words.push_back(root + forDoor(recipe.script, door));
          break;
      }
      return std::make_unique<RunningProgram>(
          words[0], std::vector<std::string>(words.begin() + 1, words.end()), working);
    };

    // Set up, and no caller on any node yet.
    expectEveryNodeReady(dir.path() / "bbs/tavrell", "--check");
    const std::string doorList = dir.read("bbs/tavrell/data/tavrell.dat");
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round + 1));
      // Node 1 starts door 7 and node 2 door 8, then the other way round.
      const int doorOfNode[] = {0, round == 0 ? 7 : 8, round == 0 ? 8 : 7};
      std::vector<std::unique_ptr<RunningProgram>> running;
      for (const int node : {1, 2}) {
        const std::string folder = doorOfNode[node] == 7 ? "lord" : "bre";
        const std::string path = dropPath(node, folder).substr(root.size() + 1);
        dir.write(path, joinedLines(nodeDropFile(node, recipe.notRip), "\n"));
      }
      for (const int node : {1, 2}) running.push_back(start(node, doorOfNode[node]));
      for (const int node : {1, 2}) {
        SCOPED_TRACE("node " + std::to_string(node));
        const auto result = running[static_cast<std::size_t>(node - 1)]->finish();
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.err, "");
        // The caller sees the door, and nothing of Tavrell.
        std::vector<std::string> drop = nodeDropFile(node, recipe.notRip);
        if (recipe.notRip) drop = withLine(drop, 10, "1");
        EXPECT_EQ(result.out, recipe.doorRunsAfter ? joinedLines(drop, "\n") : "");
      }
      const std::string list = dir.read("bbs/tavrell/data/tavrell.dat");
      for (const int node : {1, 2}) {
        const DoorEntry entry = entryOf(list, doorOfNode[node]);
        EXPECT_EQ(entry.lastUser, node == 1 ? "ANN" : "BOB") << "door " << doorOfNode[node];
        EXPECT_EQ(entry.useCount, entryOf(doorList, doorOfNode[node]).useCount + round + 1);
      }
    }
    const auto errorsLog = [&] {
      return dir.exists("bbs/tavrell/errors.log") ? dir.read("bbs/tavrell/errors.log")
                                                  : std::string("no errors.log");
    };
    EXPECT_EQ(errorsLog(), "");  // the shell makes it empty
    EXPECT_TRUE(dir.exists("bbs/tavrell/menus/DOORS.MSG"));
    expectEveryNodeReady(dir.path() / "bbs/tavrell", "--check");

    // A DOOR.SYS where the host was to write a DOOR32.SYS: Tavrell refuses
    // it, the sysop finds why in errors.log, and the door starts all the same.
    const std::string list = dir.read("bbs/tavrell/data/tavrell.dat");
    const std::string doorSys = "COM1:\n38400\n";
    dir.write(dropPath(1, "lord").substr(root.size() + 1), doorSys);
    const auto failed = start(1, 7)->finish();
    EXPECT_EQ(failed.err, "");
    EXPECT_EQ(failed.out, recipe.doorRunsAfter ? doorSys : "");
    EXPECT_EQ(failed.exitStatus, recipe.doorRunsAfter ? 0 : 1);
    const std::string log = errorsLog();
    EXPECT_EQ(
        log.find("tavrell: " + dropPath(1, "lord") + ", the drop file on line 2 of trcfg.00" +
                 (perDoor ? "7" : "1") + ", is by its name a DOOR32.SYS but holds a DOOR.SYS"),
        0U)
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_EQ(dir.read("bbs/tavrell/data/tavrell.dat"), list);
  }
}

#endif

#ifdef _WIN32
// A DOS or Windows host runs a batch file per door through cmd.exe, which
// leaves "*" and "#" alone: two doors on two nodes at once, each node's
// caller recorded for its door, and a failing run's diagnostic in the node's
// ERRORS1.LOG.
TEST(HostRecipes, TheBatchFilesOfADosOrWindowsHostServeTwoDoorsOnTwoNodes) {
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
  const auto dropPath = [&](int node) {
    return root + "\\bbs\\node" + std::to_string(node) + "\\DOOR.SYS";
  };
  installExample(dir, "bbs/tavrell", dropPath(1), 1);
  writeNodeConfig(dir, "bbs/tavrell", dropPath(2), 2);
  // The host has the folders it writes its drop files in before a caller comes.
  for (const char* node : {"bbs/node1", "bbs/node2"}) {
    std::filesystem::create_directories(dir.path() / node);
  }
  const std::string example = dir.read("bbs/tavrell/node1/door.sys");
  std::string exe = TAVRELL_EXE;
  for (char& c : exe) {
    if (c == '/') c = '\\';
  }
  batch = replacedAll(batch, "C:\n", drive + "\n");
  batch = replacedAll(batch, "\\BBS\\TAVRELL", folder + "\\bbs\\tavrell");
  batch = replacedAll(batch, "tavrell *07", "\"" + exe + "\" *07");
  // The door shows the drop file it was given: the node's, %1.
  batch = replacedAll(batch, "lord.exe", "type " + folder + "\\bbs\\node%1\\DOOR.SYS");
  for (const std::string door : {"LORD", "BRE"}) {
    std::string doorBatch =
        replacedAll(batch, "\\BBS\\DOORS\\LORD", folder + "\\bbs\\doors\\" + door);
    if (door == "BRE") doorBatch = replacedAll(doorBatch, "*07", "*08");
    std::filesystem::create_directories(dir.path() / "bbs/doors" / door);
    dir.write("bbs/doors/" + door + "/" + door + ".BAT", replacedAll(doorBatch, "\n", "\r\n"));
  }
  const auto dropFor = [&](int node) {
    return replacedAll(example, "JOHN Q CALLER", node == 1 ? "ANN CALLER" : "BOB CALLER");
  };
  const auto startDoor = [&](int node, int door) {
    const std::string name = door == 7 ? "LORD" : "BRE";
    return std::make_unique<RunningProgram>(
        "cmd.exe", std::vector<std::string>{"/c", name + ".BAT", std::to_string(node)},
        dir.path() / "bbs/doors" / name);
  };

  expectEveryNodeReady(dir.path() / "bbs/tavrell", "/CHECK");
  const std::string doorList = dir.read("bbs/tavrell/data/tavrell.dat");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    const int doorOfNode[] = {0, round == 0 ? 7 : 8, round == 0 ? 8 : 7};
    for (const int node : {1, 2}) {
      dir.write("bbs/node" + std::to_string(node) + "/DOOR.SYS", dropFor(node));
    }
    std::vector<std::unique_ptr<RunningProgram>> running;
    for (const int node : {1, 2}) running.push_back(startDoor(node, doorOfNode[node]));
    for (const int node : {1, 2}) {
      SCOPED_TRACE("node " + std::to_string(node));
      const auto result = running[static_cast<std::size_t>(node - 1)]->finish();
      EXPECT_EQ(result.exitStatus, 0) << result.err;
      EXPECT_EQ(result.err, "");
      std::string converted = dropFor(node);
      converted.replace(converted.find("\r\nRIP\r\n"), 7, "\r\nGR\r\n");
      EXPECT_EQ(result.out, converted);
    }
    const std::string list = dir.read("bbs/tavrell/data/tavrell.dat");
    for (const int node : {1, 2}) {
      const DoorEntry entry = entryOf(list, doorOfNode[node]);
      EXPECT_EQ(entry.lastUser, node == 1 ? "ANN CALLER" : "BOB CALLER");
      EXPECT_EQ(entry.useCount, entryOf(doorList, doorOfNode[node]).useCount + round + 1);
    }
  }
  EXPECT_EQ(dir.read("bbs/tavrell/ERRORS1.LOG"), "");
  EXPECT_EQ(dir.read("bbs/tavrell/ERRORS2.LOG"), "");
  expectEveryNodeReady(dir.path() / "bbs/tavrell", "/CHECK");

  // A DOOR32.SYS where the host was to write a DOOR.SYS: refused, and why is
  // in node 1's ERRORS1.LOG; the door starts all the same.
  const std::string list = dir.read("bbs/tavrell/data/tavrell.dat");
  const std::string door32 = "2\r\n5\r\n38400\r\nHost\r\n1\r\nAnn\r\nANN\r\n50\r\n58\r\n1\r\n1\r\n";
  dir.write("bbs/node1/DOOR.SYS", door32);
  const auto failed = startDoor(1, 7)->finish();
  EXPECT_EQ(failed.exitStatus, 0) << failed.err;
  EXPECT_EQ(failed.out, door32);
  const std::string log = dir.read("bbs/tavrell/ERRORS1.LOG");
  EXPECT_EQ(log.find("tavrell: " + dropPath(1) +
                     ", the drop file on line 2 of trcfg.001, is by "
                     "its name a DOOR.SYS but holds a DOOR32.SYS"),
            0U)
      << log;
  EXPECT_EQ(dir.read("bbs/tavrell/data/tavrell.dat"), list);
}
#endif

}  // namespace
}  // namespace tavrell
