/*
 * Checks the conversions between numbers and text, and the helpers for padding, search, dates and
 * the command line, against literal expectations. The tests share no state, and no table row
 * depends on another, so rows can be added anywhere.
 */
#include "base/values.h"

#include <gtest/gtest.h>

namespace tavrell {
namespace {

TEST(NumberValue, ReadsTheNumberAtTheStartIgnoringBlanks) {
  struct Case {
    std::string text;
    double expected;
  };
  // Blanks, tabs and line ends are dropped even between digits, so "19 200" is 19200. Reading
  // stops at the first character that cannot continue the number, and with no digit before it the
  // value is 0. E and d both start an exponent; one without digits is ignored, so "7E+" is 7.
  const Case cases[] = {
      {"19200", 19200},
      {"19 200", 19200},
      {"12/NR", 12},
      {"/N", 0},
      {"", 0},
      {"2 ", 2},
      {"02", 2},
      {"12", 12},
      {"-5", -5},
      {"+7", 7},
      {"\t1\r\n5", 15},
      {"2.5", 2.5},
      {".5", 0.5},
      {"1.2.3", 1.2},
      {"1E3", 1000},
      {"1d2", 100},
      {"25e-1", 2.5},
      {"7E", 7},
      {"7E+", 7},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"000", 0},
      {"0.001", 0.001},
      {"115200", 115200},
      {"1X", 1},
      {"#2", 0},
      {"1234567890123456789", 1234567890123456780.0},
  };
  for (const Case& c : cases) {
    // The comparison allows four units in the last place. Doubles near the 19-digit row stand 256
    // apart, so its last digits cannot be held anyway.
    EXPECT_DOUBLE_EQ(numberValue(c.text), c.expected) << "text '" << c.text << "'";
  }
}

TEST(NumberText, SignCharacterThenDigits) {
  EXPECT_EQ(integerText(5), " 5");
  EXPECT_EQ(integerText(-5), "-5");
  EXPECT_EQ(integerText(0), " 0");
  EXPECT_EQ(integerText(-32768), "-32768");
  EXPECT_EQ(integerText(-2147483647 - 1), "-2147483648");  // no long holds its size on Windows
  EXPECT_EQ(plainNumberText(12), "12");
  EXPECT_EQ(plainNumberText(-3), "-3");

  struct Case {
    float value;
    std::string expected;
  };
  // At most seven significant digits come out: 1234567 stays whole, 12345678 is rounded to
  // 1.234568E+07.
  const Case cases[] = {
      {5, " 5"},
      {-5, "-5"},
      {0, " 0"},
      {12, " 12"},
      {0.5F, " .5"},
      {-0.25F, "-.25"},
      {1e-8F, " 1E-08"},
      {1e-7F, " .0000001"},
      {1234567, " 1234567"},
      {12345678, " 1.234568E+07"},
      {1e7F, " 1E+07"},
      {2.5F, " 2.5"},
      {99, " 99"},
      {100, " 100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numberText(c.value), c.expected) << "value " << c.value;
    EXPECT_EQ(plainNumberText(c.value), c.expected.substr(c.expected[0] == ' ' ? 1 : 0))
        << "value " << c.value;
  }
  // Negative zero has its sign bit set, yet must not print as "-0".
  EXPECT_EQ(plainNumberText(-0.0F), "0");
}

// Zeros after the sign up to the width, as printf's "%0*d" writes them; the
// short fields of dates and times are written digit by digit, the rest not.
TEST(Padded, ZerosAfterTheSignUpToTheWidth) {
  struct Case {
    int value;
    std::size_t width;
    std::string expected;
  };
  const Case cases[] = {
      {0, 1, "0"},
      {7, 2, "07"},
      {99, 2, "99"},
      {100, 2, "100"},
      {5, 4, "0005"},
      {9999, 4, "9999"},
      {10000, 4, "10000"},
      {123, 6, "000123"},
      {-5, 1, "-5"},
      {-5, 4, "-005"},
      {-2147483647 - 1, 1, "-2147483648"},
      {42, 25, "0000000000000000000000042"},
      {-42, 25, "-000000000000000000000042"},
  };
  for (const Case& c : cases) {
    std::string text = "x";
    appendPadded(text, c.value, c.width);
    EXPECT_EQ(text, "x" + c.expected) << c.value << " in " << c.width;
    char put[40];
    EXPECT_EQ(std::string(put, putPadded(put, c.value, c.width)), c.expected)
        << c.value << " in " << c.width;
  }
}

TEST(Texts, UpperCaseSearchDateAndTime) {
  EXPECT_EQ(upperCase("/nr *07 \xE4z"), "/NR *07 \xE4Z");
  // Positions count from 1, which leaves 0 for not found; an empty sought text gives 0 as well.
  EXPECT_EQ(findText("ABC*07", "*"), 4U);
  EXPECT_EQ(findText("ABC", "X"), 0U);
  EXPECT_EQ(findText("AB", "ABC"), 0U);
  EXPECT_EQ(findText("ABC", ""), 0U);
  EXPECT_FALSE(containsText("rip", "RIP"));

  const LocalTime time{2026, 1, 6, 9, 5, 7};
  EXPECT_EQ(dateText(time), "01-06-2026");
  EXPECT_EQ(timeText(time), "09:05:07");
}

TEST(CommandLine, LeadingBlanksGoLettersRiseTailCutAtCrOrNul) {
  EXPECT_EQ(commandLineFrom("  *07 /nr  "), "*07 /NR  ");
  EXPECT_EQ(commandLineFrom("   "), "");
  EXPECT_EQ(commandLineFrom("*07\r/NR"), "*07");
  // The length 7 keeps the embedded NUL and what follows it; a bare literal would end at the NUL
  // and leave nothing to cut.
  EXPECT_EQ(commandLineFrom(std::string("*07\0/NR", 7)), "*07");
}

}  // namespace
}  // namespace tavrell
