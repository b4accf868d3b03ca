#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace tavrell {

/// Doors on one menu page.
inline constexpr int PAGE_ROWS = 10;

/// Ends every line of both menus and of their copies.
inline constexpr std::string_view MENU_LINE_END = "\r\n";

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

// A template is written as its parts, each run of one repeated byte by its
// count, so its width can be read and checked; the parts are joined at
// compile time into bytes that last as long as the program.
namespace layout {

template <std::size_t N>
struct Bytes {
  char at[N];
};

template <std::size_t N>
constexpr Bytes<N - 1> text(const char (&literal)[N]) {
  Bytes<N - 1> bytes{};
  for (std::size_t i = 0; i + 1 < N; ++i) bytes.at[i] = literal[i];
  return bytes;
}

template <std::size_t N>
constexpr Bytes<N> repeated(char c) {
  Bytes<N> bytes{};
  for (char& byte : bytes.at) byte = c;
  return bytes;
}

template <std::size_t N>
constexpr Bytes<N> blanks() {
  return repeated<N>(' ');
}

constexpr Bytes<1> one(char c) { return {{c}}; }

template <std::size_t... N>
constexpr Bytes<(N + ...)> join(const Bytes<N>&... parts) {
  Bytes<(N + ...)> joined{};
  std::size_t to = 0;
  (([&] {
     for (char c : parts.at) joined.at[to++] = c;
   }()),
   ...);
  return joined;
}

/// The size of `lines` one after another, each ended by `lineEnd`.
constexpr std::size_t linesSize(std::span<const std::string_view> lines, std::string_view lineEnd) {
  std::size_t size = 0;
  for (const std::string_view line : lines) size += line.size() + lineEnd.size();
  return size;
}

/// `lines` one after another, each ended by `lineEnd`, in `N` bytes.
template <std::size_t N>
constexpr Bytes<N> lines(std::span<const std::string_view> lines, std::string_view lineEnd) {
  Bytes<N> block{};
  std::size_t to = 0;
  for (const std::string_view line : lines) {
    for (const char c : line) block.at[to++] = c;
    for (const char c : lineEnd) block.at[to++] = c;
  }
  return block;
}

template <auto BYTES>
inline constexpr auto kept = BYTES;

/// The bytes laid out, as a view of bytes that last as long as the program.
template <auto BYTES>
inline constexpr std::string_view laidOut{kept<BYTES>.at, sizeof kept<BYTES>.at};

/// The lines of the array `LINES`, each with its CR LF, as one block of
/// bytes, which a menu takes whole.
template <const auto& LINES>
inline constexpr std::string_view crlfLines =
    laidOut<lines<linesSize(LINES, "\r\n")>(LINES, "\r\n")>;

}  // namespace layout

// The fixed pieces of both menus, each one line without its line end. The
// RIPscrip lines rely on the drawing state that the lines before them set, so
// they are written in the order the menu writer gives them.

/// Text window, viewport, reset, kill mouse fields, triplex size 2, white.
inline constexpr std::string_view RIP_SCREEN_RESET =
    "!|w0000271610|v0000HR9P|*|1K|Y01000200|c0F|=00000001|W00";
/// "Tav Rell" at (250, 10), then the 8x8 font for the rest of the page.
inline constexpr std::string_view RIP_TITLE = "!|@6Y0ATav Rell|Y00000100";
/// Light blue from here on; the words start at x 456.
inline constexpr std::string_view RIP_NOGRAPHICS_LABEL = layout::laidOut<layout::join(
    layout::text("!|c09|@0014"), layout::blanks<57>(), layout::text("No graphics"))>;
inline constexpr std::string_view RIP_ANSI_LABEL = layout::laidOut<layout::join(
    layout::text("!|@001E"), layout::blanks<57>(), layout::text("Ansi "))>;
inline constexpr std::string_view RIP_COLUMN_HEADER = layout::laidOut<layout::join(
    layout::text("!|@001O"), layout::blanks<3>(), layout::text("Door Name"), layout::blanks<17>(),
    layout::text("Last User"), layout::blanks<13>(), layout::text("Used"), layout::blanks<2>(),
    layout::text("Rip"), layout::blanks<2>(), layout::text("Date"), layout::blanks<4>(),
    layout::text("Time"), layout::blanks<4>())>;
/// Centred labels, chiselled, blue surface.
inline constexpr std::string_view RIP_ROW_BUTTON_STYLE = "!|1B00000200ZY030F080F080100020B07000000";
/// The head of the button of page row r at index r-1: x 20 to 620, y 280-20r
/// to 300-20r, so row 1 is the lowest. The label and command follow.
inline constexpr std::array<std::string_view, PAGE_ROWS> RIP_ROW_BUTTON = {
    "!|1U0K78H87S0W00<>", "!|1U0K6OH8780W00<>", "!|1U0K64H86O0W00<>", "!|1U0K5KH8640W00<>",
    "!|1U0K50H85K0W00<>", "!|1U0K4GH8500W00<>", "!|1U0K3WH84G0W00<>", "!|1U0K3CH83W0W00<>",
    "!|1U0K2SH83C0W00<>", "!|1U0K28H82S0W00<>",
};
/// Exit Doors for a page that more pages follow, and for the last page.
inline constexpr std::string_view RIP_EXIT_MORE =
    "!|1B00000201DY030F080F080900020B07000000|1U0K8M5U961X00<>Exit Doors<>S^M ^M";
inline constexpr std::string_view RIP_EXIT_LAST =
    "!|1B00000201DY030F080F080900020B07000000|1U0K8M5U961X00<>Exit Doors<>^M";
inline constexpr std::string_view RIP_RELIST = "!|1U648MBO962A00<>ReList<>SL^M";
inline constexpr std::string_view RIP_NEXT_PAGE = "!|1UBY8MH8962600<>Next Page<>C^";
inline constexpr std::string_view RIP_TIME_LEFT =
    "!|c09|@0082   @FIRST@ You have @LEFT@ Minites left";
inline constexpr std::string_view RIP_END = "!|w000000000L|#|#|#";

inline constexpr std::string_view TXT_TOP = layout::laidOut<layout::join(
    layout::text("@0B@ "), layout::one(cp437::TOP_LEFT), layout::repeated<73>(cp437::HORIZONTAL),
    layout::one(cp437::TOP_RIGHT))>;
inline constexpr std::string_view TXT_TITLE = layout::laidOut<layout::join(
    layout::text("@0B@ "), layout::one(cp437::VERTICAL), layout::blanks<24>(),
    layout::text("@0C@  The TAV RELL"), layout::blanks<35>(), layout::text("@0B@"),
    layout::one(cp437::VERTICAL))>;
inline constexpr std::string_view TXT_NOGRAPHICS_LABEL = layout::laidOut<layout::join(
    layout::text("@0B@ "), layout::one(cp437::VERTICAL), layout::text("@0E@"), layout::blanks<55>(),
    layout::text("Nographics"), layout::blanks<8>(), layout::text("@0B@"),
    layout::one(cp437::VERTICAL))>;
inline constexpr std::string_view TXT_ANSI_LABEL = layout::laidOut<layout::join(
    layout::text("@0B@ "), layout::one(cp437::VERTICAL), layout::text("@0E@"), layout::blanks<55>(),
    layout::text("Ansi"), layout::blanks<14>(), layout::text("@0B@"),
    layout::one(cp437::VERTICAL))>;
inline constexpr std::string_view TXT_COLUMN_HEADER = layout::laidOut<layout::join(
    layout::text("@0B@ "), layout::one(cp437::VERTICAL), layout::text("@0E@ ## Door NAME"),
    layout::blanks<15>(), layout::text("Last User"), layout::blanks<12>(), layout::text("Used"),
    layout::blanks<2>(), layout::text("Rip"), layout::blanks<2>(), layout::text("Date"),
    layout::blanks<3>(), layout::text("Time"), layout::blanks<2>(), layout::text("@0B@"),
    layout::one(cp437::VERTICAL))>;
inline constexpr std::string_view TXT_SEPARATOR = layout::laidOut<layout::join(
    layout::text("@0B@ "), layout::one(cp437::TEE_RIGHT), layout::repeated<73>(cp437::HORIZONTAL),
    layout::one(cp437::TEE_LEFT))>;
inline constexpr std::string_view TXT_BOTTOM = layout::laidOut<layout::join(
    layout::text("@0B@ "), layout::one(cp437::BOTTOM_LEFT), layout::repeated<73>(cp437::HORIZONTAL),
    layout::one(cp437::BOTTOM_RIGHT))>;
/// Opens and closes every door row of the text menu.
inline constexpr std::string_view TXT_ROW_EDGE =
    layout::laidOut<layout::join(layout::text("@0B@ "), layout::one(cp437::VERTICAL))>;
inline constexpr std::string_view TXT_TIME_LEFT = "   @FIRST@ You have @LEFT@ Minites left";

}  // namespace tavrell
