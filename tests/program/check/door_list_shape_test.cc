// What a run would misread in the door list's entries: each slip a sysop
// makes with an editor, with the line, the door, what a run does and what to
// change.

#include "program/check/door_list_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/text_file.h"

namespace tavrell {
namespace {

std::string entry(const std::string& name, const std::string& user, const std::string& count,
                  const std::string& rip, const std::string& date, const std::string& time) {
  return name + "\r\n" + user + "\r\n" + count + "\r\n" + rip + "\r\n" + date + "\r\n" + time +
         "\r\n";
}

const std::string CHESS = entry("Chess", "BOB", " 4 ", "Yes", "12-01", "10:00");
const std::string POKER = entry("Poker", "ANN", " 9 ", "No ", "11-30", "23:59");
// A door never used: no date, no time.
const std::string GO = entry("Go", "", " 0 ", "No", "", "");

std::vector<std::string> findingsOf(const std::string& bytes) {
  TextReader file(bytes, "tavrell.dat");
  DoorListSources sources;
  try {
    readDoorTable(file, &sources);
  } catch (const std::exception&) {
    // A list that does not read still shows what moved its values.
  }
  return doorListShapeFindings(sources, "tavrell.dat");
}

TEST(DoorListShape, EachSlipWithItsLineAndWhatToChange) {
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"entries as a run writes them, flags in any case",
       CHESS + POKER + GO + entry("Dice", "", "", "YES", "", "") +
           entry("Cards", "", "-32768", "no ", "", ""),
       {}},
      {"a whole entry on one line", "Chess,BOB,4,Yes,12-01,10:00\r\n" + POKER, {}},
      {"a use count that is not a number",
       CHESS + entry("Poker", "ANN", "abc", "No ", "11-30", "23:59") +
           entry("Dice", "", " 1.5 ", "No ", "", ""),
       {"tavrell.dat, line 9 (door 2, its use count): the use count \"abc\" is not a number: a "
        "run reads it as 0 and writes that back; write the count in digits, 0 for a door never "
        "used",
        "tavrell.dat, line 15 (door 3, its use count): the use count \"1.5\" is not a number: a "
        "run reads it as 2 and writes that back; write the count in digits, 0 for a door never "
        "used"}},
      {"RIP flags other than Yes and No",
       entry("A", "", "", "Y", "", "") + entry("B", "", "", "None", "", "") +
           entry("C", "", "", "", "", ""),
       {"tavrell.dat, line 4 (door 1, its RIP flag): the RIP flag \"Y\" is neither Yes nor No: "
        "the menus show \"Y  \" in the Rip column; write Yes or No",
        "tavrell.dat, line 10 (door 2, its RIP flag): the RIP flag \"None\" is neither Yes nor "
        "No: the menus show \"Non\" in the Rip column; write Yes or No",
        "tavrell.dat, line 16 (door 3, its RIP flag): the RIP flag is empty: the menus show "
        "blanks in the Rip column; write Yes or No"}},
      {"dates and times not as a run writes them",
       entry("A", "BOB", " 1 ", "Yes", "12-6", "9:05") +
           entry("B", "BOB", " 1 ", "Yes", "13-01", "24:00") +
           entry("C", "BOB", " 1 ", "Yes", "00-10", "12:60"),
       {"tavrell.dat, line 5 (door 1, its date): the date \"12-6\" is not MM-DD: the menus show "
        "it as it stands until the door's next use; write MM-DD (12-06), or leave the line empty "
        "for a door never used",
        "tavrell.dat, line 6 (door 1, its time): the time \"9:05\" is not HH:MM: the menus show "
        "it as it stands until the door's next use; write HH:MM (14:05), or leave the line empty "
        "for a door never used",
        "tavrell.dat, line 11 (door 2, its date): the date \"13-01\" is not MM-DD: the menus "
        "show it as it stands until the door's next use; write MM-DD (12-06), or leave the line "
        "empty for a door never used",
        "tavrell.dat, line 12 (door 2, its time): the time \"24:00\" is not HH:MM: the menus "
        "show it as it stands until the door's next use; write HH:MM (14:05), or leave the line "
        "empty for a door never used",
        "tavrell.dat, line 17 (door 3, its date): the date \"00-10\" is not MM-DD: the menus "
        "show it as it stands until the door's next use; write MM-DD (12-06), or leave the line "
        "empty for a door never used",
        "tavrell.dat: 1 more value like these after them; correct the first and check again"}},
      {"an empty name",
       CHESS + entry("", "", " 0 ", "No ", "", "") + POKER,
       {"tavrell.dat, line 7 (door 2, its name): the name is empty: the menus show the door "
        "without one; write its name (a value moved here from the line before shows what to "
        "change there)"}},
      // A name of digits whose entry is in shape is a door's name.
      {"a door named 2048 among words",
       CHESS + entry("2048", "ANN", " 3 ", "No ", "11-30", "23:59") + POKER,
       {}},
      // Every door numbered by the sysop is no moved value.
      {"names that are numbers among numbers",
       entry("1", "", "", "Yes", "", "") + entry("2", "", "", "Yes", "", ""),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(findingsOf(c.bytes), c.findings);
  }
}

// The slip: an unquoted comma in a name, with a door never used at
// the end, so that the file still reads as whole entries and a run would
// write the moved values back for good.
TEST(DoorListShape, AnUnquotedCommaIsNamedFirstAndItsConsequencesAfter) {
  const std::vector<std::string> found =
      findingsOf(entry("Chess, Checkers", "BOB", " 4 ", "Yes", "12-01", "10:00") + POKER + GO);
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0],
            "tavrell.dat, line 1 (door 1, its name): \"Chess, Checkers\" is read as 2 values, "
            "\"Chess\", \"Checkers\" (a comma outside double quotes ends a value), so a run moves "
            "every value after it on by 1 and writes the door list so; put the value between "
            "double quotes (Chess, Checkers between them)");
  EXPECT_EQ(found[1],
            "tavrell.dat, line 2 (door 1, its use count): the use count \"BOB\" is not a number: "
            "a run reads it as 0 and writes that back; write the count in digits, 0 for a door "
            "never used");
  EXPECT_EQ(found.back(),
            "tavrell.dat: 5 more values like these after them; correct the first and check again");
}

// A line added between two doors reads as well, every value after it one
// place on; the empty line at the end is then the last door's time.
TEST(DoorListShape, AnAddedLineIsNamedWithTheLineCount) {
  const std::vector<std::string> found = findingsOf(CHESS + "\r\n" + POKER + GO);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0],
            "tavrell.dat, line 7 (door 2, its name): the name is empty: the menus show the door "
            "without one; write its name (a value moved here from the line before shows what to "
            "change there)");
  EXPECT_EQ(found.back(),
            "tavrell.dat: 19 lines, 1 more than its 3 entries of six take (a run ignores the "
            "empty lines after door 3): a line added above line 7 moves every value after it on "
            "by one; remove it");
}

// A door list that does not read at all still names the comma that made it.
TEST(DoorListShape, AListThatDoesNotReadStillNamesTheComma) {
  const std::vector<std::string> found =
      findingsOf(entry("Chess, Checkers", "BOB", " 4 ", "Yes", "12-01", "10:00") + POKER);
  ASSERT_FALSE(found.empty());
  EXPECT_TRUE(found[0].starts_with("tavrell.dat, line 1 (door 1, its name): \"Chess, Checkers\""))
      << found[0];
}

}  // namespace
}  // namespace tavrell
