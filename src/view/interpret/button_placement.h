#pragma once

#include "view/parse/rip_script.h"
#include "view/terminal/terminal_state.h"

namespace tavrell::view {

// Buttons: their base image, the special effects round it, and the label
// placed by the style's orientation.

void setButtonStyle(TerminalState& t, const RipCommand& c);
/// A button at the command's corners in the viewport, in the style in
/// force, and its mouse field when the style makes it a mouse button.
void drawButton(TerminalState& t, const RipCommand& c);

}  // namespace tavrell::view
