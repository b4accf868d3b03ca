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
#include <grp.h>
#include <pwd.h>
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
    // lstat looks at a link itself and not at what it leads to, so a link whose target does not
    // exist can be stamped too.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    // Mode and owner are included because changing them leaves the modification time as it was.
    // The nanoseconds are not padded, so 5 s and 7 ns reads "5.7": the text serves only to be
    // compared with another stamp, not to be read as a number.
    return std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
           " mode " + std::to_string(info.st_mode) + " owner " + std::to_string(info.st_uid) + ":" +
           std::to_string(info.st_gid);
#endif
  };
  // The walk below yields what is in the root but not the root itself, whose time shows files made
  // or removed directly in it.
  found["."] = stamp(root);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(entry.path(), root).generic_string();
    std::string& seen = found[name];
    seen = stamp(entry.path());
    // Links must be asked for first: is_regular_file follows a link, so one that leads to a file
    // would otherwise be read as that file and its target path would go unrecorded.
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
  // On Linux shown("NODE1\\DOOR.SYS", "node1/door.sys") gives "node1/door.sys (from
  // NODE1\DOOR.SYS)"; on Windows it is the first argument alone. Expected texts built with it hold
  // on both systems.
  return mapped + " (from " + dos + ")";
#endif
}

// Returns the text unchanged when `from` is not in it. A setup whose pattern no longer matches the
// example therefore breaks nothing, and shows up as a wrong exit status rather than as an error
// here.
std::string replacedFirst(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One installation and what the check must say of it. `finding` need only occur somewhere in
// standard output, while `err` must be the whole of standard error, so a row has to list each
// problem, in order.
struct Installation {
  std::string name;
  std::function<void(const ScratchDir&)> setUp;
  int exitStatus;
  std::string finding;         // a line of the report
  std::string err;             // every problem, as a failed run's diagnostic
  bool asAnotherUser = false;  // as root, checked as a user that root's rights do not cover
};

std::vector<Installation> installations() {
  // Builds the diagnostics for the four menu files, which all fail together when their folder
  // does. `folder` is the Linux spelling: "MENUS" as configured when no such folder exists to be
  // matched, "menus" as found when it is there but closed. The reason also selects the remedy.
  const auto menuProblems = [&](const std::string& reason, const std::string& folder) {
    const std::string menuFolderHint =
        reason == "Permission denied"
            ? " (its folder must exist and the run's user must be allowed to write in it; or "
              "correct the path on line "
            : " (its folder does not exist: create the folder, or correct the path on line ";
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
         // Eleven lines, the first of them "2": the expected diagnostic quotes both facts, so a
         // change to this text must be carried into it.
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
      // Folders a run or the host needs, missing or a file: the run's own words.
      {"a missing data folder",
       [](const ScratchDir& dir) {
         std::filesystem::rename(dir.path() / "data", dir.path() / "d0");
       },
       1, "  the data folder DATA on line 1 of trcfg.001: missing\n",
       "tavrell: the data folder DATA on line 1 of trcfg.001 does not exist (create it, or correct "
       "the path on line 1 of trcfg.001)\n"},
      {"a file as the data folder",
       [](const ScratchDir& dir) {
         std::filesystem::rename(dir.path() / "data", dir.path() / "d0");
         dir.write("data", "x");
       },
       1, "  the data folder DATA on line 1 of trcfg.001: not a folder\n",
       "tavrell: the data folder DATA on line 1 of trcfg.001 is not a folder (create it, or "
       "correct the path on line 1 of trcfg.001)\n"},
      {"a missing drop file folder",
       [](const ScratchDir& dir) { std::filesystem::remove_all(dir.path() / "node1"); }, 1,
       "  " + shown("NODE1\\DOOR.SYS", "NODE1/DOOR.SYS") +
           ", the drop file on line 2 of trcfg.001: its folder cannot hold it\n",
       "tavrell: the folder of the drop file NODE1\\DOOR.SYS on line 2 of trcfg.001 does not "
       "exist: the host cannot write the drop file there either; create the folder, or correct "
       "the path on line 2 of trcfg.001 to where the host writes the drop file\n"},
      {"a missing history folder",
       [](const ScratchDir& dir) {
         dir.write("trcfg.001", dir.read("trcfg.001") + "HISTORY=LOGS\\USES.CSV\r\n");
       },
       1,
       "  " + shown("LOGS\\USES.CSV", "LOGS/USES.CSV") +
           ", the history on line 8 of trcfg.001: cannot be appended to\n",
       "tavrell: cannot open " + shown("LOGS\\USES.CSV", "LOGS/USES.CSV") +
           " for appending, the history on line 8 of trcfg.001: No such file or directory (its "
           "folder does not exist: create the folder, or correct the path on line 8 of "
           "trcfg.001)\n"},
      // Values a run takes silently, though not as the sysop meant them.
      {"Yes as the clear-screen flag",
       [](const ScratchDir& dir) {
         dir.write("trcfg.001", replacedFirst(dir.read("trcfg.001"), "\r\nY\r\n", "\r\nYes\r\n"));
       },
       1, "  trcfg.001: data folder DATA, drop file NODE1\\DOOR.SYS",
       "tavrell: \"Yes\" on line 5 of trcfg.001 is not Y or N: a run takes only Y, in either "
       "case, for a clear screen, so each menu page starts without one; write Y for a clear "
       "screen, or N for none\n"},
      {"HISTROY= for HISTORY=",
       [](const ScratchDir& dir) {
         dir.write("trcfg.001", dir.read("trcfg.001") + "HISTROY=DATA\\USES.CSV\r\n");
       },
       1, "  trcfg.001: cannot be read\n",
       "tavrell: \"HISTROY=DATA\\USES.CSV\" on line 8 of trcfg.001 asks for a menu copy of an "
       "unknown kind \"HISTROY\"; the kinds are ANSI, SYNCHRONET, PCBOARD, MYSTIC, WWIV, "
       "RENEGADE, SYNCHRONET-RIP; did you mean \"HISTORY=DATA\\USES.CSV\"?\n"},
      {"a use count that is not a number",
       [](const ScratchDir& dir) {
         dir.write("data/tavrell.dat",
                   replacedFirst(dir.read("data/tavrell.dat"), "\r\n 877 \r\n", "\r\nabc\r\n"));
       },
       1,
       "  " + shown("DATA\\tavrell.dat", "data/tavrell.dat") +
           ": 12 doors, 1 off line (5), reads back whole, 1 finding in its entries\n",
       "tavrell: " + shown("DATA\\tavrell.dat", "data/tavrell.dat") +
           ", line 9 (door 2, its use count): the use count \"abc\" is not a number: a run reads "
           "it as 0 and writes that back; write the count in digits, 0 for a door never used\n"},
      // The last door never used: the moved values still make whole entries,
      // and a run would write them back for good.
      {"an unquoted comma in a door's name",
       [](const ScratchDir& dir) {
         std::string list = dir.read("data/tavrell.dat");
         list = list.substr(0, list.find("Tele-Chess Club"));
         dir.write("data/tavrell.dat", replacedFirst(list, "Word Search", "Word, Search"));
       },
       1,
       "  " + shown("DATA\\tavrell.dat", "data/tavrell.dat") +
           ": 11 doors, 1 off line (5), reads back whole, 3 findings in its entries\n",
       [] {
         const std::string list = "tavrell: " + shown("DATA\\tavrell.dat", "data/tavrell.dat");
         return list +
                ", line 61 (door 11, its name): \"Word, Search\" is read as 2 values, \"Word\", "
                "\"Search\" (a comma outside double quotes ends a value), so a run moves every "
                "value after it on by 1 and writes the door list so; put the value between double "
                "quotes (Word, Search between them)\n" +
                list +
                ", line 63 (door 11, its RIP flag): the RIP flag \"0\" is neither Yes nor No: the "
                "menus show \"0  \" in the Rip column; write Yes or No\n" +
                list +
                ", line 64 (door 11, its date): the date \"Yes\" is not MM-DD: the menus show it "
                "as it stands until the door's next use; write MM-DD (12-06), or leave the line "
                "empty for a door never used\n";
       }()},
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
         // The list is copied to its new place before the original is removed, since the copy is
         // read from the original.
         dir.write("shared/tavrell.dat", dir.read("data/tavrell.dat"));
         std::filesystem::remove(dir.path() / "data/tavrell.dat");
         // The target is relative to the data folder, where the link lies, not to the working
         // directory. The report shows it joined to that folder, as data/../shared/tavrell.dat.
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
                   // The menu folder is closed after the walk, which would otherwise open it
                   // again. The menu files in it stay writable; what the folder's mode denies is
                   // creating a file there, hence "cannot create" in the expected problems.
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
    // Taken after the setup, so that only what the check itself does can make a difference.
    const auto before = snapshot(dir.path());
    // A modification now would carry another time than the files have.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    testing::ProcessResult result;
#ifndef _WIN32
    // Root passes the permission checks the row relies on, so root hands the check to user 65534,
    // without supplementary groups. Any other user runs it directly and is stopped by the same
    // modes.
    if (installation.asAnotherUser && ::geteuid() == 0) {
      result = runProgram(
          "/usr/bin/setpriv",
          {"--reuid=65534", "--regid=65534", "--clear-groups", TAVRELL_EXE, "--check"}, dir.path());
      // The skip leaves the whole test. The one row that needs another user is the last in the
      // table, so the rows before it have already been checked.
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
    // The newline in front ties the verdict to the start of a line, so the same words within
    // another line do not pass for it.
    const std::string verdict =
        installation.exitStatus == 0 ? "\nevery node ready (" : "\nnot ready: ";
    EXPECT_NE(result.out.find(consoleLines(verdict)), std::string::npos) << result.out;
    // Compared whole, so a problem too many, a missing one or another order fails as much as a
    // wrong word.
    EXPECT_EQ(result.err, consoleLines(installation.err));
    // Equal maps mean that nothing was added, removed or rewritten; a lock file or a trial file
    // left behind by the check would show here as a new name.
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

#ifndef _WIN32
// Root passes where the host's user may not. With --user the check looks
// as that user, with their groups; without it, root's check names the data
// folder's owner as the user to check as. Nobody stands in for the BBS user.
TEST(CheckedInstallations, AsTheHostsUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can check as another user";
  // The result points into storage that a later getpwnam or getpwuid call may overwrite. It is
  // used down to the end of this test, so copy the values out before adding such a call.
  const struct passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody on this system";
  const struct group* primary = ::getgrgid(nobody->pw_gid);
  // The group of nobody has different names on different systems, such as nogroup or nobody, so it
  // is looked up; a group without an entry is expected by its number.
  const std::string group = primary != nullptr ? primary->gr_name : std::to_string(nobody->pw_gid);
  ScratchDir dir;
  std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs", dir.path(),
                        std::filesystem::copy_options::recursive);
  // Opens everything first and closes only the menu folder afterwards, so that the menus are the
  // one thing nobody is refused.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    ::chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
  }
  ::chmod(dir.path().c_str(), 0777);
  ::chmod((dir.path() / "menus").c_str(), 0555);
  // The owner of the data folder is the user root's check suggests, so without this change the
  // note expected below could not name nobody. The test stops here if it fails.
  ASSERT_EQ(::chown((dir.path() / "data").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  const auto before = snapshot(dir.path());

  // The closed menu folder does not stop root, so the check finds every node ready and can only
  // note that another user may fare differently.
  const auto asRoot = runProgram(TAVRELL_EXE, {"--check"}, dir.path());
  EXPECT_EQ(asRoot.exitStatus, 0) << asRoot.err;
  EXPECT_TRUE(asRoot.out.starts_with(consoleLines("checked as user root, group root\n")))
      << asRoot.out;
  EXPECT_NE(asRoot.out.find(consoleLines(
                "\nnote: checked as root, whom no permission stops: a host that runs tavrell as "
                "another user may see other results; the data folder DATA of node 1 belongs to "
                "nobody, likely the host's user: tavrell --check --user nobody\n")),
            std::string::npos)
      << asRoot.out;

  // The same installation seen as nobody: the menu folder now refuses, and the status turns from 0
  // to 1.
  const auto asNobody = runProgram(TAVRELL_EXE, {"--check", "--user", "nobody"}, dir.path());
  EXPECT_EQ(asNobody.exitStatus, 1);
  EXPECT_TRUE(
      asNobody.out.starts_with(consoleLines("checked as user nobody, group " + group + "\n")))
      << asNobody.out;
  // With the user named, the report must not carry the note that suggests naming one.
  EXPECT_EQ(asNobody.out.find("note: checked as"), std::string::npos) << asNobody.out;
  // Only the beginning is compared, because the other menus in the same folder fail too and their
  // diagnostics follow.
  EXPECT_TRUE(asNobody.err.starts_with(
      consoleLines("tavrell: cannot create menus/DOORS.RIP (from MENUS\\DOORS.RIP), the RIP menu "
                   "on line 3 of trcfg.001: Permission denied")))
      << asNobody.err;

  // A user other than root cannot take on another.
  const auto notRoot = runProgram(
      "/usr/bin/setpriv",
      {"--reuid=" + std::to_string(nobody->pw_uid), "--regid=" + std::to_string(nobody->pw_gid),
       "--clear-groups", TAVRELL_EXE, "--check", "--user", "root"},
      dir.path());
  // If setpriv could not start the program, there is no answer to compare, and this part is passed
  // over without skipping the rest of the test.
  if (notRoot.exitStatus != 126 && notRoot.exitStatus != 127) {
    EXPECT_EQ(notRoot.exitStatus, 1);
    EXPECT_EQ(notRoot.err, consoleLines("tavrell: cannot check as root: only root can take on "
                                        "another user, and this check runs as nobody; run it as "
                                        "root\n"));
  }
  // One comparison at the end covers all the checks above, root's included, though root could have
  // written anywhere.
  EXPECT_EQ(snapshot(dir.path()), before);
}
#endif

// What the JSON holds is what the text says, for a script.
TEST(CheckedInstallations, TheExampleAsJson) {
  ScratchDir dir;
  std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs", dir.path(),
                        std::filesystem::copy_options::recursive);
  const auto before = snapshot(dir.path());
  // Besides asking for JSON, this passes door arguments as a run would get them, so the report
  // also tells what that run would do, which the caller and door list texts below rely on.
  const auto result = runProgram(TAVRELL_EXE, {"--check", "--json", "*03", "#1"}, dir.path());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with(consoleLines("{\n  \"ready\": true,\n"))) << result.out;
  EXPECT_NE(result.out.find("\"caller\": \"JOHN Q CALLER\""), std::string::npos) << result.out;
  // The pattern stops after "Yes", so the date and time that may follow it are left open.
  EXPECT_NE(result.out.find("{\"topic\": \"door list lines\", \"text\": \"door 3 in the door list "
                            "after the run: Barren Realms Elite | JOHN Q CALLER |  413  | Yes"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.err, "");
  // The report describes door 3 as it would be after the run, yet the files must be as before: the
  // check works the result out without writing it.
  EXPECT_EQ(snapshot(dir.path()), before);
}

}  // namespace
}  // namespace tavrell
