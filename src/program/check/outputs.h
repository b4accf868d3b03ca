#pragma once

#include <string>
#include <vector>

#include "base/configured_path.h"
#include "config/node_config.h"
#include "program/check/looking.h"
#include "program/check/node_report.h"

namespace tavrell {

/// A file a run writes, and how it writes it.
struct Output {
  std::string what;  // "RIP menu"
  ConfiguredPath path;
  bool appended = false;  // the history and the log grow at their end; the rest is replaced
};

/// Whether `path` names a file directly in the node's data folder.
bool inDataFolder(const NodeConfig& config, const ConfiguredPath& path);

/// Every file a run of the node writes: those it replaces, in the order it
/// replaces them, and the history it appends to, when it keeps one.
std::vector<Output> outputsOf(const NodeConfig& config);

/// Whether a run could replace the output, or append to it, and what to
/// change where it could not.
void checkOutput(Looking& look, NodeReport& report, const Output& output);

}  // namespace tavrell
