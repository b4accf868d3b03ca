/*
 * Splits a RIP file into pages, and turns one page into a screen by parsing it whole and then
 * running its commands in order on a single interpreter.
 */
#include "view/interpret/rip_screen.h"

#include "view/host_codes/host_text.h"
#include "view/interpret/rip_interpreter.h"

namespace tavrell::view {

std::vector<std::string> ripPages(std::string_view bytes) {
  std::vector<std::string> pages;
  for (std::string& part : hostPages(bytes)) {
    if (part.find("|*") != std::string::npos) pages.push_back(std::move(part));
  }
  // Input that is empty or holds only line breaks gives no pages.
  if (pages.empty() && bytes.find_first_not_of("\r\n") != std::string_view::npos) {
    pages.emplace_back(bytes);
  }
  return pages;
}

RipScreen interpretRip(std::string_view page, const TextWidth& strokedWidth,
                       const IconSource& icons) {
  std::vector<RipProblem> problems;
  const std::vector<RipCommand> commands = parseRip(page, problems);
  RipInterpreter terminal(strokedWidth, icons);
  for (const RipProblem& problem : problems) {
    terminal.skip(problem.message);
  }
  for (const RipCommand& command : commands) {
    // Tested before each command, so commands after the one that ends the script do not run.
    if (terminal.ended()) break;
    terminal.run(command);
  }
  return terminal.take();
}

}  // namespace tavrell::view
