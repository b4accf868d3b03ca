/*
 * Declares the handlers that each carry out one parsed command on the terminal state passed in,
 * drawing in the style that earlier commands left there. They read c.numbers by position, so a
 * command must arrive with its full set of numbers.
 */
#pragma once

#include "view/parse/rip_script.h"
#include "view/terminal/terminal_state.h"

namespace tavrell::view {

// The commands that draw shapes, fills and images, in the viewport's
// coordinates; each takes the command's numbers as its shape gives them.

void drawPixel(TerminalState& t, const RipCommand& c);
void drawLine(TerminalState& t, const RipCommand& c);
void drawRectangle(TerminalState& t, const RipCommand& c);
void drawBar(TerminalState& t, const RipCommand& c);
void drawCircle(TerminalState& t, const RipCommand& c);
void drawOval(TerminalState& t, const RipCommand& c);
void drawFilledOval(TerminalState& t, const RipCommand& c);
void drawArc(TerminalState& t, const RipCommand& c);
void drawPieSlice(TerminalState& t, const RipCommand& c);
void drawOvalPieSlice(TerminalState& t, const RipCommand& c);
void drawBezier(TerminalState& t, const RipCommand& c);
void drawPolygon(TerminalState& t, const RipCommand& c);
void drawFilledPolygon(TerminalState& t, const RipCommand& c);
void drawPolyline(TerminalState& t, const RipCommand& c);
void floodFill(TerminalState& t, const RipCommand& c);
void eraseView(TerminalState& t, const RipCommand& c);
void getImage(TerminalState& t, const RipCommand& c);
// Draws nothing until getImage, loadIcon or a stamped button has filled the clipboard.
void putImage(TerminalState& t, const RipCommand& c);
void loadIcon(TerminalState& t, const RipCommand& c);
// Unlike the others, takes screen coordinates and ignores the viewport.
void copyRegion(TerminalState& t, const RipCommand& c);

}  // namespace tavrell::view
