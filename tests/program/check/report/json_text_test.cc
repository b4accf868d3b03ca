#include "program/check/report/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrell {
namespace {

TEST(JsonString, EscapesWhatJsonMustAndKeepsEveryByte) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"JOHN Q CALLER", "\"JOHN Q CALLER\""},
      {"DATA\\tavrell.dat", "\"DATA\\\\tavrell.dat\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\r\nb\tc", "\"a\\r\\nb\\tc\""},
      {std::string("\x00\x01\x1b\x7f", 4), "\"\\u0000\\u0001\\u001b\\u007f\""},
      // Well-formed UTF-8 stays: e acute, the euro sign, an emoji.
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
      // CP437 bytes and broken sequences: each byte is the character of its
      // number (0xB3 is U+00B3), so the text stays valid UTF-8.
      {"\xB3\xC4", "\"\xC2\xB3\xC3\x84\""},
      {"\xE2\x82", "\"\xC3\xA2\xC2\x82\""},
      {"\xC0\xAF", "\"\xC3\x80\xC2\xAF\""},                          // overlong
      {"\xED\xA0\x80", "\"\xC3\xAD\xC2\xA0\xC2\x80\""},              // a surrogate
      {"\xF4\x90\x80\x80", "\"\xC3\xB4\xC2\x90\xC2\x80\xC2\x80\""},  // above U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(jsonString(c.text), c.json);
  }
}

}  // namespace
}  // namespace tavrell
