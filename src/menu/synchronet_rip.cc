#include "menu/synchronet_rip.h"

#include <algorithm>

namespace tavrell {

// A click reaches Synchronet's door menu through up to three readers, each
// of which takes keys:
// - the pause at the "@PAUSE@" of a full page takes one key; "N" stops the
//   file there, any other key shows what follows (so the "S" of the RIP
//   menu's commands goes on, and the rest of the click is lost after it);
// - after any RIP file, for a caller whose screen size is "auto", the host
//   asks the terminal its size and takes the next waiting key as the answer;
// - its number prompt then takes digits and CR and passes over letters
//   other than "Q", which quits.
// So every command that ends at the prompt starts with "NN": on a page the
// pause waits on, the first stops the file and the second is the size
// check's, or passed over when there is none; on a page without a pause
// the prompt passes over both.
std::string synchronetButtonCommand(std::string_view command) {
  static constexpr std::string_view STOP = "NN";
  static constexpr std::string_view ENTER = "^M";
  // A door's number or the ReList letter, then CR.
  if (command.starts_with('S') && command.ends_with(ENTER) &&
      command.find(' ') == std::string_view::npos) {
    std::string stopped(STOP);
    stopped += command.substr(1);
    return stopped;
  }
  // Exit Doors: an empty answer, on every page.
  if (command == "S^M ^M" || command == ENTER) {
    std::string stopped(STOP);
    stopped += ENTER;
    return stopped;
  }
  // Next Page: any key but N goes on from the pause. The RIP menu's caret
  // with nothing after it makes a terminal send bytes of its own after the C.
  if (command == "C^") return "C";
  return std::string(command);
}

std::string synchronetRipMenu(std::string_view ripMenu) {
  static constexpr std::string_view LINE_END = "\r\n";
  static constexpr std::string_view BUTTON = "|1U";
  // A button's text is icon, label and host command, split by "<>"; a door's
  // name in the label may hold "<>" itself, the command never does.
  static constexpr std::string_view SPLIT = "<>";
  std::string menu;
  menu.reserve(ripMenu.size() + ripMenu.size() / 16);
  for (std::size_t start = 0; start < ripMenu.size();) {
    std::size_t end = ripMenu.find(LINE_END, start);
    if (end == std::string_view::npos) end = ripMenu.size();
    const std::string_view line = ripMenu.substr(start, end - start);
    const std::size_t split = line.rfind(SPLIT);
    if (line.starts_with('!') && line.find(BUTTON) != std::string_view::npos &&
        split != std::string_view::npos) {
      const std::size_t commandAt = split + SPLIT.size();
      menu += line.substr(0, commandAt);
      menu += synchronetButtonCommand(line.substr(commandAt));
    } else {
      menu += line;
    }
    menu += ripMenu.substr(end, std::min(LINE_END.size(), ripMenu.size() - end));
    start = end + LINE_END.size();
  }
  return menu;
}

}  // namespace tavrell
