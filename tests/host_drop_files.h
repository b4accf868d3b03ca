#pragma once

#include <string>
#include <vector>

#include "records/drop_file/drop_file.h"

namespace tavrell::testing {

/// A drop file as a host writes it, and what a run makes of it.
struct HostDropFile {
  std::string name;
  std::string fileName;
  std::vector<std::string> lines;
  std::string lineEnd;
  DropFileKind kind;                   // as read under its own name
  std::string caller;                  // as recorded
  std::vector<std::string> afterNrBd;  // after "/NR /BD"
};

/// The drop files of today's hosts as their sources write them, and DOOR.SYS
/// in the original layout of the DOS hosts.
std::vector<HostDropFile> hostDropFiles();

/// The lines, each followed by `lineEnd`.
std::string joinedLines(const std::vector<std::string>& lines, const std::string& lineEnd);

/// `lines` with line `number` (from 1) replaced by `text`.
std::vector<std::string> withLine(std::vector<std::string> lines, std::size_t number,
                                  const std::string& text);

}  // namespace tavrell::testing
