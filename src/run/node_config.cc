#include "run/node_config.h"

#include "files/text_file.h"
#include "files/values.h"

namespace tavrell {

std::string nodeConfigFileName(float nodeNumber) {
  std::string number = plainNumberText(nodeNumber);
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  return "trcfg." + number;
}

NodeConfig loadNodeConfig(Platform& platform, float nodeNumber) {
  TextReader file = openRead(platform, nodeConfigFileName(nodeNumber));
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
