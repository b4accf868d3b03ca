#pragma once

#include <string>

#include "view/parse/rip_script.h"
#include "view/terminal/terminal_state.h"

namespace tavrell::view {

// The text window: its plain lines with their ANSI codes, in character
// cells.
void setTextWindow(TerminalState& t, const RipCommand& c);
void eraseTextWindow(TerminalState& t, const RipCommand& c);
void gotoXY(TerminalState& t, const RipCommand& c);
void home(TerminalState& t, const RipCommand& c);
void eraseToEndOfLine(TerminalState& t, const RipCommand& c);
/// A line that is not RIPscrip, written in the text window from the cursor
/// on, in its ANSI colours (light grey on the background at first).
void rawText(TerminalState& t, const RipCommand& c);

// Graphics text, in the viewport: at the drawing position, and in text
// regions.
void setFontStyle(TerminalState& t, const RipCommand& c);
void textAtPosition(TerminalState& t, const RipCommand& c);
void textAtPoint(TerminalState& t, const RipCommand& c);
void beginTextRegion(TerminalState& t, const RipCommand& c);
void regionText(TerminalState& t, const RipCommand& c);
void endTextRegion(TerminalState& t, const RipCommand& c);

/// `text` in the font in force, with its cell's corner at (x, y) in the
/// viewport.
void drawText(TerminalState& t, int x, int y, const std::string& text, int colour);

}  // namespace tavrell::view
