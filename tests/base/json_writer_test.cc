#include "base/json_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrell {
namespace {

TEST(JsonString, EscapesWhatJsonMustAndTreatsBytesThatAreNoUtf8AsAsked) {
  struct Case {
    std::string text;
    std::string latin1;    // NotUtf8::AS_LATIN1
    std::string replaced;  // NotUtf8::REPLACED, where it differs
  };
  const Case cases[] = {
      {"", "\"\"", ""},
      {"JOHN Q CALLER", "\"JOHN Q CALLER\"", ""},
      {"DATA\\tavrell.dat", "\"DATA\\\\tavrell.dat\"", ""},
      {"say \"hi\"", "\"say \\\"hi\\\"\"", ""},
      {"a\r\nb\tc\bd\fe", "\"a\\r\\nb\\tc\\bd\\fe\"", ""},
      {std::string("\x00\x01\x1b\x7f", 4), "\"\\u0000\\u0001\\u001b\\u007f\"", ""},
      // Well-formed UTF-8 stays: e acute, the euro sign, an emoji; C1
      // controls are escaped.
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", ""},
      {"\xC2\x85\xC2\x9F\xC2\xA0", "\"\\u0085\\u009f\xC2\xA0\"", ""},
      // CP437 bytes and broken sequences: each byte the character of its
      // number (0xB3 is U+00B3), or U+FFFD for each piece that begins no
      // character.
      {"\xB3\xC4", "\"\xC2\xB3\xC3\x84\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\x85", "\"\\u0085\"", "\"\xEF\xBF\xBD\""},
      {"\xE2\x82", "\"\xC3\xA2\\u0082\"", "\"\xEF\xBF\xBD\""},  // cut short by the end
      {"\xE2\x82X", "\"\xC3\xA2\\u0082X\"", "\"\xEF\xBF\xBDX\""},
      {"\xF0\x9F\x98 ", "\"\xC3\xB0\\u009f\\u0098 \"", "\"\xEF\xBF\xBD \""},
      {"\xC0\xAF", "\"\xC3\x80\xC2\xAF\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // overlong
      {"\xE0\x80", "\"\xC3\xA0\\u0080\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},   // overlong
      {"\xED\xA0\x80", "\"\xC3\xAD\xC2\xA0\\u0080\"",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"\xF4\x90\x80\x80", "\"\xC3\xB4\\u0090\\u0080\\u0080\"",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // above U+10FFFF
      {"\xF8\xFF", "\"\xC3\xB8\xC3\xBF\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latin1);
    EXPECT_EQ(jsonString(c.text, NotUtf8::AS_LATIN1), c.latin1);
    EXPECT_EQ(jsonString(c.text, NotUtf8::REPLACED), c.replaced.empty() ? c.latin1 : c.replaced);
  }
}

TEST(JsonWriter, LaysOutContainersOneMemberALineOrOnOneLine) {
  JsonWriter json(NotUtf8::AS_LATIN1);
  json.beginObject();
  json.key("ready");
  json.boolean(true);
  json.key("groups");
  json.beginArray(JsonWriter::Layout::ONE_LINE);
  json.string("bbs");
  json.string("dialout");
  json.endArray();
  json.key("none");
  json.beginArray();
  json.endArray();
  json.key("nodes");
  json.beginArray();
  json.beginObject();
  json.key("node");
  json.number(-3);
  json.key("facts");
  json.beginArray();
  json.beginObject(JsonWriter::Layout::ONE_LINE);
  json.member("topic", "door list");
  json.key("doors");
  json.beginArray();  // within a one-line object: on its line too
  json.number(std::uint64_t{18446744073709551615U});
  json.number(0);
  json.endArray();
  json.key("empty");
  json.beginObject(JsonWriter::Layout::ONE_LINE);
  json.endObject();
  json.endObject();
  json.endArray();
  json.endObject();
  json.endArray();
  json.endObject();
  EXPECT_EQ(
      json.text(),
      "{\n"
      "  \"ready\": true,\n"
      "  \"groups\": [\"bbs\", \"dialout\"],\n"
      "  \"none\": [],\n"
      "  \"nodes\": [\n"
      "    {\n"
      "      \"node\": -3,\n"
      "      \"facts\": [\n"
      "        {\"topic\": \"door list\", \"doors\": [18446744073709551615, 0], \"empty\": {}}\n"
      "      ]\n"
      "    }\n"
      "  ]\n"
      "}");
}

}  // namespace
}  // namespace tavrell
