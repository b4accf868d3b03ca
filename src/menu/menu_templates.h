#pragma once

#include <array>
#include <string>

namespace tavrell {

/// Doors on one menu page.
inline constexpr int PAGE_ROWS = 10;

namespace cp437 {
inline constexpr char TOP_LEFT = '\xDA';
inline constexpr char TOP_RIGHT = '\xBF';
inline constexpr char HORIZONTAL = '\xC4';
inline constexpr char VERTICAL = '\xB3';
inline constexpr char TEE_RIGHT = '\xC3';  // ├
inline constexpr char TEE_LEFT = '\xB4';   // ┤
inline constexpr char BOTTOM_LEFT = '\xC0';
inline constexpr char BOTTOM_RIGHT = '\xD9';
}  // namespace cp437

// The fixed pieces of both menus, each one line without its line end. The
// RIPscrip lines rely on the drawing state that the lines before them set, so
// they are written in the order the menu writer gives them.

/// Text window, viewport, reset, kill mouse fields, triplex size 2, white.
inline const std::string RIP_SCREEN_RESET =
    "!|w0000271610|v0000HR9P|*|1K|Y01000200|c0F|=00000001|W00";
/// "Tav Rell" at (250, 10), then the 8x8 font for the rest of the page.
inline const std::string RIP_TITLE = "!|@6Y0ATav Rell|Y00000100";
/// Light blue from here on; the words start at x 456.
inline const std::string RIP_NOGRAPHICS_LABEL =
    "!|c09|@0014" + std::string(57, ' ') + "No graphics";
inline const std::string RIP_ANSI_LABEL = "!|@001E" + std::string(57, ' ') + "Ansi ";
inline const std::string RIP_COLUMN_HEADER =
    "!|@001O" + std::string(3, ' ') + "Door Name" + std::string(17, ' ') + "Last User" +
    std::string(13, ' ') + "Used" + std::string(2, ' ') + "Rip" + std::string(2, ' ') + "Date" +
    std::string(4, ' ') + "Time" + std::string(4, ' ');
/// Centred labels, chiselled, blue surface.
inline const std::string RIP_ROW_BUTTON_STYLE = "!|1B00000200ZY030F080F080100020B07000000";
/// The head of the button of page row r at index r-1: x 20 to 620, y 280-20r
/// to 300-20r, so row 1 is the lowest. The label and command follow.
inline const std::array<std::string, PAGE_ROWS> RIP_ROW_BUTTON = {
    "!|1U0K78H87S0W00<>", "!|1U0K6OH8780W00<>", "!|1U0K64H86O0W00<>", "!|1U0K5KH8640W00<>",
    "!|1U0K50H85K0W00<>", "!|1U0K4GH8500W00<>", "!|1U0K3WH84G0W00<>", "!|1U0K3CH83W0W00<>",
    "!|1U0K2SH83C0W00<>", "!|1U0K28H82S0W00<>",
};
/// Exit Doors for a page that more pages follow, and for the last page.
inline const std::string RIP_EXIT_MORE =
    "!|1B00000201DY030F080F080900020B07000000|1U0K8M5U961X00<>Exit Doors<>S^M ^M";
inline const std::string RIP_EXIT_LAST =
    "!|1B00000201DY030F080F080900020B07000000|1U0K8M5U961X00<>Exit Doors<>^M";
inline const std::string RIP_RELIST = "!|1U648MBO962A00<>ReList<>SL^M";
inline const std::string RIP_NEXT_PAGE = "!|1UBY8MH8962600<>Next Page<>C^";
inline const std::string RIP_TIME_LEFT = "!|c09|@0082   @FIRST@ You have @LEFT@ Minites left";
inline const std::string RIP_END = "!|w000000000L|#|#|#";

inline const std::string TXT_TOP =
    std::string("@0B@ ") + cp437::TOP_LEFT + std::string(73, cp437::HORIZONTAL) + cp437::TOP_RIGHT;
inline const std::string TXT_TITLE = std::string("@0B@ ") + cp437::VERTICAL + std::string(24, ' ') +
                                     "@0C@  The TAV RELL" + std::string(35, ' ') + "@0B@" +
                                     cp437::VERTICAL;
inline const std::string TXT_NOGRAPHICS_LABEL = std::string("@0B@ ") + cp437::VERTICAL + "@0E@" +
                                                std::string(55, ' ') + "Nographics" +
                                                std::string(8, ' ') + "@0B@" + cp437::VERTICAL;
inline const std::string TXT_ANSI_LABEL = std::string("@0B@ ") + cp437::VERTICAL + "@0E@" +
                                          std::string(55, ' ') + "Ansi" + std::string(14, ' ') +
                                          "@0B@" + cp437::VERTICAL;
inline const std::string TXT_COLUMN_HEADER =
    std::string("@0B@ ") + cp437::VERTICAL + "@0E@ ## Door NAME" + std::string(15, ' ') +
    "Last User" + std::string(12, ' ') + "Used" + std::string(2, ' ') + "Rip" +
    std::string(2, ' ') + "Date" + std::string(3, ' ') + "Time" + std::string(2, ' ') + "@0B@" +
    cp437::VERTICAL;
inline const std::string TXT_SEPARATOR =
    std::string("@0B@ ") + cp437::TEE_RIGHT + std::string(73, cp437::HORIZONTAL) + cp437::TEE_LEFT;
inline const std::string TXT_BOTTOM = std::string("@0B@ ") + cp437::BOTTOM_LEFT +
                                      std::string(73, cp437::HORIZONTAL) + cp437::BOTTOM_RIGHT;
/// Opens and closes every door row of the text menu.
inline const std::string TXT_ROW_EDGE = std::string("@0B@ ") + cp437::VERTICAL;
inline const std::string TXT_TIME_LEFT = "   @FIRST@ You have @LEFT@ Minites left";

}  // namespace tavrell
