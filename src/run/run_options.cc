#include "run/run_options.h"

#include <cstddef>

#include "files/values.h"

namespace tavrell {
namespace {

// The number in the two characters after a marker at 1-based `position`;
// position 0 (marker absent) takes the first two characters.
float numberAfter(const std::string& commandLine, std::size_t position) {
  return static_cast<float>(numberValue(commandLine.substr(position, 2)));
}

}  // namespace

RunOptions deriveRunOptions(std::string_view commandTail) {
  RunOptions options;
  options.commandLine = commandLineFrom(commandTail);
  const std::string& line = options.commandLine;
  options.initMode = line.empty();

  if (const std::size_t hash = findText(line, "#"); hash != 0) {
    options.nodeNumber = numberAfter(line, hash);
  }
  if (options.initMode) return options;

  options.notRip = containsText(line, "/NR");
  options.limitSpeed = containsText(line, "/BD");
  options.doorNumber = numberAfter(line, findText(line, "*"));
  return options;
}

std::string commandTail(int argc, const char* const argv[]) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace tavrell
