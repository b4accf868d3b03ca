// tavrell --check with the built executable on copies of the example
// installation, right and broken in the ways a sysop breaks one: each gives
// its finding and exit status, and no check changes a byte or a
// modification time of anything in the installation.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "scratch.h"

namespace tavrell {
namespace {

using testing::consoleLines;
using testing::runProgram;
using testing::ScratchDir;

// Every file, folder and link below `root`, and the root itself: the bytes
// of each file, the target of each link, and each one's modification time,
// which also shows a file made and removed again in a folder.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> found;
  const auto stamp = [](const std::filesystem::path& path) {
#ifdef _WIN32
    return std::to_string(std::filesystem::last_write_time(path).time_since_epoch().count());
#else
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
           " mode " + std::to_string(info.st_mode) + " owner " + std::to_string(info.st_uid) + ":" +
           std::to_string(info.st_gid);
#endif
  };
  found["."] = stamp(root);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(entry.path(), root).generic_string();
    std::string& seen = found[name];
    seen = stamp(entry.path());
    if (entry.is_symlink()) {
      seen += " -> ";
      seen += std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      seen += ' ';
      seen += testing::readFileBytes(entry.path());
    }
  }
  return found;
}

// How the diagnostics name a file: on Linux as found, then as configured.
std::string shown(const std::string& dos, const std::string& mapped) {
#ifdef _WIN32
  (void)mapped;
  return dos;
#else
  return mapped + " (from " + dos + ")";
#endif
}

std::string replacedFirst(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct Installation {
  std::string name;
  std::function<void(const ScratchDir&)> setUp;
  int exitStatus;
  std::string finding;         // a line of the report
  std::string err;             // every problem, as a failed run's diagnostic
  bool asAnotherUser = false;  // as root, checked as a user that root's rights do not cover
};

std::vector<Installation> installations() {
  const std::string menuFolderHint =
      " (its folder must exist and the run's user must be allowed to write in it; or correct the "
      "path on line ";
  const auto menuProblems = [&](const std::string& reason, const std::string& folder) {
    std::string err;
    const std::pair<std::string, std::string> outputs[] = {
        {"DOORS.RIP", "the RIP menu on line 3"},
        {"DOORS.TXT", "the text menu on line 4"},
        {"DOORS.ANS", "the ANSI copy of the text menu on line 6"},
        {"DOORS.MSG", "the SYNCHRONET copy of the text menu on line 7"}};
    for (const auto& [file, origin] : outputs) {
      err += "tavrell: cannot create " + shown("MENUS\\" + file, folder + "/" + file) + ", " +
             origin + " of trcfg.001: " + reason + menuFolderHint +
             origin.substr(origin.size() - 1) + " of trcfg.001)\n";
    }
    return err;
  };
  std::vector<Installation> all = {
      {"the example installation", [](const ScratchDir&) {}, 0,
       "  " + shown("NODE1\\DOOR.SYS", "node1/door.sys") +
           ", the drop file on line 2 of trcfg.001: 52 lines\n",
       ""},
      {"DOOR32.SYS content in door.sys",
       [](const ScratchDir& dir) {
         dir.write(
             "node1/door.sys",
             "2\r\n5\r\n38400\r\nSynchronet\r\n7\r\nJohn Caller\r\nJC\r\n50\r\n58\r\n1\r\n1\r\n");
       },
       1,
       "  " + shown("NODE1\\DOOR.SYS", "node1/door.sys") +
           ", the drop file on line 2 of trcfg.001: cannot be read\n",
       "tavrell: " + shown("NODE1\\DOOR.SYS", "node1/door.sys") +
           ", the drop file on line 2 of trcfg.001, is by its name a DOOR.SYS but holds a "
           "DOOR32.SYS (its line 1 is \"2\" and it has 11 lines): set the host's drop-file type "
           "to DOOR.SYS, or give the path of the host's DOOR32.SYS on line 2 of trcfg.001\n"},
      {"a missing menu folder",
       [](const ScratchDir& dir) { std::filesystem::remove_all(dir.path() / "menus"); }, 1,
       "  " + shown("MENUS\\DOORS.RIP", "MENUS/DOORS.RIP") +
           ", the RIP menu on line 3 of trcfg.001: cannot be replaced\n",
       menuProblems("No such file or directory", "MENUS")},
      {"two nodes sharing a drop file",
       [](const ScratchDir& dir) {
         dir.write("trcfg.002", replacedFirst(dir.read("trcfg.001"), "DOORS.", "DOORS2."));
       },
       1, "node 2: not ready, 1 problem\n",
       "tavrell: the drop file NODE1\\DOOR.SYS on line 2 of trcfg.002 names the same file as the "
       "drop file of node 1 on line 2 of trcfg.001: a caller on one node would be recorded for "
       "the other; give each node the path where the host writes its own drop file\n"},
      {"a door list that does not read back",
       [](const ScratchDir& dir) {
         const std::string list = dir.read("data/tavrell.dat");
         dir.write("data/tavrell.dat", list.substr(0, list.rfind("\r\n", list.size() - 3) + 2));
       },
       1,
       "  " + shown("DATA\\tavrell.dat", "data/tavrell.dat") +
           ", the door list in the data folder on line 1 of trcfg.001: cannot be read\n",
       "tavrell: " + shown("DATA\\tavrell.dat", "data/tavrell.dat") +
           ": 71 lines, not six for each door: the file ends inside door 12 \"Tele-Chess Club\" "
           "from line 67, after 5 of its six lines, so a line is missing or one too many in it or "
           "before it\n"},
  };
#ifndef _WIN32
  // The run replaces the file a link leads to: no problem, and said so.
  all.push_back(
      {"a link as the door list",
       [](const ScratchDir& dir) {
         dir.write("shared/tavrell.dat", dir.read("data/tavrell.dat"));
         std::filesystem::remove(dir.path() / "data/tavrell.dat");
         std::filesystem::create_symlink("../shared/tavrell.dat", dir.path() / "data/tavrell.dat");
       },
       0,
       "  data/tavrell.dat (from DATA\\tavrell.dat), the door list in the data folder on line "
       "1 of trcfg.001: replaced, a link to data/../shared/tavrell.dat, whose file is "
       "replaced; mode 0644",
       ""});
  // A run never opens the lock file through a link: it refuses it.
  all.push_back(
      {"a link as the lock file",
       [](const ScratchDir& dir) {
         std::filesystem::create_symlink("../planted", dir.path() / "data/tavrell.lck");
       },
       1, "  data/tavrell.lck (from DATA\\tavrell.lck): cannot be opened\n",
       "tavrell: cannot open the lock file data/tavrell.lck (from DATA\\tavrell.lck) in the "
       "data folder DATA on line 1 of trcfg.001: it is a symbolic link (remove it; a run "
       "makes the lock file itself)\n"});
  // Everything writable for everyone but the menu folder.
  all.push_back({"a menu folder the run's user may not write",
                 [](const ScratchDir& dir) {
                   for (const auto& entry :
                        std::filesystem::recursive_directory_iterator(dir.path())) {
                     ::chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
                   }
                   ::chmod(dir.path().c_str(), 0777);
                   ::chmod((dir.path() / "menus").c_str(), 0555);
                 },
                 1,
                 "  menus/DOORS.RIP (from MENUS\\DOORS.RIP), the RIP menu on line 3 of trcfg.001: "
                 "cannot be replaced\n",
                 menuProblems("Permission denied", "menus"), true});
#endif
  return all;
}

TEST(CheckedInstallations, EachGivesItsFindingAndChangesNothing) {
  for (const Installation& installation : installations()) {
    SCOPED_TRACE(installation.name);
    ScratchDir dir;
    std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs",
                          dir.path(), std::filesystem::copy_options::recursive);
    installation.setUp(dir);
    const auto before = snapshot(dir.path());
    // A modification now would carry another time than the files have.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    testing::ProcessResult result;
#ifndef _WIN32
    if (installation.asAnotherUser && ::geteuid() == 0) {
      result = runProgram(
          "/usr/bin/setpriv",
          {"--reuid=65534", "--regid=65534", "--clear-groups", TAVRELL_EXE, "--check"}, dir.path());
      if (result.exitStatus == 127 || result.exitStatus == 126) {
        GTEST_SKIP() << "user 65534 cannot run " << TAVRELL_EXE << ": " << result.err;
      }
    } else
#endif
    {
      result = runProgram(TAVRELL_EXE, {"--check"}, dir.path());
    }
    EXPECT_EQ(result.exitStatus, installation.exitStatus);
    EXPECT_NE(result.out.find(consoleLines(installation.finding)), std::string::npos) << result.out;
    const std::string verdict =
        installation.exitStatus == 0 ? "\nevery node ready (" : "\nnot ready: ";
    EXPECT_NE(result.out.find(consoleLines(verdict)), std::string::npos) << result.out;
    EXPECT_EQ(result.err, consoleLines(installation.err));
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

// What the JSON holds is what the text says, for a script.
TEST(CheckedInstallations, TheExampleAsJson) {
  ScratchDir dir;
  std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs", dir.path(),
                        std::filesystem::copy_options::recursive);
  const auto before = snapshot(dir.path());
  const auto result = runProgram(TAVRELL_EXE, {"--check", "--json", "*03", "#1"}, dir.path());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with(consoleLines("{\n  \"ready\": true,\n"))) << result.out;
  EXPECT_NE(result.out.find("\"caller\": \"JOHN Q CALLER\""), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("{\"topic\": \"door list lines\", \"text\": \"door 3 in the door list "
                            "after the run: Barren Realms Elite | JOHN Q CALLER |  413  | Yes"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(snapshot(dir.path()), before);
}

}  // namespace
}  // namespace tavrell
