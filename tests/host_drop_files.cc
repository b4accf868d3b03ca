/*
 * Builds sample drop files together with what a test expects of them. Each sample is a plain list
 * of lines without line ends; joinedLines turns such a list into the bytes of a file with the
 * sample's own line end. The expected lines are not written out a second time but made from the
 * input through withLine, so they differ from it just in the lines named there. No state is
 * shared: each call of hostDropFiles builds the whole table anew.
 */
#include "host_drop_files.h"

namespace tavrell::testing {

// The last line gets its line end too, and an empty string in the list becomes a bare line end,
// which keeps the lines after it at their numbers. An empty list gives an empty string.
std::string joinedLines(const std::vector<std::string>& lines, const std::string& lineEnd) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + lineEnd;
  return bytes;
}

// The list is taken by value, so the caller's own stays as it was and calls can be nested to
// change two lines, as for icy32. The number must lie between 1 and the list's size: nothing
// checks it, and 0 would wrap to a huge index.
std::vector<std::string> withLine(std::vector<std::string> lines, std::size_t number,
                                  const std::string& text) {
  lines[number - 1] = text;
  return lines;
}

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
  // Synchronet's 52-line DOOR.SYS: the DTE rate in line 5, the four Y/N
  // flags in lines 6 to 9, the alias in line 10, GR in line 20.
  std::vector<std::string> synchronetSys(52, "0");
  synchronetSys[0] = "COM0:";
  synchronetSys[1] = "38400";
  synchronetSys[4] = "38400";
  synchronetSys[5] = "Y";
  synchronetSys[6] = "N";
  synchronetSys[7] = "Y";
  synchronetSys[8] = "Y";
  synchronetSys[9] = "Dark Rider";
  synchronetSys[19] = "GR";
  // IcyBoard's 51-line DOOR.SYS: the standard's line 5 left out, so the four
  // flags stand in lines 5 to 8 and the name in line 9.
  std::vector<std::string> icySys(51, "0");
  icySys[0] = "COM1:";
  icySys[1] = "57600";
  icySys[4] = "Y";
  icySys[5] = "N";
  icySys[6] = "Y";
  icySys[7] = "Y";
  icySys[8] = "Ann Smith";
  icySys[9] = "Town";
  icySys[18] = "GR";
  // The original layout, as DOS hosts and door kits write it: line 5 the
  // "locked at 19200" flag, four more flags, the name in line 10; the host
  // of a RIP caller puts RIP in line 20.
  const std::vector<std::string> classicSys = {"COM2:",
                                               "2400",
                                               "8",
                                               "1",
                                               "N",
                                               "Y",
                                               "N",
                                               "Y",
                                               "Y",
                                               "DAVE JONES",
                                               "CHICAGO, IL",
                                               "312-555-0100",
                                               "312-555-0101",
                                               "SECRET",
                                               "30",
                                               "12",
                                               "11-30-94",
                                               "5400",
                                               "90",
                                               "RIP",
                                               "23",
                                               "Y",
                                               "ABCDEFG",
                                               "3",
                                               "11-29-94",
                                               "1234",
                                               "Z",
                                               "0",
                                               "0",
                                               "45",
                                               "120"};
  std::vector<std::string> classicSysLocked = classicSys;
  classicSysLocked[1] = "38400";
  classicSysLocked[4] = "Y";
  // The values stand in the order of HostDropFile's fields, so a field added in the middle shifts
  // those after it. Rates of 38400, 57600 and 115200 are expected as 19200 afterwards, and the
  // rest of a DORINFO rate line is kept: "57600 BAUD-R,N,8,1" becomes "19200 BAUD-R,N,8,1".
  return {
      {"Synchronet DOOR32.SYS, native (LF)", "DOOR32.SYS", synchronet32, "\n",
       DropFileKind::DOOR32_SYS, "Dark Rider", withLine(synchronet32, 3, "19200")},
      {"Synchronet DOOR32.SYS, DOS program (CR LF)", "DOOR32.SYS", synchronet32, "\r\n",
       DropFileKind::DOOR32_SYS, "Dark Rider", withLine(synchronet32, 3, "19200")},
      {"Synchronet DOOR.SYS, lower-case name", "door.sys", synchronetSys, "\n",
       DropFileKind::DOOR_SYS, "Dark Rider", withLine(synchronetSys, 2, "19200")},
      {"Synchronet DORINFO1.DEF", "DORINFO1.DEF", synchronetInfo, "\n", DropFileKind::DORINFO_DEF,
       "DARK RIDER", withLine(synchronetInfo, 5, "19200 BAUD,N,8,1")},
      {"WWIV door32.sys, time left in seconds", "door32.sys", wwiv32, "\n",
       DropFileKind::DOOR32_SYS, "Sysop Sam", withLine(wwiv32, 3, "19200")},
      {"WWIV dorinfo1.def", "dorinfo1.def", wwivInfo, "\r\n", DropFileKind::DORINFO_DEF,
       "John Caller", withLine(wwivInfo, 5, "19200 BAUD,N,8,1")},
      {"ENiGMA door32.sys (CR LF)", "door32.sys", enigma32, "\r\n", DropFileKind::DOOR32_SYS,
       "jcaller", withLine(enigma32, 3, "19200")},
      {"Mystic door32.sys (LF)", "door32.sys", mystic32, "\n", DropFileKind::DOOR32_SYS, "g00r00",
       withLine(mystic32, 3, "19200")},
      {"Mystic DORINFO1.DEF (LF)", "DORINFO1.DEF", mysticInfo, "\n", DropFileKind::DORINFO_DEF,
       "g00r00", withLine(mysticInfo, 5, "19200 BAUD,N,8,1")},
      {"IcyBoard door32.sys, RIP caller", "door32.sys", icy32, "\r\n", DropFileKind::DOOR32_SYS,
       "annie", withLine(withLine(icy32, 3, "19200"), 10, "1")},
      {"IcyBoard DOOR.SYS, 51 lines", "DOOR.SYS", icySys, "\r\n", DropFileKind::ICYBOARD_DOOR_SYS,
       "Ann Smith", withLine(icySys, 2, "19200")},
      {"IcyBoard DORINFO1.DEF, 16 lines", "DORINFO1.DEF", icyInfo, "\r\n",
       DropFileKind::ICYBOARD_DORINFO, "Ann Smith", withLine(icyInfo, 5, "19200 BAUD-R,N,8,1")},
      {"DOS host's DOOR.SYS, original layout, line 5 N", "DOOR.SYS", classicSys, "\r\n",
       DropFileKind::DOOR_SYS, "DAVE JONES", withLine(classicSys, 20, "GR")},
      {"DOS host's DOOR.SYS, original layout, line 5 Y", "DOOR.SYS", classicSysLocked, "\r\n",
       DropFileKind::DOOR_SYS, "DAVE JONES",
       withLine(withLine(classicSysLocked, 2, "19200"), 20, "GR")},
  };
}

}  // namespace tavrell::testing
