#include "run/node_config.h"

#include "files/text_file.h"
#include "files/values.h"

namespace tavrell {
namespace {

// Five short lines; a larger file is not a node configuration.
constexpr std::size_t MAX_NODE_CONFIG_BYTES = 64 * 1024;

}  // namespace

std::string nodeConfigFileName(float nodeNumber) {
  std::string number = plainNumberText(nodeNumber);
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  return "trcfg." + number;
}

NodeConfig loadNodeConfig(Platform& platform, float nodeNumber) {
  TextReader file = openRead(platform, nodeConfigFileName(nodeNumber), MAX_NODE_CONFIG_BYTES);
  NodeConfig config;
  config.dataDir = file.readField("data directory (field 1)");
  config.dropFilePath = file.readField("drop file path (field 2)");
  config.ripMenuPath = file.readField("RIP menu path (field 3)");
  config.textMenuPath = file.readField("text menu path (field 4)");
  if (!file.atEnd()) {
    config.clearScreen = upperCase(file.readField("clear-screen flag (field 5)")) == "Y";
  }
  platform.console("..");
  return config;
}

}  // namespace tavrell
