#include "config/run_options.h"

#include <algorithm>
#include <cstddef>

#include "base/values.h"

namespace tavrell {
namespace {

bool isDigitAt(std::string_view text, std::size_t index) {
  return index < text.size() && text[index] >= '0' && text[index] <= '9';
}

// The number in the two characters after a marker at 1-based `position`, or
// in three when those two are digits and a digit follows them: node 123 and
// door 100 exist, and reading them as 12 and 10 would use another node's
// files or record another door. Position 0 (marker absent) takes the first
// two characters.
float numberAfter(std::string_view commandLine, std::size_t position) {
  const bool threeDigits = position != 0 && isDigitAt(commandLine, position) &&
                           isDigitAt(commandLine, position + 1) &&
                           isDigitAt(commandLine, position + 2);
  return static_cast<float>(numberValue(commandLine.substr(position, threeDigits ? 3 : 2)));
}

// True when one of the blank-separated words of `line` is `word`.
bool hasWord(std::string_view line, std::string_view word) {
  while (!line.empty()) {
    const std::size_t end = std::min(line.find(' '), line.size());
    if (line.substr(0, end) == word) return true;
    line.remove_prefix(std::min(end + 1, line.size()));
  }
  return false;
}

// The word after "--user" or "/USER" in `tail`, whose words stand where
// they do in `line`, its upper-case form: a user's name keeps its letters.
void readCheckUser(std::string_view line, std::string_view tail, RunOptions& options) {
  const std::size_t offset = tail.find_first_not_of(' ');
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string_view word = line.substr(at, end - at);
    at = end + 1;
    if (word != "--USER" && word != "/USER") continue;
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t nameEnd = std::min(line.find(' ', at), line.size());
    if (at >= line.size()) {
      options.checkUserMissing = true;
      return;
    }
    options.checkUser = std::string(tail.substr(offset + at, nameEnd - at));
    return;
  }
}

}  // namespace

RunOptions deriveRunOptions(std::string_view commandTail) {
  RunOptions options;
  options.commandLine = commandLineFrom(commandTail);
  const std::string_view line = options.commandLine;
  options.initMode = line.empty();
  // Each of the words below begins with "-" or "/"; a door run's "*01" has neither.
  if (line.find('-') != std::string_view::npos || line.find('/') != std::string_view::npos) {
    // The ways other tools are asked for help; none of them is a door run.
    options.showHelp = hasWord(line, "--HELP") || hasWord(line, "-H") || hasWord(line, "-?") ||
                       hasWord(line, "/?");
    options.showVersion = hasWord(line, "--VERSION");
    // "/CHECK" for the sysop with DOS habits.
    options.check = hasWord(line, "--CHECK") || hasWord(line, "/CHECK");
    options.checkJson = options.check && hasWord(line, "--JSON");
    readCheckUser(line, commandTail, options);
  }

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
