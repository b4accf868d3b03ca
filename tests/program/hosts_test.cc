// Whole runs of the built program on the drop files today's hosts write, and
// each recipe of doc/hosts.md run the way its host runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#endif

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
  return testing::keptTable(readDoorList(platform, config))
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

// The section of doc/hosts.md under the heading `host`.
std::string sectionOf(const std::string& doc, const std::string& host) {
  const std::size_t start = doc.find("\n## " + host + "\n");
  if (start == std::string::npos) {
    ADD_FAILURE() << "no section " << host;
    return "";
  }
  return doc.substr(start, std::min(doc.find("\n## ", start + 1), doc.size()) - start);
}

// The commands of each box marked `sh` in `section`, in order, each line
// without the box's indentation.
std::vector<std::string> shellBoxes(const std::string& section) {
  std::vector<std::string> boxes;
  std::size_t at = 0;
  while ((at = section.find("```sh\n", at)) != std::string::npos) {
    const std::size_t lineStart = section.rfind('\n', at) + 1;
    const std::string indent = section.substr(lineStart, at - lineStart);
    const std::string end = "\n" + indent + "```\n";
    const std::size_t close = section.find(end, at);
    if (close == std::string::npos) {
      ADD_FAILURE() << "a box without its end";
      break;
    }
    std::string box;
    const std::size_t first = at + 6;
    for (std::size_t line = first; line <= close; line = section.find('\n', line) + 1) {
      std::string text = section.substr(line, section.find('\n', line) - line);
      if (text.starts_with(indent)) text.erase(0, indent.size());
      box += text + "\n";
    }
    boxes.push_back(box);
    at = close + end.size();
  }
  return boxes;
}

// Each recipe ends with the sysop's check as the host's user: on Linux the
// recipe's last box, after everything the recipe sets up.
TEST(HostRecipes, EachRecipeEndsWithTheCheck) {
  const std::string doc =
      testing::readFileBytes(std::filesystem::path(TAVRELL_SOURCE_DIR) / "doc" / "hosts.md");
  for (const char* host :
       {"Linux, any host", "Synchronet", "Mystic", "WWIV", "ENiGMA½", "IcyBoard"}) {
    SCOPED_TRACE(host);
    std::string section = sectionOf(doc, host);
    const std::vector<std::string> boxes = shellBoxes(section);
    section.erase(section.find_last_not_of('\n') + 1);
    EXPECT_TRUE(section.ends_with("```")) << section;
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().ends_with(" tavrell --check --user bbs\n")) << boxes.back();
  }
  std::string section = sectionOf(doc, "DOS or Windows hosts");
  section.erase(section.find_last_not_of('\n') + 1);
  EXPECT_TRUE(section.ends_with(" tavrell /CHECK")) << section;
}

#ifndef _WIN32

std::string docHostsMd() {
  return testing::readFileBytes(std::filesystem::path(TAVRELL_SOURCE_DIR) / "doc" / "hosts.md");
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
  std::string section;  // its heading in doc/hosts.md
  Start start;
  std::string shell;              // for SHELL
  std::vector<std::string> line;  // the command line, or each argument
  std::string nodeCode;           // empty: the host has none
  std::string dropCode;           // the drop file's path; empty: none
  std::string dropFolder;         // below the machine's root
  std::string dropName;
  std::string workingFolder;         // where the host starts the line
  std::string script;                // the script the host starts, or empty
  std::vector<std::string> written;  // the menus where the host shows them
  bool doorRunsAfter;                // the line starts the door too, here `cat` of the drop file
  bool notRip;                       // the recipe converts RIP (the drop files report RIP)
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

// The user a host runs doors as, standing for the recipes' `bbs`: nobody
// where the tests run as root, so that whatever the setup leaves to root
// fails the host's runs; otherwise the tests' own user.
struct HostUser {
  std::string name;
  std::string group;
  uid_t uid = 0;
  gid_t gid = 0;
  bool other = false;  // another user than the tests' own
};

HostUser hostUser() {
  HostUser user;
  const struct passwd* account = nullptr;
  if (::geteuid() == 0) account = ::getpwnam("nobody");
  user.other = account != nullptr;
  if (account == nullptr) account = ::getpwuid(::geteuid());
  user.name = account->pw_name;
  user.uid = account->pw_uid;
  user.gid = account->pw_gid;
  const struct group* primary = ::getgrgid(account->pw_gid);
  user.group = primary != nullptr ? primary->gr_name : std::to_string(account->pw_gid);
  return user;
}

// A machine in a scratch folder standing for `/`: the recipes' absolute paths
// lead into it, `bbs` is the host's user, and `tavrell` is installed where the
// package puts it, on the PATH of every command.
class Machine {
 public:
  explicit Machine(const HostUser& user) : user_(user), root_(dir_.path().string()) {
    ::chmod(root_.c_str(), 0755);
    std::filesystem::create_directories(dir_.path() / "usr/bin");
    std::filesystem::create_directories(dir_.path() / "usr/local/bin");
    std::filesystem::copy_file(TAVRELL_EXE, dir_.path() / "usr/bin/tavrell");
    const char* path = std::getenv("PATH");
    oldPath_ = path != nullptr ? path : "/usr/bin:/bin";
    ::setenv("PATH", (root_ + "/usr/bin:" + root_ + "/usr/local/bin:" + oldPath_).c_str(), 1);
  }
  ~Machine() { ::setenv("PATH", oldPath_.c_str(), 1); }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const ScratchDir& dir() const { return dir_; }
  const std::string& root() const { return root_; }

  // `text` of doc/hosts.md as it reads on this machine; the doors are `cat`.
  std::string here(const std::string& text) const {
    std::string result;
    const char* const prefixes[] = {"/bbs/",  "/sbbs/",       "/mystic/",
                                    "/wwiv/", "/enigma-bbs/", "/usr/local/bin/"};
    for (std::size_t at = 0; at < text.size(); ++at) {
      const bool wordStart = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                                          text[at - 1] == '.' || text[at - 1] == '_');
      if (wordStart && text[at] == '/' &&
          std::any_of(std::begin(prefixes), std::end(prefixes), [&](const char* prefix) {
            return text.compare(at, std::strlen(prefix), prefix) == 0;
          })) {
        result += root_;
      }
      result += text[at];
    }
    for (const std::string end : {" ", "\n"}) {
      for (const std::string option : {"-o ", "-u ", "--user "}) {
        result = replacedAll(result, option + "bbs" + end, option + user_.name + end);
      }
      result = replacedAll(result, "-g bbs" + end, "-g " + user_.group + end);
      result = replacedAll(result, " bbs:bbs" + end, " " + user_.name + ":" + user_.group + end);
    }
    if (!user_.other) result = replacedAll(result, "runuser -u " + user_.name + " -- ", "");
    result = replacedAll(result, "./lord", "cat");
    return replacedAll(result, "./bre", "cat");
  }

  // A folder of the host's own, below the root, that its user owns.
  void hostFolder(const std::string& folder) const {
    std::filesystem::path path = dir_.path();
    for (const auto& name : std::filesystem::path(folder)) {
      path /= name;
      std::filesystem::create_directories(path);
      ::chown(path.c_str(), user_.uid, user_.gid);
    }
  }

  // A file the host writes, as its user.
  void hostFile(const std::string& path, const std::string& bytes) const {
    dir_.write(path, bytes);
    ::chown((dir_.path() / path).c_str(), user_.uid, user_.gid);
  }

  // `program` started as the host's user.
  std::unique_ptr<RunningProgram> asHost(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const std::filesystem::path& folder) const {
    if (!user_.other) return std::make_unique<RunningProgram>(program, arguments, folder);
    std::vector<std::string> words = {"--reuid=" + std::to_string(user_.uid),
                                      "--regid=" + std::to_string(user_.gid), "--init-groups",
                                      program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return std::make_unique<RunningProgram>("/usr/bin/setpriv", words, folder);
  }

  // Commands pasted into a root shell (or the tests' own user's): bash, as Debian gives root.
  testing::ProcessResult pasted(const std::string& commands, bool stopOnFailure = true) const {
    return runProgram("/bin/bash", {stopOnFailure ? "-ec" : "-c", here(commands)}, dir_.path());
  }

 private:
  ScratchDir dir_;
  HostUser user_;
  std::string root_;
  std::string oldPath_;
};

std::string localDate(std::time_t when) {
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&when));
  return text;
}

// Each recipe followed from an empty machine as its commands say, then its
// host serving two doors (7, LORD, and 8, BRE) on two nodes at once, the
// nodes swapping doors in the second round: each of the four uses records
// its door and its caller; then a run that fails leaves its diagnostic in
// the log with its date, and the door starts all the same.
TEST(HostRecipes, EachRecipeFromAnEmptyMachineServesTwoDoorsOnTwoNodesAtOnce) {
  const std::vector<Recipe> recipes = {
      {"Linux, any host",
       "Linux, any host",
       Start::SHELL,
       "/bin/sh",
       {"cd /bbs/tavrell && tavrell '*07' '#NODE' >/dev/null 2>&1"},
       "NODE",
       "",
       "bbs/node<n>",
       "door32.sys",
       "bbs/doors/<door>",
       "",
       {"bbs/tavrell/menus/doors.rip", "bbs/tavrell/menus/doors.txt",
        "bbs/tavrell/menus/doors.ans"},
       false,
       false},
      {"Synchronet",
       "Synchronet",
       Start::SHELL,
       "/bin/sh",
       {"(cd /bbs/tavrell && tavrell '*07' '#%#' >/dev/null 2>&1); exec ./lord %f"},
       "%#",
       "%f",
       "sbbs/node<n>",
       "DOOR32.SYS",
       "sbbs/xtrn/<door>",
       "",
       {"sbbs/mods/text/menu/xtrn1.rip", "sbbs/mods/text/menu/xtrn1.msg"},
       true,
       false},
      {"Synchronet, short form",
       "Synchronet",
       Start::WORDS,
       "",
       {"tavrell-door 07 %# ./lord %f"},
       "%#",
       "%f",
       "sbbs/node<n>",
       "DOOR32.SYS",
       "sbbs/xtrn/<door>",
       "/usr/local/bin/tavrell-door",
       {"sbbs/mods/text/menu/xtrn1.rip", "sbbs/mods/text/menu/xtrn1.msg"},
       true,
       false},
      {"Mystic",
       "Mystic",
       Start::SHELL,
       "/bin/sh",
       {"cd /bbs/tavrell && tavrell '*07' '#%3' >/dev/null 2>&1"},
       "%3",
       "",
       "mystic/temp<n>",
       "door32.sys",
       "mystic",
       "",
       {"mystic/text/doors.ans", "mystic/text/doors.asc"},
       false,
       false},
      {"WWIV",
       "WWIV",
       Start::SHELL,
       "/bin/bash",
       {"(cd /bbs/tavrell && tavrell '*07' '#%N' >/dev/null 2>&1); exec ./lord %E"},
       "%N",
       "%E",
       "wwiv/e/<n>/temp",
       "door32.sys",
       "wwiv",
       "",
       {"wwiv/gfiles/doors.msg"},
       true,
       false},
      {"ENiGMA",
       "ENiGMA½",
       Start::ARGUMENTS,
       "",
       {"/bin/sh", "-c", "cd /bbs/tavrell && exec tavrell \"$@\" >/dev/null 2>&1", "tavrell", "*07",
        "#{node}"},
       "{node}",
       "",
       "enigma-bbs/drop/node<n>",
       "door32.sys",
       "enigma-bbs",
       "",
       {"enigma-bbs/art/general/doors.ans"},
       false,
       false},
      {"IcyBoard",
       "IcyBoard",
       Start::PATH_ALONE,
       "",
       {},
       "",
       "",
       "bbs/doors/<door>",
       "door32.sys",
       "bbs/doors/<door>",
       "/bbs/doors/lord/tavrell-lord",
       {"bbs/icy/conferences/main/doorr.rip", "bbs/icy/conferences/main/door.pcb"},
       true,
       true},
  };
  const std::string doc = docHostsMd();
  const HostUser user = hostUser();
  // Steps 1 to 3 of the Linux recipe, which every host's recipe begins with:
  // the boxes before the one that writes the trcfg files. The install is the
  // test's own (the build's tavrell where the package puts it).
  std::vector<std::string> firstSteps;
  for (const std::string& box : shellBoxes(sectionOf(doc, "Linux, any host"))) {
    if (box.find("trcfg.") != std::string::npos) break;
    if (!box.starts_with("apt-get install ")) firstSteps.push_back(box);
  }
  ASSERT_EQ(firstSteps.size(), 2U);
  for (const Recipe& recipe : recipes) {
    SCOPED_TRACE(recipe.host);
    const std::string section = sectionOf(doc, recipe.section);
    // The line as the doc gives it.
    for (const std::string& word : recipe.line) {
      if (recipe.start == Start::ARGUMENTS) {
        const std::string inDoc = &word == &recipe.line.front()
                                      ? "preCmd: " + word
                                      : '"' + replacedAll(word, "\"", "\\\"") + '"';
        EXPECT_NE(section.find(inDoc), std::string::npos) << inDoc;
      } else {
        EXPECT_NE(section.find("    " + word + "\n"), std::string::npos) << word;
      }
      // Synchronet's field for the line holds 100 characters.
      if (recipe.host.starts_with("Synchronet")) {
        EXPECT_LE(word.size(), 100U) << word;
      }
      if (recipe.host == "Synchronet") {
        EXPECT_NE(section.find("line above has " + std::to_string(word.size()) + " with"),
                  std::string::npos);
      }
    }

    Machine machine(user);
    const std::string& root = machine.root();
    const bool perDoor = recipe.nodeCode.empty();  // one trcfg per door, numbered as the door
    const auto dropPath = [&](int node, const std::string& door) {
      return filled(recipe.dropFolder, node, door) + "/" + recipe.dropName;
    };
    // The host's own folders, before Tavrell comes: where it writes the drop
    // files, where it starts the doors and where it shows its menus.
    for (const int node : {1, 2}) {
      machine.hostFolder(filled(recipe.dropFolder, node, node == 1 ? "lord" : "bre"));
    }
    for (const std::string door : {"lord", "bre"}) {
      machine.hostFolder(filled(recipe.workingFolder, 0, door));
    }
    for (const std::string& menu : recipe.written) {
      machine.hostFolder(std::filesystem::path(menu).parent_path().string());
    }

    // The recipe's commands as root, in their order; its last box makes the
    // first menus and checks.
    std::vector<std::string> boxes;
    if (recipe.section == "Linux, any host") {
      for (const std::string& box : shellBoxes(section)) {
        if (!box.starts_with("apt-get install ")) boxes.push_back(box);
      }
    } else {
      EXPECT_NE(section.find("\n- First steps 1 to 3 of the Linux recipe above.\n"),
                std::string::npos);
      boxes = firstSteps;
      for (const std::string& box : shellBoxes(section)) boxes.push_back(box);
    }
    ASSERT_GE(boxes.size(), 4U);
    const std::string check = boxes.back();
    boxes.pop_back();
    std::string setup;
    for (const std::string& box : boxes) setup += box;
    const auto setUp = machine.pasted(setup);
    ASSERT_EQ(setUp.exitStatus, 0) << setUp.err << "\n" << machine.here(setup);
    EXPECT_EQ(setUp.err, "");
    const auto expectReady = [&] {
      const auto result = machine.pasted(check);
      EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
      EXPECT_EQ(result.err, "");
      EXPECT_TRUE(
          result.out.starts_with("checked as user " + user.name + ", group " + user.group + "\n"))
          << result.out;
      EXPECT_TRUE(result.out.ends_with("\nevery node ready (2 nodes)\n")) << result.out;
    };
    // Set up, and no caller on any node yet.
    expectReady();
    // What the host's runs write, the host's user owns from the start, as
    // the check shows the sysop; the node configurations may stay root's.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(machine.dir().path() / "bbs/tavrell")) {
      if (entry.path().filename().string().starts_with("trcfg.")) continue;
      struct stat status {};
      ASSERT_EQ(::lstat(entry.path().c_str(), &status), 0);
      EXPECT_EQ(status.st_uid, user.uid) << entry.path();
    }

    // Node `node` starting door `door` as the host starts it, as its user.
    const auto start = [&](int node, int door) {
      const std::string folder = door == 7 ? "lord" : "bre";
      const std::filesystem::path working =
          machine.dir().path() / filled(recipe.workingFolder, 0, folder);
      const auto host = [&](std::string word) {
        word = forDoor(word, door);
        if (!recipe.nodeCode.empty()) {
          word = replacedAll(word, recipe.nodeCode, std::to_string(node));
        }
        if (!recipe.dropCode.empty()) {
          word = replacedAll(word, recipe.dropCode, "/" + dropPath(node, folder));
        }
        return machine.here(word);
      };
      std::vector<std::string> words;
      switch (recipe.start) {
        case Start::SHELL:
          return machine.asHost(recipe.shell, {"-c", host(recipe.line[0])}, working);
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
      return machine.asHost(words[0], std::vector<std::string>(words.begin() + 1, words.end()),
                            working);
    };

    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round + 1));
      // Node 1 starts door 7 and node 2 door 8, then the other way round.
      const int doorOfNode[] = {0, round == 0 ? 7 : 8, round == 0 ? 8 : 7};
      std::vector<std::unique_ptr<RunningProgram>> running;
      for (const int node : {1, 2}) {
        const std::string folder = doorOfNode[node] == 7 ? "lord" : "bre";
        machine.hostFile(dropPath(node, folder),
                         joinedLines(nodeDropFile(node, recipe.notRip), "\n"));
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
      const std::string list = machine.dir().read("bbs/tavrell/data/tavrell.dat");
      for (const int node : {1, 2}) {
        const DoorEntry entry = entryOf(list, doorOfNode[node]);
        EXPECT_EQ(entry.lastUser, node == 1 ? "ANN" : "BOB") << "door " << doorOfNode[node];
        EXPECT_EQ(entry.useCount, round + 1);
      }
    }
    EXPECT_EQ(machine.dir().read("bbs/tavrell/tavrell.log"), "");
    for (const std::string& menu : recipe.written) {
      EXPECT_TRUE(machine.dir().exists(menu)) << menu;
    }
    expectReady();

    // A DOOR.SYS where the host was to write a DOOR32.SYS: Tavrell refuses
    // it, the sysop finds why in the log, dated, and the door starts all the
    // same.
    const std::string list = machine.dir().read("bbs/tavrell/data/tavrell.dat");
    const std::string doorSys = "COM1:\n38400\n";
    machine.hostFile(dropPath(1, "lord"), doorSys);
    const std::time_t before = std::time(nullptr);
    const auto failed = start(1, 7)->finish();
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(failed.err, "");
    EXPECT_EQ(failed.out, recipe.doorRunsAfter ? doorSys : "");
    EXPECT_EQ(failed.exitStatus, recipe.doorRunsAfter ? 0 : 1);
    const std::string log = machine.dir().read("bbs/tavrell/tavrell.log");
    const std::string node = perDoor ? "7" : "1";
    EXPECT_TRUE(log.starts_with(localDate(before)) || log.starts_with(localDate(after))) << log;
    EXPECT_EQ(log.find(" node " + node + " *07 failed: " + root + "/" + dropPath(1, "lord") +
                       ", the drop file on line 2 of trcfg.00" + (perDoor ? "7" : "1") +
                       ", is by its name a DOOR32.SYS but holds a DOOR.SYS"),
              19U)
        << log;
    EXPECT_TRUE(log.ends_with("\r\n")) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_EQ(machine.dir().read("bbs/tavrell/data/tavrell.dat"), list);

    // The first steps pasted again keep the door list with its counts, and
    // the log.
    std::string again;
    for (const std::string& box : firstSteps) again += box;
    machine.pasted(again, false);
    EXPECT_EQ(machine.dir().read("bbs/tavrell/data/tavrell.dat"), list);
    EXPECT_EQ(machine.dir().read("bbs/tavrell/tavrell.log"), log);
  }
}

#endif

#ifdef _WIN32
// The sysop's check in the Tavrell folder: every node ready, nothing to say
// on standard error.
void expectEveryNodeReady(const std::filesystem::path& folder, const std::string& check) {
  const auto result = runProgram(TAVRELL_EXE, {check}, folder);
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find(testing::consoleLines("\nevery node ready (")), std::string::npos)
      << result.out;
}

// A DOS or Windows host runs a batch file per door through cmd.exe, which
// leaves "*" and "#" alone: two doors on two nodes at once, each node's
// caller recorded for its door, and a failing run's diagnostic in the log.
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
  // Each node's TRCFG.NNN as the doc gives node 1's.
  const std::string configStart = "      C:\\BBS\\TAVRELL\\DATA\n";
  const std::size_t configAt = doc.find(configStart);
  ASSERT_NE(configAt, std::string::npos);
  std::string config = doc.substr(configAt, doc.find("\n\n", configAt) - configAt + 1);
  config = replacedAll(config.substr(6), "\n      ", "\n");
  config = replacedAll(config, "\n", "\r\n");
  config = replacedAll(config, "C:\\BBS\\TAVRELL", root + "\\bbs\\tavrell");
  config = replacedAll(config, "C:\\BBS\\NODE1", root + "\\bbs\\node1");
  EXPECT_NE(config.find("\r\nLOG="), std::string::npos) << config;
  dir.write("bbs/tavrell/trcfg.001", config);
  dir.write("bbs/tavrell/trcfg.002", replacedAll(config, "\\node1\\", "\\node2\\"));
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
  EXPECT_FALSE(dir.exists("bbs/tavrell/TAVRELL.LOG"));  // nothing to say yet
  expectEveryNodeReady(dir.path() / "bbs/tavrell", "/CHECK");

  // A DOOR32.SYS where the host was to write a DOOR.SYS: refused, and why is
  // in the log, dated; the door starts all the same.
  const std::string list = dir.read("bbs/tavrell/data/tavrell.dat");
  const std::string door32 = "2\r\n5\r\n38400\r\nHost\r\n1\r\nAnn\r\nANN\r\n50\r\n58\r\n1\r\n1\r\n";
  dir.write("bbs/node1/DOOR.SYS", door32);
  const auto failed = startDoor(1, 7)->finish();
  EXPECT_EQ(failed.exitStatus, 0) << failed.err;
  EXPECT_EQ(failed.out, door32);
  const std::string log = dir.read("bbs/tavrell/TAVRELL.LOG");
  EXPECT_EQ(log.find(" node 1 *07 failed: " + dropPath(1) +
                     ", the drop file on line 2 of trcfg.001, is by "
                     "its name a DOOR.SYS but holds a DOOR32.SYS"),
            19U)
      << log;
  EXPECT_TRUE(log.starts_with("20")) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
  EXPECT_EQ(dir.read("bbs/tavrell/data/tavrell.dat"), list);
}
#endif

}  // namespace
}  // namespace tavrell
