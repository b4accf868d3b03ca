#include "dialects/dialect_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrell {
namespace {

// One line at a time: what each code becomes, what is left alone, and the
// colour carried from line to line.
TEST(DialectLine, EachCodeInTheDialectAndTheColourCarriedOn) {
  struct Case {
    HostDialect dialect;
    std::vector<std::string> lines;
    std::string expected;  // the lines, each followed by "/"
  };
  const std::string A = "\x01";
  const Case cases[] = {
      {HostDialect::RENEGADE,
       {"no colour yet", "@1E@x @9F@y", "z", "@0A@w"},
       "no colour yet/|14|17x |15|17y/|15|17z/|10|16w/"},
      {HostDialect::MYSTIC, {"@0B@", "", "@NOPAUSE@"}, "|11|16/|11|16/|11|16|PO/"},
      {HostDialect::SYNCHRONET,
       {"@1E@x @9F@y", "z"},
       A + "N" + A + "H" + A + "Y" + A + "4x " + A + "N" + A + "H" + A + "W" + A + "4" + A +
           "Iy/z/"},
      {HostDialect::ANSI, {"@9F@y @CLS@"}, "\x1b[0;1;5;37;44my \x1b[2J\x1b[H/"},
      {HostDialect::PCBOARD, {"@0b@ @0G@ @X1E @1E@ @@0C@@"}, "@0b@ @0G@ @X1E @X1E @@X0C@/"},
      // A door named with a macro the dialect has no code for keeps it.
      {HostDialect::ANSI, {"@FIRST@ @LEFT@ @PAUSE@."}, "@FIRST@ @LEFT@ ./"},
      {HostDialect::WWIV, {"@FIRST@ @LEFT@"}, "@FIRST@ |@%/"},
  };
  for (const Case& c : cases) {
    const DialectCodes& codes = dialectCodes(c.dialect);
    SCOPED_TRACE(codes.kind);
    int attribute = -1;
    std::string out;
    for (const std::string& line : c.lines) {
      appendInDialect(out, codes, line, attribute);
      out += "/";
    }
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace tavrell
