/*
 * Reads one node's configuration file, whose name is built from the node number, into a
 * NodeConfig. loadNodeConfig takes the values strictly in field order through readPath, which
 * keeps with each path the line it came from. The four paths are read unconditionally; the
 * clear-screen flag after them may be missing.
 */
#include "run/node_config.h"

#include <string_view>
#include <utility>

#include "files/text_file.h"
#include "files/values.h"

namespace tavrell {

std::string nodeConfigFileName(float nodeNumber) {
  std::string number = plainNumberText(nodeNumber);
  // The test keeps 3 - size() from wrapping around: "7" gets two zeros, "1234" none.
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  return "trcfg." + number;
}

namespace {

// The next value as a path, with the line it stands on: with commas between
// values that need not be the field's number.
ConfiguredPath readPath(TextReader& file, const std::string& fileName, std::string role,
                        std::string_view what) {
  ConfiguredPath path;
  path.role = std::move(role);
  // Asked before readField moves the reader on.
  path.place = "on line " + std::to_string(file.lineNumber()) + " of " + fileName;
  path.dosPath = file.readField(what);
  return path;
}

}  // namespace

NodeConfig loadNodeConfig(Platform& platform, float nodeNumber) {
  const std::string name = nodeConfigFileName(nodeNumber);
  TextReader file =
      openRead(platform, {name, "the configuration of node " + plainNumberText(nodeNumber),
                          "in the current folder (#nn chooses the node)"});
  NodeConfig config;
  config.dataDir = readPath(file, name, "the data folder", "data directory (field 1)");
  config.dropFilePath = readPath(file, name, "the drop file", "drop file path (field 2)");
  config.ripMenuPath = readPath(file, name, "the RIP menu", "RIP menu path (field 3)");
  config.textMenuPath = readPath(file, name, "the text menu", "text menu path (field 4)");
  // Without a fifth field clearScreen keeps its default, false.
  if (!file.atEnd()) {
    config.clearScreen = upperCase(file.readField("clear-screen flag (field 5)")) == "Y";
  }
  platform.console("..");
  return config;
}

}  // namespace tavrell
