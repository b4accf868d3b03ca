#pragma once

#include <string>
#include <vector>

namespace tavrell::testing {

/// The history as a test reads it, apart from the program's reader: the
/// header, then each line's last value (the door's count after the use).
struct HistoryLines {
  bool headerRight = false;
  std::vector<int> uses;           // of the lines that end with CR LF
  std::vector<int> doors;          // of the same lines
  std::string unterminated;        // a last line without its line end
  std::vector<std::string> lines;  // every ended line but the header, whole
};

inline HistoryLines historyLines(const std::string& bytes) {
  HistoryLines history;
  std::size_t at = 0;
  bool first = true;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      history.unterminated = bytes.substr(at);
      break;
    }
    const std::string line = bytes.substr(at, end - at);
    at = end + 2;
    if (first) {
      history.headerRight = line == "date,time,utc_offset,node,door,door_name,caller,uses";
      first = false;
      continue;
    }
    history.lines.push_back(line);
    history.uses.push_back(std::stoi(line.substr(line.rfind(',') + 1)));
    // The fifth value; the four before it are never quoted.
    std::size_t comma = 0;
    for (int i = 0; i < 4; ++i) comma = line.find(',', comma) + 1;
    history.doors.push_back(std::stoi(line.substr(comma)));
  }
  return history;
}

/// The counts of the ended lines of `door`.
inline std::vector<int> usesOfDoor(const HistoryLines& history, int door) {
  std::vector<int> uses;
  for (std::size_t i = 0; i < history.uses.size(); ++i) {
    if (history.doors[i] == door) uses.push_back(history.uses[i]);
  }
  return uses;
}

/// from, from + 1, ..., to.
inline std::vector<int> countsFrom(int from, int to) {
  std::vector<int> counts;
  for (int count = from; count <= to; ++count) counts.push_back(count);
  return counts;
}

}  // namespace tavrell::testing
