#pragma once

#include <string>

#include "view/parse/rip_script.h"
#include "view/terminal/display_list.h"
#include "view/terminal/terminal_state.h"

namespace tavrell::view {

/// Runs RIPscrip commands one after another on a terminal's state: each
/// command goes to its handler, which changes the state or adds to the
/// display list.
class RipInterpreter {
 public:
  RipInterpreter(TextWidth strokedWidth, IconSource icons);

  void run(const RipCommand& c);
  /// Names something the picture leaves out, once.
  void skip(const std::string& what) { state_.skip(what); }
  bool ended() const { return state_.ended; }
  RipScreen take() { return std::move(state_.screen); }

 private:
  TerminalState state_;
};

}  // namespace tavrell::view
