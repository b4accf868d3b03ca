#include "base/text/text_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tavrell {
namespace {

TEST(TextLines, EndAtCrLfALoneCrOrABareLf) {
  using Lines = std::vector<std::string_view>;
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"Chess\r\n 12 \r\n", {"Chess", " 12 "}},
      {"Chess\r\n 12 ", {"Chess", " 12 "}},  // a last line without its line end
      {"Chess\r 12 \rYes\r", {"Chess", " 12 ", "Yes"}},
      {"Chess\n 12 \nYes", {"Chess", " 12 ", "Yes"}},
      {"A\n\rB\r\r\nC\r\n\r\n", {"A", "", "B", "", "C", ""}},  // LF CR is two ends
      {std::string("A,\"B\"\0\t\r\n", 9), {std::string_view("A,\"B\"\0\t", 7)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textLines(c.bytes), c.lines) << c.bytes;
  }
}

// The search a block at a time finds what a byte-by-byte look finds, line
// ends near and across the blocks' bounds included.
TEST(TextLines, TheLineEndIsWhereAPlainLookFindsIt) {
  const auto plainLineEnd = [](std::string_view bytes, std::size_t from) {
    while (from < bytes.size() && bytes[from] != '\r' && bytes[from] != '\n') ++from;
    return from;
  };
  std::mt19937 random(36);
  for (int round = 0; round < 300; ++round) {
    // Mostly text, with line ends from dense to a few in a thousand bytes.
    const std::size_t size = random() % 1200;
    const unsigned ends = 1 + random() % 400;
    std::string bytes(size, 'x');
    for (char& c : bytes) {
      const unsigned pick = random() % 1000;
      if (pick < ends) c = pick % 2 == 0 ? '\r' : '\n';
    }
    for (std::size_t from = 0; from <= size; ++from) {
      ASSERT_EQ(lineEndFrom(bytes, from), plainLineEnd(bytes, from))
          << "from " << from << " of " << size;
    }
  }
}

}  // namespace
}  // namespace tavrell
