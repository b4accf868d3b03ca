#include "base/text/text_lines.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tavrell
