/*
 * Checks the rules by which TextReader cuts a file's bytes into values: where a value ends, when
 * the file ends, how integers are read and how lines are counted. The readers work on bytes held
 * in memory, under a name that failure messages begin with. Most tests run a table of cases and
 * print the bytes of a case that fails. Reads move the reader on, so the order of calls within a
 * test matters.
 */
#include "base/text/text_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/run_failure.h"
#include "console_texts.h"

namespace tavrell {
namespace {

// Asks atEnd before each read, because a read past the end throws. Bytes that end in stray blanks
// would still throw here, as EndOfFileRule shows.
std::vector<std::string> allFields(const std::string& bytes) {
  TextReader reader(bytes, "test");
  std::vector<std::string> values;
  while (!reader.atEnd()) values.push_back(reader.readField());
  return values;
}

using Values = std::vector<std::string>;
using namespace std::string_literals;

TEST(FieldRule, SplitsAtCommasAndLineEnds) {
  struct Case {
    std::string bytes;
    Values expected;
  };
  // Quotes keep commas and line ends inside a value, and the closing quote ends it even with no
  // comma after it: `"q"rest` is two values. Leading spaces and tabs go, but only spaces are cut
  // from the end, so `tabbed` keeps its tab. NUL bytes are dropped, and 0x1A ends the file.
  const Case cases[] = {
      {"C:\\BBS\\DOORS\r\n", {"C:\\BBS\\DOORS"}},
      {"\"C:\\BBS,NEW\"\r\n", {"C:\\BBS,NEW"}},
      {"C:\\BBS,NEW\r\n", {"C:\\BBS", "NEW"}},
      {"abc, def\r\n", {"abc", "def"}},
      {"  lead and trail  \r\n", {"lead and trail"}},
      {"\t tabbed\t \r\n", {"tabbed\t"}},
      {"\r\nnext\r\n", {"", "next"}},
      {"a\0b\r\n"s, {"ab"}},
      {"last line without end", {"last line without end"}},
      {"\"quoted \r\n lines, kept\"\r\nx\r\n", {"quoted \r\n lines, kept", "x"}},
      {"\"q\"  ,next\r\n", {"q", "next"}},
      {"\"q\"rest\r\n", {"q", "rest"}},
      {"\"unclosed, to the end", {"unclosed, to the end"}},
      {"one\r\ntwo\r\n\x1A"
       "junk\r\n",
       {"one", "two"}},
      // Bare LF ends a value as CR LF does; a lone CR still ends one.
      {"one\ntwo\n", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"one\n\rtwo", {"one", "", "two"}},
      {"\"q\"\nnext\n", {"q", "next"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(allFields(c.bytes), c.expected) << "bytes '" << c.bytes << "'";
  }
}

TEST(EndOfFileRule, TrailingBlanksOrEmptyLineMeanOneMoreRead) {
  TextReader blanks("a\r\n  ", "test");
  EXPECT_EQ(blanks.readField(), "a");
  // The two blanks are still unread bytes, so the file is not at its end, yet they hold no value
  // and the next read fails.
  EXPECT_FALSE(blanks.atEnd());
  EXPECT_THROW(blanks.readField(), RunFailure);

  // An empty line, unlike stray blanks, is a value of its own: it reads as an empty string, and
  // only then is the end reached.
  TextReader emptyLine("a\r\n\r\n", "test");
  emptyLine.readField();
  EXPECT_FALSE(emptyLine.atEnd());
  EXPECT_EQ(emptyLine.readField(), "");
  EXPECT_TRUE(emptyLine.atEnd());
}

TEST(IntegerFieldRule, RoundsHalvesToEvenAndConsumesTheLine) {
  struct Case {
    std::string bytes;
    int expected;
    std::string next;  // the field that follows
  };
  // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text that starts with no
  // number gives 0, and so does a quoted "5". Letters joined to the digits are consumed with them,
  // but a space ends the number, so `12 abc` leaves abc for the next read.
  const Case cases[] = {
      {" 12 \r\nnext", 12, "next"},
      {"12abc\r\nnext", 12, "next"},
      {"abc\r\nnext", 0, "next"},
      {"2.5\r\nnext", 2, "next"},
      {"3.5\r\nnext", 4, "next"},
      {"-3 \r\nnext", -3, "next"},
      {"\r\nnext", 0, "next"},
      {"32767\r\nnext", 32767, "next"},
      {"-32768,next", -32768, "next"},
      {"12 abc\r\n", 12, "abc"},
      {"\"5\"\r\nnext", 0, "next"},
      {"7\nnext\n", 7, "next"},
      // Counts that look as written but are not quite: read by the full rule.
      {" 32767 \rnext", 32767, "next"},
      {"  4 \r\nnext", 4, "next"},
      {" 12345 \r\nx", 12345, "x"},
      {" 5  \r\nnext", 5, "next"},
      {" 5 ,next", 5, "next"},
      {" 032767 \r\nx", 32767, "x"},
  };
  for (const Case& c : cases) {
    TextReader reader(c.bytes, "test");
    EXPECT_EQ(reader.readIntegerField(), c.expected) << "bytes '" << c.bytes << "'";
    // Shows where the integer read stopped: blanks and the line end after the number must be gone,
    // and nothing of the next value.
    EXPECT_EQ(reader.readField(), c.next) << "bytes '" << c.bytes << "'";
  }
}

TEST(IntegerFieldRule, OutOfRangeOrPastTheEndFailsNamingFileAndValue) {
  // The last case is out of range only by rounding: 32767.5 lies halfway, and its even neighbour
  // is 32768.
  for (const std::string bytes : {"32768\r\n", "-32769\r\n", "1E40\r\n", "32767.5\r\n"}) {
    TextReader reader(bytes, "DATA\\tavrell.dat");
    std::string value = bytes;
    // The message quotes the value without its line end, so the expected text is cut at the CR.
    value.erase(value.find('\r'));
    EXPECT_EQ(testing::failureOf([&] { reader.readIntegerField("entry 1, use count"); }),
              "DATA\\tavrell.dat: entry 1, use count: the value \"" + value +
                  "\" is outside -32768..32767");
  }
  // Blanks with no line end hold no value, so this read fails, whereas an empty line reads as 0.
  TextReader empty("   ", "f");
  EXPECT_THROW(empty.readIntegerField(), RunFailure);
}

TEST(ReadingPastTheEnd, FailsForEveryKindOfRead) {
  TextReader reader("", "empty.txt");
  EXPECT_TRUE(reader.atEnd());
  EXPECT_THROW(reader.readField(), RunFailure);
  // The caller's label stands between the file's name and the reason, so that the message tells
  // which value was missing.
  EXPECT_EQ(testing::failureOf([&] { reader.readField("entry 2, name"); }),
            "empty.txt: entry 2, name: the file ends before this value");
}

// Where each value begins and how many lines the file has, as the reader
// counts lines: CR LF, a lone CR and an LF each end one.
TEST(LineCounting, LinesOfValuesAndOfTheFile) {
  struct Case {
    std::string bytes;
    std::vector<std::size_t> valueLines;
    std::size_t lineCount;
  };
  const Case cases[] = {
      {"a\r\nb\r\nc\r\n", {1, 2, 3}, 3},
      {"a\r\nb\r\nc", {1, 2, 3}, 3},
      {"a,b\r\nc", {1, 1, 2}, 2},
      {"a\nb\rc\r\n", {1, 2, 3}, 3},
      {"\r\n\r\nc", {1, 2, 3}, 3},
      {"\"two\r\nlines\",x\r\ny", {1, 2, 3}, 3},
      {"a\r\n\x1A"
       "b\r\nc\r\n",
       {1},
       1},
      {"", {}, 0},
  };
  for (const Case& c : cases) {
    TextReader reader(c.bytes, "test");
    std::vector<std::size_t> lines;
    while (!reader.atEnd()) {
      // Taken before the read, since it is the line of the value about to be read that is wanted.
      lines.push_back(reader.lineNumber());
      reader.readField();
    }
    EXPECT_EQ(lines, c.valueLines) << "bytes '" << c.bytes << "'";
    EXPECT_EQ(reader.lineCount(), c.lineCount) << "bytes '" << c.bytes << "'";
  }
}

TEST(LineCounting, OnlyBlankLinesLeft) {
  struct Case {
    std::string bytes;
    bool blankAfterFirstValue;
  };
  // Spaces, tabs and line ends are blank, and so is having nothing left. A comma is not, for it
  // ends a value. A NUL is not blank either, although reading a value drops it. What follows 0x1A
  // is past the end and does not count.
  const Case cases[] = {
      {"a\r\n", true},
      {"a\r\n\r\n", true},
      {"a\r\n \t \r\n\n\r", true},
      {"a", true},
      {"a\r\n   ", true},
      {"a\r\n\r\nb", false},
      {"a\r\n\x1A"
       "b",
       true},
      {"a\r\n ,\r\n", false},
      {"a\r\n\0\r\n"s, false},
  };
  for (const Case& c : cases) {
    TextReader reader(c.bytes, "test");
    // Before the first read the value `a` still lies ahead, so the answer must be no in each case.
    EXPECT_FALSE(reader.onlyBlankLinesLeft()) << "bytes '" << c.bytes << "'";
    reader.readField();
    EXPECT_EQ(reader.onlyBlankLinesLeft(), c.blankAfterFirstValue) << "bytes '" << c.bytes << "'";
  }
}

}  // namespace
}  // namespace tavrell
