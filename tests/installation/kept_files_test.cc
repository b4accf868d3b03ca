/*
 * Checks which files the search for an installation's files reports, and in what words, when it
 * starts from one of the installation's own files. A second node configuration is added to the
 * example installation, then the search runs twice: from a bare file name inside the menus folder,
 * and from a full path while the process stands in the root folder. Both results must equal one
 * expected list, order included.
 */
#include "installation/kept_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "example_installation.h"

namespace tavrell {
namespace {

// On Windows the names are the configuration's own; on POSIX, as they stand.
#ifndef _WIN32

// What each kept file is, with its path below the installation's folder.
std::vector<std::string> described(const std::vector<KeptFile>& files,
                                   const std::filesystem::path& folder) {
  std::vector<std::string> lines;
  for (const KeptFile& file : files) {
    // The path is made relative by its text alone, so a listed file need not exist. If only one of
    // the two paths were absolute, the result would be empty and the comparison would fail.
    lines.push_back(std::filesystem::path(file.path).lexically_relative(folder).generic_string() +
                    ": " + file.what);
  }
  return lines;
}

TEST(KeptFiles, EveryFileOfEveryNodeFoundFromBelowTheInstallation) {
  testing::ExampleInstallation place;
  place.dir.write("trcfg.002",
                  "DATA\r\nNODE2\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\nN\r\n"
                  "HISTORY=LOGS\\USES.CSV\r\n");
  const std::vector<std::string> node1 = {
      "trcfg.001: the configuration trcfg.001 of a node",
      "data/tavrell.dat: the door list in the data folder on line 1 of trcfg.001",
      "data/tavrell.lck: the lock file of the door list in the data folder on line 1 of trcfg.001",
      "data/history.csv: the history in the data folder on line 1 of trcfg.001",
      "node1/door.sys: the drop file on line 2 of trcfg.001",
      "menus/DOORS.RIP: the RIP menu on line 3 of trcfg.001",
      "menus/DOORS.TXT: the text menu on line 4 of trcfg.001",
      "menus/DOORS.ANS: the ANSI copy of the text menu on line 6 of trcfg.001",
      "menus/DOORS.MSG: the SYNCHRONET copy of the text menu on line 7 of trcfg.001",
  };
  // Node 2's files follow node 1's, and a file that both nodes use is listed once for each:
  // menus/DOORS.TXT appears under trcfg.001 and again under trcfg.002.
  std::vector<std::string> both = node1;
  for (const char* line : {
           "trcfg.002: the configuration trcfg.002 of a node",
           "data/tavrell.dat: the door list in the data folder on line 1 of trcfg.002",
           "data/tavrell.lck: the lock file of the door list in the data folder on line 1 of "
           "trcfg.002",
           "LOGS/USES.CSV: the history on line 6 of trcfg.002",
           "NODE2/DOOR.SYS: the drop file on line 2 of trcfg.002",
           "menus/DOORS.RIP: the RIP menu on line 3 of trcfg.002",
           "menus/DOORS.TXT: the text menu on line 4 of trcfg.002",
       }) {
    both.emplace_back(line);
  }
  const std::filesystem::path started = std::filesystem::current_path();
  // A name without a folder can only be resolved against the current folder, so the process has to
  // stand in the menus folder for this search.
  std::filesystem::current_path(place.path() / "menus");
  const std::vector<KeptFile> fromMenus = installationFilesAround({"DOORS.TXT"});
  std::filesystem::current_path("/");
  const std::vector<KeptFile> fromOutside =
      installationFilesAround({(place.path() / "data" / "tavrell.dat").string()});
  // The current folder belongs to the whole process; left at "/", it would change what relative
  // paths mean in later tests.
  std::filesystem::current_path(started);
  EXPECT_EQ(described(fromMenus, place.path()), both);
  EXPECT_EQ(described(fromOutside, place.path()), both);
}
#endif

}  // namespace
}  // namespace tavrell
