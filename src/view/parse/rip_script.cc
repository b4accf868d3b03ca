#include "view/parse/rip_script.h"

#include <algorithm>
#include <limits>

namespace tavrell::view {
namespace {

// The MegaNum widths of each command's parameters; `text` when a text
// parameter follows them.
struct CommandShape {
  std::string_view name;
  std::vector<int> widths;
  bool text = false;
};

const std::vector<CommandShape>& commandShapes() {
  static const std::vector<CommandShape> shapes = {
      {"w", {2, 2, 2, 2, 1, 1}},                              // text window
      {"v", {2, 2, 2, 2}},                                    // viewport
      {"*", {}},                                              // reset windows
      {"1K", {}},                                             // kill mouse fields
      {"Y", {2, 2, 2, 2}},                                    // font style
      {"c", {2}},                                             // colour
      {"=", {2, 4, 2}},                                       // line style
      {"W", {2}},                                             // write mode
      {"@", {2, 2}, true},                                    // text at a position
      {"1B", {2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 6}},  // button style
      {"1U", {2, 2, 2, 2, 2, 1, 1}, true},                    // button
      {"#", {}},                                              // no more RIPscrip
  };
  return shapes;
}

const CommandShape* shapeOf(std::string_view name) {
  for (const CommandShape& shape : commandShapes()) {
    if (shape.name == name) return &shape;
  }
  return nullptr;
}

void parseLine(std::string_view line, int lineNumber, std::vector<RipCommand>& commands,
               std::vector<RipProblem>& problems) {
  std::size_t at = line.find('|');
  if (line.substr(0, at) != "!") {
    problems.push_back({lineNumber, "a RIPscrip line must begin with \"!|\""});
    return;
  }
  while (at != std::string_view::npos) {
    const std::size_t next = line.find('|', at + 1);
    std::string_view body = line.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    at = next;
    if (body.empty()) {
      problems.push_back({lineNumber, "an empty command"});
      continue;
    }
    const std::size_t nameLength = body[0] == '1' && body.size() > 1 ? 2 : 1;
    RipCommand command;
    command.line = lineNumber;
    command.name = std::string(body.substr(0, nameLength));
    body.remove_prefix(nameLength);
    const CommandShape* shape = shapeOf(command.name);
    if (shape == nullptr) {
      problems.push_back({lineNumber, "unknown command |" + command.name});
      continue;
    }
    bool good = true;
    for (const int width : shape->widths) {
      if (body.size() < static_cast<std::size_t>(width)) {
        problems.push_back({lineNumber, "|" + command.name + ": the parameters are cut short"});
        good = false;
        break;
      }
      const int value = megaNum(body.substr(0, static_cast<std::size_t>(width)));
      if (value < 0) {
        problems.push_back({lineNumber, "|" + command.name + ": \"" +
                                            std::string(body.substr(0, width)) +
                                            "\" is not a MegaNum"});
        good = false;
        break;
      }
      command.numbers.push_back(value);
      body.remove_prefix(static_cast<std::size_t>(width));
    }
    if (!good) continue;
    if (shape->text) {
      command.text = std::string(body);
    } else if (!body.empty()) {
      problems.push_back({lineNumber, "|" + command.name + ": parameters of the wrong length"});
      continue;
    }
    commands.push_back(std::move(command));
  }
}

}  // namespace

int megaNum(std::string_view digits) {
  // Six digits reach past an int; such values (reserved fields) saturate.
  long long value = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
    if (digit < 0) return -1;
    value = std::min<long long>(value * 36 + digit, std::numeric_limits<int>::max());
  }
  return static_cast<int>(value);
}

std::vector<RipCommand> parseRip(std::string_view bytes, std::vector<RipProblem>& problems) {
  std::vector<RipCommand> commands;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    if (!line.empty() && line[0] == '!') parseLine(line, lineNumber, commands, problems);
    start = end + 1;
  }
  return commands;
}

std::vector<RipProblem> checkRip(std::string_view bytes) {
  std::vector<RipProblem> problems;
  for (const RipCommand& command : parseRip(bytes, problems)) {
    if (command.name != "1U" && command.name != "v") continue;
    const std::vector<int>& n = command.numbers;
    const bool inside = n[0] <= n[2] && n[1] <= n[3] && n[2] < SCREEN_WIDTH && n[3] < SCREEN_HEIGHT;
    if (!inside) {
      problems.push_back({command.line, "|" + command.name + ": (" + std::to_string(n[0]) + ", " +
                                            std::to_string(n[1]) + ") to (" + std::to_string(n[2]) +
                                            ", " + std::to_string(n[3]) +
                                            ") lies outside the 640 x 350 screen"});
    }
  }
  std::stable_sort(problems.begin(), problems.end(),
                   [](const RipProblem& a, const RipProblem& b) { return a.line < b.line; });
  return problems;
}

bool isRipFile(std::string_view bytes) {
  return bytes.substr(0, 2) == "!|" || bytes.find("\n!|") != std::string_view::npos;
}

}  // namespace tavrell::view
