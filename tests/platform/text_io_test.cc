/*
 * Exercises the text reader and writer on an in-memory platform whose files are a map from path to
 * bytes. Reading takes fields until atEnd and compares the whole list; writing compares the exact
 * bytes the map holds before and after close.
 */
#include "platform/text_io.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fake_platform.h"

namespace tavrell {
namespace {

using Values = std::vector<std::string>;

// Windows editors start a file with one; it belongs to no value.
TEST(OpenRead, ByteOrderMarkAtTheStartIsNoPartOfTheFirstValue) {
  struct Case {
    std::string bytes;
    Values values;
  };
  const std::string bom(BYTE_ORDER_MARK);
  // One mark is dropped, and just at the very start: a second mark, a mark on a later line and the
  // mark's first two bytes alone stay in the value. A file of nothing but a mark has no values,
  // not one empty value.
  const Case cases[] = {
      {bom + "DATA\r\nDOOR.SYS\r\n", {"DATA", "DOOR.SYS"}},
      {bom + "\r\nx", {"", "x"}},
      {bom, {}},
      {bom + bom + "x", {bom + "x"}},
      {"DATA\r\n" + bom + "x", {"DATA", bom + "x"}},
      {bom.substr(0, 2) + "x", {bom.substr(0, 2) + "x"}},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.files["f.txt"] = c.bytes;
    TextReader reader = openRead(platform, {"f.txt", "", ""}, 1000);
    Values values;
    while (!reader.atEnd()) values.push_back(reader.readField());
    EXPECT_EQ(values, c.values) << "bytes '" << c.bytes << "'";
  }
}

TEST(TextWriter, WritesCrLfLinesOnlyWhenClosed) {
  FakePlatform platform;
  TextWriter writer = openWrite(platform, {"out.txt", "", ""});
  writer.writeLine("abc");
  writer.writeIntegerLine(12);
  writer.writeIntegerLine(-3);
  writer.writeIntegerLine(0);
  static_assert(sizeof(int) == 4);
  writer.writeIntegerLine(std::numeric_limits<int>::min());  // also where long has 32 bits
  // count() is used because operator[] would itself add the file to the map.
  EXPECT_EQ(platform.files.count("out.txt"), 0U);
  writer.close();
  // A number is followed by a blank and has a blank where a minus sign would stand: 12 gives " 12
  // ", -3 gives "-3 ".
  EXPECT_EQ(platform.files["out.txt"], "abc\r\n 12 \r\n-3 \r\n 0 \r\n-2147483648 \r\n");

  TextWriter bare = openWrite(platform, {"lf.txt", "", ""}, "\n");
  bare.writeLine("GR");
  bare.close();
  EXPECT_EQ(platform.files["lf.txt"], "GR\n");
}

TEST(TextWriter, ADestroyedWriterLeavesTheFileAsItWas) {
  FakePlatform platform;
  platform.files["out.txt"] = "old\r\n";
  {
    TextWriter writer = openWrite(platform, {"out.txt", "", ""});
    writer.writeLine("new");
  }
  EXPECT_EQ(platform.files["out.txt"], "old\r\n");
}

}  // namespace
}  // namespace tavrell
