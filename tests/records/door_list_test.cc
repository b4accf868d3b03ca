/*
 * Checks how the door list is read, marked with one use of a door, and written back, mostly by
 * comparing whole files byte for byte. A typical test puts bytes into the fake platform's files,
 * calls run() with a command tail, and then looks at the rewritten file, the warnings or the
 * returned table. Other tests call the table reader, the lock or the caller name rule directly.
 * The fake platform keeps its state from one run to the next within a test, so loops set the list
 * anew, while a second run without that reads what the first one wrote.
 */
#include "records/door_list.h"

#include <gtest/gtest.h>

#include "base/run_failure.h"
#include "console_texts.h"
#include "fake_platform.h"

namespace tavrell {
namespace {

using testing::failureOf;

const std::string LIST = "DATA\\tavrell.dat";

// One entry as the program writes it.
std::string entry(const std::string& name, const std::string& user, const std::string& count,
                  const std::string& rip, const std::string& date, const std::string& time) {
  return name + "\r\n" + user + "\r\n" + count + "\r\n" + rip + "\r\n" + date + "\r\n" + time +
         "\r\n";
}

// Gives an entry already in written form, so a run that does not touch it must return the same
// bytes. For n = 3 the values are "Door 3", "USER 3", " 3 ", "Yes", "01-03" and "10:03". Keep n to
// one digit: the zero before it is fixed text, so 10 would give "01-010" and "10:010".
std::string doorN(int n) {
  const std::string digit = std::to_string(n);
  return entry("Door " + digit, "USER " + digit, " " + digit + " ", "Yes", "01-0" + digit,
               "10:0" + digit);
}

std::string fiveDoors() {
  std::string bytes;
  for (int n = 1; n <= 5; ++n) bytes += doorN(n);
  return bytes;
}

class DoorListTest : public ::testing::Test {
 protected:
  // The clock is fixed at 14:05:31 on 6 December, which is why recorded entries are expected to
  // hold "12-06" and "14:05". The seconds never reach the list, nor do they round the minute up.
  DoorListTest() {
    config.dataDir.dosPath = "DATA";
    platform.clock = LocalTime{2026, 12, 6, 14, 5, 31};
  }

  // A whole read-record-write pass for `tail` with `caller` in the drop file.
  DoorTable run(const std::string& tail, const std::string& caller = "JOHN Q CALLER") {
    DropFile drop;
    drop.callerName = caller;
    // The one fake fills each of the platform parameters, so files, console output, warnings and
    // clock readings can all be checked on the same object afterwards.
    DoorTable table =
        readAndRecordUse(platform, platform, platform, config, deriveRunOptions(tail), drop);
    // Reached only if reading and recording did not throw. The table is returned after the list
    // has been replaced, so a test can compare what was held in memory with the bytes in the file.
    prepareDoorList(platform, platform, config, table)->replace();
    return table;
  }

  FakePlatform platform;
  NodeConfig config;
};

TEST_F(DoorListTest, RecordsCallerCountDateAndTimeForTheDoor) {
  // Door 3 starts with a count of 3, so one use must make it " 4 ". Its name and flag stay, its
  // last user, date and time are replaced, and its four neighbours must come back unchanged.
  platform.files[LIST] = fiveDoors();
  const DoorTable table = run("*03");
  EXPECT_EQ(table.doorCount(), 5);
  EXPECT_EQ(platform.files[LIST],
            doorN(1) + doorN(2) + entry("Door 3", "JOHN Q CALLER", " 4 ", "Yes", "12-06", "14:05") +
                doorN(4) + doorN(5));
  EXPECT_EQ(platform.consoleText, "..");
  // One reading serves both values, so the date and the time cannot come from two sides of
  // midnight.
  EXPECT_EQ(platform.clockReadings, 1);
}

// Nothing is recorded, and one warning says why; the list is still written.
TEST_F(DoorListTest, NothingIsRecordedForOffLineOrAbsentDoors) {
  struct Case {
    std::string tail;
    std::string warning;
  };
  // Each tail fails to reach a usable door in its own way: an off-line door, numbers past either
  // end of the list, a fraction, and two tails without any *xx, which count as door 0 and get
  // extra advice in the warning. "*100" against five doors shows that a three-digit number is
  // reported whole.
  const Case cases[] = {
      {"*03", "door 3 is off line: no use recorded"},
      {"*09", "door 9 is not in the door list (5 doors): no use recorded"},
      {"*100", "door 100 is not in the door list (5 doors): no use recorded"},
      {"*00", "door 0 is not in the door list (5 doors): no use recorded"},
      {"*-1", "door -1 is not in the door list (5 doors): no use recorded"},
      {"*.5", "door .5 is not in the door list (5 doors): no use recorded"},
      {"/NR",
       "door 0 is not in the door list (5 doors): no use recorded; the command line has "
       "no *xx " +
           testing::NO_DOOR_ADVICE},
      {"TRCFG.001",
       "door 0 is not in the door list (5 doors): no use recorded; the command line "
       "has no *xx " +
           testing::NO_DOOR_ADVICE},
  };
  // The mark in the last user's place is what makes door 3 off line. The entry is in written form,
  // with "No " padded to three characters and both date and time empty, so the rewritten list can
  // be compared with the input directly.
  const std::string offLine = entry("Door 3", "Sysop ** OFF LINE **", " 3 ", "No ", "", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    // Warnings pile up in the fake across runs, so without this the second case would see two and
    // the comparison with exactly one would fail.
    platform.warnings.clear();
    platform.files[LIST] = doorN(1) + doorN(2) + offLine + doorN(4) + doorN(5);
    run(c.tail);
    EXPECT_EQ(platform.files[LIST], doorN(1) + doorN(2) + offLine + doorN(4) + doorN(5));
    EXPECT_EQ(platform.warnings, std::vector<std::string>{c.warning});
  }
  // The readings are never reset in the loop, so zero here covers every case: the clock is not
  // read when no use is recorded.
  EXPECT_EQ(platform.clockReadings, 0);
}

TEST_F(DoorListTest, ARecordedUseOrAnInitRunWarnsOfNothing) {
  // The warnings are not cleared between these runs, so a stray one would also show in every later
  // check. The empty tail names no door and still must not warn, unlike "/NR" in the test above.
  for (const std::string tail : {"*01", "*5", "12 /BD", ""}) {
    // The tail "12 /BD" gets a list of twelve doors, 5 + 5 + 2, while the other tails get five.
    platform.files[LIST] =
        tail == "12 /BD" ? fiveDoors() + fiveDoors() + doorN(1) + doorN(2) : fiveDoors();
    run(tail);
    EXPECT_EQ(platform.warnings, std::vector<std::string>{}) << tail;
  }
  // A list of one door checks the singular "(1 door)" in the warning. It must be the only warning,
  // which also confirms that the runs above left none.
  platform.files[LIST] = doorN(1);
  run("*2");
  EXPECT_EQ(platform.warnings,
            std::vector<std::string>{"door 2 is not in the door list (1 door): no use recorded"});
}

// Every case goes through a run for door 9, which none of these lists reaches, so no use is
// recorded and any difference between before and after comes from reading and writing alone.
TEST_F(DoorListTest, ValuesAreNormalisedByTheFieldRules) {
  struct Case {
    std::string name;
    std::string before;
    std::string after;
  };
  // Counts come back as whole numbers with halves going to the even neighbour: "2.5" gives 2,
  // "3.5" gives 4, and an empty count gives 0. A count of zero or more is written with a blank on
  // both sides, a negative one only with the blank behind it, as in "-3 ". RIP flags are padded or
  // cut to three characters, so "No" becomes "No " and "Maybe" becomes "May". Strings that hold
  // NULs are built with an explicit length, because a plain literal would end at the first NUL.
  const Case cases[] = {
      {"commas between values", "Door,USER, 7 ,Yes,01-01,10:00\r\n",
       entry("Door", "USER", " 7 ", "Yes", "01-01", "10:00")},
      {"bare LF lines", "Door\nUSER\n7\nYes\n01-01\n10:00\n",
       entry("Door", "USER", " 7 ", "Yes", "01-01", "10:00")},
      {"two- and five-character RIP flags",
       entry("A", "U", "1", "No", "", "") + entry("B", "U", "1", "Maybe", "", ""),
       entry("A", "U", " 1 ", "No ", "", "") + entry("B", "U", " 1 ", "May", "", "")},
      {"counts",
       entry("A", "U", "", "Yes", "", "") + entry("B", "U", "2.5", "Yes", "", "") +
           entry("C", "U", "3.5", "Yes", "", "") + entry("D", "U", "-3", "Yes", "", ""),
       entry("A", "U", " 0 ", "Yes", "", "") + entry("B", "U", " 2 ", "Yes", "", "") +
           entry("C", "U", " 4 ", "Yes", "", "") + entry("D", "U", "-3 ", "Yes", "", "")},
      {"a door nobody used yet, on one line", "Chess Club,,0,Yes,,\r\n",
       entry("Chess Club", "", " 0 ", "Yes", "", "")},
      {"a door nobody used yet, six lines", "Chess Club\n\n0\nYes\n\n\n",
       entry("Chess Club", "", " 0 ", "Yes", "", "")},
      {"blanks around names", entry("  Chess Club  ", " U ", "1", "Yes", "", ""),
       entry("Chess Club", "U", " 1 ", "Yes", "", "")},
      {"a file that ends in 0x1A",
       doorN(1) + "\x1A"
                  "junk",
       doorN(1)},
      {"a value that begins with a quote", entry("\t\"Quoted\" name", "U", "1", "Yes", "", ""),
       entry("\t\"Quoted\" name", "U", " 1 ", "Yes", "", "")},
      // NULs are dropped wherever they stand: a quote after them opens the
      // value, and a byte-order mark after them is no part of it, so the
      // list written back reads as the list did.
      {"a quote after NULs",
       entry(std::string("\0\0\"Chess, Checkers\"", 19), "U", "1", "Yes", "", ""),
       entry("\"Chess, Checkers\"", "U", " 1 ", "Yes", "", "")},
      {"a byte-order mark after NULs",
       std::string("\0\0\xEF\xBB\xBF", 5) + entry("\"Chess, Checkers\"", "U", "1", "Yes", "", ""),
       entry("\"Chess, Checkers\"", "U", " 1 ", "Yes", "", "")},
      // A first name that begins with a mark's bytes keeps them behind the
      // mark a reader drops.
      {"a first name that begins with a byte-order mark",
       "\xEF\xBB\xBF\xEF\xBB\xBF" + entry("Chess", "U", "1", "Yes", "", ""),
       "\xEF\xBB\xBF\xEF\xBB\xBF" + entry("Chess", "U", " 1 ", "Yes", "", "")},
      // Blanks inside quotes are the sysop's: a run keeps them, in the name
      // and the last caller; the RIP flag's stay its padding.
      {"blanks kept between quotes", entry("\" Chess \"", "\"\tANN\"", "1", "No", "", ""),
       entry("\" Chess \"", "\"\tANN\"", " 1 ", "No ", "", "")},
      // Entries as written go back as they were, those around them anew.
      {"written entries around others",
       doorN(1) + "B\nU\n1\nYes\n\n\n" + doorN(3) + entry("D ", "U", "  4", "Yes", "", "") +
           doorN(5),
       doorN(1) + entry("B", "U", " 1 ", "Yes", "", "") + doorN(3) +
           entry("D", "U", " 4 ", "Yes", "", "") + doorN(5)},
      {"a count or a line end that a writer would not give",
       doorN(1) + "B\r\nU\r\n 2\r\nYes\r\n\r\n\r\n" + "C\r\nU\r\n 3 \r\nYes\r\n01-01\n10:00\r\n" +
           "D\r\nU\r\n 4 \r\nYes\r\n01-01\r10:00\r\n" + doorN(5),
       doorN(1) + entry("B", "U", " 2 ", "Yes", "", "") +
           entry("C", "U", " 3 ", "Yes", "01-01", "10:00") +
           entry("D", "U", " 4 ", "Yes", "01-01", "10:00") + doorN(5)},
      // The count's digits as written, its line ended otherwise: the other
      // five lines' lengths leave room for its LF and an extra blank.
      {"a count line ended by LF alone", doorN(1) + "B\r\nU\r\n 12  \nYes\r\n\r\n\r\n" + doorN(3),
       doorN(1) + entry("B", "U", " 12 ", "Yes", "", "") + doorN(3)},
      // A list shorter than a std::string holds within itself: its entry's
      // texts must still be there when the list is written back.
      {"a list of 9 bytes", "A\n\n0\nY\n\n\n", entry("A", "", " 0 ", "Y  ", "", "")},
      {"a list of 15 bytes", "Chess\nU\n3\nNo\n\n\n", entry("Chess", "U", " 3 ", "No ", "", "")},
      {"written entries in a list that holds a quote",
       doorN(1) + entry("Say \"hi\"", "U", "1", "Yes", "", "") + doorN(3),
       doorN(1) + entry("Say \"hi\"", "U", " 1 ", "Yes", "", "") + doorN(3)},
      {"written entries in a list that holds a comma",
       doorN(1) + "\"Door, Two\"\r\nU\r\n 2 \r\nYes\r\n\r\n\r\n" + doorN(3),
       doorN(1) + entry("\"Door, Two\"", "U", " 2 ", "Yes", "", "") + doorN(3)},
      // Lines almost as written: each read by the field rule, as any other.
      {"a tab or another control byte inside a value",
       doorN(1) + entry("Door\t2", "USER\x01", " 2 ", "Yes", "01-02", "10:02") + doorN(3),
       doorN(1) + entry("Door\t2", "USER\x01", " 2 ", "Yes", "01-02", "10:02") + doorN(3)},
      // A tab at a name's end is kept between quotes, as every name with a
      // blank or tab at an end is written, however the line stood.
      {"a tab at the end of a name, before a NUL",
       doorN(1) + entry(std::string("Door 2\t\0", 8), "U", " 2 ", "Yes", "", "") + doorN(3),
       doorN(1) + entry("\"Door 2\t\"", "U", " 2 ", "Yes", "", "") + doorN(3)},
      {"a NUL inside a value",
       doorN(1) + entry(std::string("Do\0or 2", 8), "U", " 2 ", "Yes", "", "") + doorN(3),
       doorN(1) + entry("Door 2", "U", " 2 ", "Yes", "", "") + doorN(3)},
      // One blank or quote at one end of one value in each entry.
      {"a blank at one end of a value",
       entry("A", "USER 1 ", " 1 ", "Yes", "01-01", "10:01") +
           entry("B", "U", " 2 ", " No", "01-02", "10:02") +
           entry("C", "U", " 3 ", "Yes", "1-03 ", "10:03") +
           entry("D", "U", " 4 ", "Yes", " 1-04", "10:04") +
           entry("E", "U", " 5 ", "Yes", "01-05", "0:05 ") +
           entry("F", "U", " 6 ", "Yes", "01-06", " 0:06") + doorN(7),
       entry("A", "USER 1", " 1 ", "Yes", "01-01", "10:01") +
           entry("B", "U", " 2 ", "No ", "01-02", "10:02") +
           entry("C", "U", " 3 ", "Yes", "1-03", "10:03") +
           entry("D", "U", " 4 ", "Yes", "1-04", "10:04") +
           entry("E", "U", " 5 ", "Yes", "01-05", "0:05") +
           entry("F", "U", " 6 ", "Yes", "01-06", "0:06") + doorN(7)},
      {"a line that begins with a quote",
       doorN(1) + entry("\"Door 2\"", "U", " 2 ", "Yes", "", "") +
           entry("Door 3", "U", " 3 ", "\"N\"", "", "") + doorN(4),
       doorN(1) + entry("Door 2", "U", " 2 ", "Yes", "", "") +
           entry("Door 3", "U", " 3 ", "N  ", "", "") + doorN(4)},
      {"a comma between a date and a time on one line",
       doorN(1) + "Door 2\r\nUSER 2\r\n 2 \r\nYes\r\n01-02,10:02\r\n" + doorN(3),
       doorN(1) + doorN(2) + doorN(3)},
      {"counts with leading zeros",
       doorN(1) + entry("B", "U", " 07 ", "Yes", "", "") + entry("C", "U", " 00 ", "Yes", "", ""),
       doorN(1) + entry("B", "U", " 7 ", "Yes", "", "") + entry("C", "U", " 0 ", "Yes", "", "")},
      {"a last entry without its last line end",
       doorN(1) + "Door 2\r\nUSER 2\r\n 2 \r\nYes\r\n01-02\r\n10:02", doorN(1) + doorN(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.files[LIST] = c.before;
    run("*09");
    EXPECT_EQ(platform.files[LIST], c.after);
  }
}

// Entries just as written are taken at once; the same lines ended by LF go
// value by value. Both give the same doors, and the first goes back as it was.
TEST_F(DoorListTest, EntriesAsWrittenReadAsTheFieldRuleReadsThem) {
  // The three entries vary what the quick path has to copy: names of 6, 38 and 15 bytes, the
  // largest count 32767, a quote inside a user name, flags padded by one and by two blanks, and
  // empty dates beside filled ones.
  const std::string written =
      entry("Door 1", "USER 1", " 0 ", "No ", "", "") +
      entry("A door name of more than fifteen bytes", "FIRST LAST", " 32767 ", "Yes", "12-06",
            "14:05") +
      entry("Fifteen bytes 3", "USER \"Q\"", " 12 ", "N  ", "01-01", "00:00");
  std::string lfOnly;
  // Dropping the CRs leaves the same lines and values but no longer the written form, which is
  // what sends this copy through the value-by-value reading.
  for (const char c : written) {
    if (c != '\r') lfOnly += c;
  }
  TextReader atOnce(written, "a");
  TextReader byValues(lfOnly, "b");
  const DoorTable table = readDoorTable(atOnce);
  const DoorTable expected = readDoorTable(byValues);
  // These must stop the test rather than just report, because the loop below indexes three entries
  // in both tables.
  ASSERT_EQ(table.doorCount(), 3);
  ASSERT_EQ(expected.doorCount(), 3);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const DoorEntry& a = table.entries[i];
    const DoorEntry& b = expected.entries[i];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.lastUser, b.lastUser);
    EXPECT_EQ(a.useCount, b.useCount);
    EXPECT_EQ(a.ripFlag, b.ripFlag);
    EXPECT_EQ(a.lastDate, b.lastDate);
    EXPECT_EQ(a.lastTime, b.lastTime);
  }
  // The padding blank is part of the flag in memory, not something added only on writing.
  EXPECT_EQ(table.entries[0].ripFlag, "No ");
  platform.files[LIST] = written;
  run("*09");
  EXPECT_EQ(platform.files[LIST], written);
}

// Read with its sources, a door list gives the same doors, and each value's
// line and text as it stood; a file that does not read keeps the whole
// entries before the failure.
TEST_F(DoorListTest, SourcesGiveEachValuesLineAndText) {
  const std::string bytes = entry("Chess, Checkers", "BOB", " abc ", "Yess", "12-01", "10:00") +
                            entry("Go", "", "", "No", "", "");
  TextReader plain(bytes, "a");
  TextReader withSources(bytes, "a");
  // The sources are filled through the pointer while reading, which is why they can still be
  // inspected after a read that throws, as further down.
  DoorListSources sources;
  const DoorTable expected = readDoorTable(plain);
  const DoorTable table = readDoorTable(withSources, &sources);
  ASSERT_EQ(table.doorCount(), expected.doorCount());
  for (std::size_t i = 0; i < expected.entries.size(); ++i) {
    EXPECT_EQ(table.entries[i].name, expected.entries[i].name);
    EXPECT_EQ(table.entries[i].useCount, expected.entries[i].useCount);
    EXPECT_EQ(table.entries[i].ripFlag, expected.entries[i].ripFlag);
    EXPECT_EQ(table.entries[i].lastTime, expected.entries[i].lastTime);
  }
  EXPECT_EQ(sources.bytes, bytes);
  ASSERT_EQ(sources.entries.size(), 2u);
  // The comma makes "Checkers" the last user, and every value after moves on.
  EXPECT_EQ(sources.entries[0].lines, (std::array<std::size_t, 6>{1, 1, 2, 3, 4, 5}));
  // Texts are the values before the field rules shape them: "Yess" keeps its four characters,
  // though blanks around "abc" are already gone. "BOB" stands in the count's place here, and the
  // read still succeeds; a count that is no number does not by itself end a run.
  EXPECT_EQ(sources.entries[0].texts,
            (std::array<std::string, 6>{"Chess", "Checkers", "BOB", "abc", "Yess", "12-01"}));
  EXPECT_EQ(sources.entries[1].lines, (std::array<std::size_t, 6>{6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(sources.entries[1].texts,
            (std::array<std::string, 6>{"10:00", "Go", "", "", "No", ""}));
  EXPECT_TRUE(sources.entries[1].whole);

  // Eight lines make one full entry and two lines of a second. The entry that was begun stays in
  // the sources, marked as not whole, so a user of partial sources must check that mark before
  // relying on its values.
  TextReader broken(entry("A", "U", " 1 ", "Yes", "", "") + "B\r\nU\r\n", "b");
  DoorListSources partial;
  EXPECT_THROW(readDoorTable(broken, &partial), RunFailure);
  ASSERT_EQ(partial.entries.size(), 2u);
  EXPECT_TRUE(partial.entries[0].whole);
  EXPECT_FALSE(partial.entries[1].whole);
}

TEST_F(DoorListTest, UseCountWrapsAtSixteenBits) {
  // Adding one to 32767 gives -32768, in the table as well as in the file. The written form is
  // "-32768 ", with no blank in front because the number is negative.
  platform.files[LIST] = entry("A", "U", "32767", "Yes", "", "");
  const DoorTable table = run("*1");
  EXPECT_EQ(table.entries[0].useCount, -32768);
  EXPECT_EQ(platform.files[LIST], entry("A", "JOHN Q CALLER", "-32768 ", "Yes", "12-06", "14:05"));
}

TEST_F(DoorListTest, CallerNamesAreCutTo29Characters) {
  platform.files[LIST] = doorN(1);
  // The name has 35 characters, 26 letters and 9 digits, so the cut at 29 leaves the letters and
  // "123".
  run("*1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789");
  EXPECT_EQ(platform.files[LIST],
            entry("Door 1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ123", " 2 ", "Yes", "12-06", "14:05"));
}

TEST_F(DoorListTest, ValuesWithCommasReadBackWholeRunAfterRun) {
  // The quotes belong to the file and not to the value. They keep a comma from splitting a name,
  // are dropped on reading, and must be put back on writing, for a caller's name as well as for a
  // door's.
  platform.files[LIST] = "\"Chess, Checkers\"\r\nU\r\n1\r\nYes\r\n\r\n\r\n" + doorN(2);
  run("*2", "SMITH, JOHN");
  const std::string expected = entry("\"Chess, Checkers\"", "U", " 1 ", "Yes", "", "") +
                               entry("Door 2", "\"SMITH, JOHN\"", " 3 ", "Yes", "12-06", "14:05");
  EXPECT_EQ(platform.files[LIST], expected);
  // Reading the list just written and writing it again must change nothing. Were the quotes lost
  // in the first pass, the comma would split the name in this one and move every later value.
  const DoorTable again = run("*9");
  EXPECT_EQ(platform.files[LIST], expected);
  EXPECT_EQ(again.entries[0].name, "Chess, Checkers");
  EXPECT_EQ(again.entries[1].lastUser, "SMITH, JOHN");
}

TEST_F(DoorListTest, BadFilesFailBeforeAnythingIsWritten) {
  // A lone CR ends a line, so door 2 gains a line and door 3 ends short.
  const std::string loneCr =
      "DATA\\tavrell.dat: 13 lines, not six for each door: the file ends inside door 3 "
      "\"10:02\" from line 13, after 1 of its six lines, so a line is missing or one too many "
      "in it or before it";
  struct Case {
    std::string name;
    std::string bytes;
    std::string diagnostic;
  };
  // One entry more than the list may hold; each is valid on its own, so only the limit of 100 can
  // make the run fail.
  std::string hundredAndOne;
  for (int n = 0; n < 101; ++n) hundredAndOne += entry("D", "U", "1", "Yes", "", "");
  const Case cases[] = {
      {"count out of range", doorN(1) + entry("A", "U", "32768", "Yes", "", ""),
       "DATA\\tavrell.dat: entry 2, use count: the value \"32768\" is outside -32768..32767"},
      {"count out of range as written", doorN(1) + entry("A", "U", " 32768 ", "Yes", "", ""),
       "DATA\\tavrell.dat: entry 2, use count: the value \"32768\" is outside -32768..32767"},
      {"ends inside an entry", doorN(1) + "Door 2\r\nU\r\n5\r\n",
       "DATA\\tavrell.dat: 9 lines, not six for each door: the file ends inside door 2 \"Door 2\" "
       "from line 7, after 3 of its six lines, so a line is missing or one too many in it or "
       "before it"},
      {"a line lacking in the first door", "Door 1\r\nUSER 1\r\n 1 \r\nYes\r\n01-01\r\n" + doorN(2),
       "DATA\\tavrell.dat: 11 lines, not six for each door: door 2 \"USER 2\" from line 7 is the "
       "first whose use count (line 9) is no number but \"Yes\", so a line is missing or one too "
       "many in it or before it; the file ends inside door 2, after 5 of its six lines"},
      {"one line short without a last line end", doorN(1) + "D\r\nU\r\n1\r\nYes\r\n01-01",
       "DATA\\tavrell.dat: 11 lines, not six for each door: the file ends inside door 2 \"D\" from "
       "line 7, after 5 of its six lines, so a line is missing or one too many in it or before "
       "it"},
      {"a line added to a name",
       doorN(1) + "Chess and\r\nCheckers\r\n" + doorN(3).substr(8) + doorN(4),
       "DATA\\tavrell.dat: 19 lines, not six for each door: door 2 \"Chess and\" from line 7 is "
       "the "
       "first whose use count (line 9) is no number but \"USER 3\", so a line is missing or one "
       "too many in it or before it; the file ends inside door 4, after 1 of its six lines"},
      {"values separated by commas", "Door,USER,7,Yes,01-01,10:00\r\nDoor 2,U\r\n",
       "DATA\\tavrell.dat: 8 values, not six for each door (one to a line or separated by "
       "commas): the file ends inside door 2 \"Door 2\" after 2 of its six values, so a value is "
       "missing in it or before it"},
      {"a blank line inside the list", doorN(1) + "\r\n" + doorN(2),
       "DATA\\tavrell.dat: 13 lines, not six for each door: door 2 \"\" from line 7 is the first "
       "whose use count (line 9) is no number but \"USER 2\", so a line is missing or one too "
       "many in it or before it; the file ends inside door 3, after 1 of its six lines"},
      // A lone CR ends a line wherever it stands, in a line of fixed size too.
      {"a lone CR inside a RIP flag",
       doorN(1) + entry("Door 2", "U", " 2 ", "Y\rX", "01-02", "10:02"), loneCr},
      {"a lone CR inside a date", doorN(1) + entry("Door 2", "U", " 2 ", "Yes", "01\r02", "10:02"),
       loneCr},
      {"trailing blanks without a line end", doorN(1) + "D\r\nU\r\n1\r\nYes\r\n01-01\r\n  ",
       "DATA\\tavrell.dat: entry 2, time: the file ends before this value"},
      {"more than 100 doors", hundredAndOne,
       "DATA\\tavrell.dat: more than 100 doors; the door list holds at most 100 entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.files[LIST] = c.bytes;
    // The tail names door 1, which every one of these lists begins with, so a run that got through
    // would record a use and change the bytes. The unchanged file below therefore shows that the
    // failure came before the write.
    EXPECT_EQ(failureOf([&] { run("*1"); }), c.diagnostic);
    EXPECT_EQ(platform.files[LIST], c.bytes);
  }
  // A missing list is a failure too, and the run must not leave a new, empty list behind.
  platform.files.clear();
  EXPECT_THROW(run("*1"), RunFailure);
  EXPECT_TRUE(platform.files.empty());
}

// The lock file takes the door list's mode and group when a run makes it;
// a lock that stays taken ends the run after ten seconds, with the console
// so far shown once while it waits.
TEST_F(DoorListTest, ALockHeldByAnotherRunIsWaitedForTenSecondsThenFails) {
  platform.lockedByOthers.insert("DATA\\tavrell.lck");
  // Waiting is measured on the fake's own steadyClock. The bounds below allow the wait to
  // overshoot the ten seconds by less than 3 ms, so a longer pause between attempts could break
  // the test.
  const auto start = platform.steadyClock;
  EXPECT_EQ(failureOf([&] { lockDoorList(platform, platform, platform, config); }),
            "the door list is locked by another run: gave up waiting for DATA\\tavrell.lck "
            "after 10000 ms");
  const auto waited = platform.steadyClock - start;
  EXPECT_GE(waited, std::chrono::seconds(10));
  EXPECT_LT(waited, std::chrono::milliseconds(10003));
  EXPECT_EQ(platform.consoleFlushes, 1);
  EXPECT_EQ(platform.lockLikePaths,
            (std::map<std::string, std::string>{{"DATA\\tavrell.lck", LIST}}));
  // Giving up must leave no lock recorded as held.
  EXPECT_TRUE(platform.locksHeld.empty());

  platform.lockedByOthers.clear();
  // The result is kept in a variable so that it is still alive when the held locks are checked on
  // the next line.
  const auto held = lockDoorList(platform, platform, platform, config);
  EXPECT_EQ(platform.locksHeld, std::set<std::string>{"DATA\\tavrell.lck"});
}

// Empty lines an editor leaves after the last door hold no door and are not
// written back; a byte-order mark at the start is no part of the first name.
TEST_F(DoorListTest, WhatEditorsAddAroundTheListIsDropped) {
  struct Case {
    std::string name;
    std::string before;
  };
  const Case cases[] = {
      {"one empty line", fiveDoors() + "\r\n"},
      {"empty lines with blanks and tabs", fiveDoors() + "\r\n  \r\n\t\n\n"},
      {"blanks without a line end", fiveDoors() + "   "},
      {"empty lines before 0x1A", fiveDoors() + "\r\n\r\n\x1A"
                                                "junk"},
      {"a byte-order mark", "\xEF\xBB\xBF" + fiveDoors()},
      {"a byte-order mark and empty lines", "\xEF\xBB\xBF" + fiveDoors() + "\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.files[LIST] = c.before;
    // The run has to come before the file check, since it is what rewrites the list. Door 9 is
    // absent, so the five doors must come back exactly as fiveDoors() gives them.
    EXPECT_EQ(run("*9").doorCount(), 5);
    EXPECT_EQ(platform.files[LIST], fiveDoors());
  }
  // With nothing but empty lines or a byte-order mark, the list has no doors. That is no error,
  // even when a door is asked for, and the file is written back with no bytes at all.
  for (const std::string empty : {"", "\r\n", "\xEF\xBB\xBF\r\n \r\n"}) {
    platform.files[LIST] = empty;
    EXPECT_EQ(run("*1").doorCount(), 0);
    EXPECT_EQ(platform.files[LIST], "");
  }
}

TEST(CallerName, MarkupInTheNameBecomesBlanks) {
  struct Case {
    std::string name;
    std::string recorded;
  };
  // Each markup or control character becomes one blank, so the inner spacing keeps its width:
  // "100% %CL%PA" turns into "100", three blanks, then "CL PA". Blanks at the ends are then
  // dropped, which leaves "@LEADING" as "LEADING" and a name of markup alone as the empty string.
  // Commas and bytes above 0x7F stay, and so does "#".
  const Case cases[] = {
      {"JOHN SMITH", "JOHN SMITH"},
      {"EVIL|1K|#", "EVIL 1K #"},
      {"X<>SL^M", "X  SL^M"},
      {"@CLS@@PAUSE@", "CLS  PAUSE"},
      {"100% %CL%PA", "100   CL PA"},
      {"\"QUOTED\\PATH", "QUOTED PATH"},
      {std::string("CTRL\x1A\x1B[2J\x7F", 10), "CTRL  [2J"},
      {"X ** OFF LINE ** Y", "X    OFF LINE    Y"},
      {"** OFF LINE **** OFF LINE **", "OFF LINE      OFF LINE"},
      {"SMITH, JOHN \x8E\x99", "SMITH, JOHN \x8E\x99"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ12|", "ABCDEFGHIJKLMNOPQRSTUVWXYZ12"},
      {"@LEADING", "LEADING"},
      {" \t<JOHN>\r ", "JOHN"},
      {"@|<>", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(neutralisedCallerName(c.name), c.recorded) << c.name;
  }
}

// A name is recorded as it reads back, so the next run writes the same row.
TEST_F(DoorListTest, ANameWithMarkupAtItsEndsReadsBackAsRecorded) {
  for (const std::string caller : {"@LEADING", "TRAILING|", "\x01BOTH\x1A", "@"}) {
    SCOPED_TRACE(caller);
    platform.files[LIST] = doorN(1);
    const DoorTable recorded = run("*1", caller);
    const std::string written = platform.files[LIST];
    // The tail "/NR" names no door, so this run only reads and rewrites. The recorded name must
    // already be free of blanks at its ends; otherwise reading would trim it and the two tables
    // would differ. The caller "@" covers a name that becomes empty.
    const DoorTable again = run("/NR");
    EXPECT_EQ(again.entries[0].lastUser, recorded.entries[0].lastUser);
    EXPECT_EQ(platform.files[LIST], written);
  }
}

TEST(CallerName, AHostileCallerCannotTakeTheDoorOffLine) {
  FakePlatform platform;
  NodeConfig config;
  config.dataDir.dosPath = "DATA";
  platform.files[LIST] = doorN(1);
  DropFile drop;
  // This text in the last user's place is what marks a door as off line. Recorded unchanged, a
  // caller's name could close the door to everyone after; with its asterisks turned to blanks it
  // reads "OFF LINE", which isOffLine() does not take for the mark.
  drop.callerName = "** OFF LINE **";
  const DoorTable first =
      readAndRecordUse(platform, platform, platform, config, deriveRunOptions("*1"), drop);
  EXPECT_FALSE(isOffLine(first.entries[0]));
}

}  // namespace
}  // namespace tavrell
