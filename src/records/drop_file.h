#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/platform.h"
#include "run/node_config.h"
#include "run/run_options.h"

namespace tavrell {

/// The host's door.sys for this node, line by line.
struct DropFile {
  std::vector<std::string> lines;  // every line read, the first at index 0
  bool bareLf = false;             // the file's first line end was a bare LF

  /// Line `number`, counted from 1; a line the file lacks is the empty text.
  const std::string& line(std::size_t number) const;
};

/// True when the first line end in `bytes` is an LF with no CR before it.
bool firstLineEndIsBareLf(std::string_view bytes);

/// Reads the drop file, turns "RIP" in line 20 into "GR" for "/NR" and a
/// speed above 14400 in line 2 into "19200" for "/BD", and rewrites the file,
/// with the line ends it came with, only when one of them applied.
DropFile adjustDropFile(Platform& platform, const NodeConfig& config, const RunOptions& options);

}  // namespace tavrell
