/*
 * Checks the history file from three sides: one record turned into a line and back, whole door
 * runs that append to the file, and the reader that walks a file of uses. The run tests execute
 * the program against in-memory files and compare the resulting history byte for byte. Those files
 * live on between runs of one test, and a recorded use also raises the door's count in the door
 * list, so loops put the door list back before the next case. The reader tests feed the same bytes
 * in pieces of several sizes and expect uses, damage and line numbers not to depend on the size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes_record_file.h"
#include "console_texts.h"
#include "fake_platform.h"
#include "history/history_reader.h"
#include "program/run_sequence.h"

namespace tavrell {
namespace {

// Ends with CR LF, so tests that need another line end, or none, cut the last two characters off.
const std::string HEADER = "date,time,utc_offset,node,door,door_name,caller,uses\r\n";

HistoryRecord recordOf(std::string_view doorName, std::string_view caller) {
  HistoryRecord record;
  // Single-digit parts show the zero padding, and the offset in minutes shows sign and split: -330
  // is 5 * 60 + 30 minutes west, written -05:30.
  record.when = {2026, 3, 9, 7, 5, 3, -330};
  record.node = "2";
  record.door = 12;
  record.doorName = doorName;
  record.caller = caller;
  // The lowest 16-bit count must survive the round trip; the damaged lines further down refuse
  // 32768, one past the other end.
  record.uses = -32768;
  return record;
}

// A name can never make a line of its own, nor more values: whatever it
// holds comes back from the line as it went in.
TEST(HistoryLine, QuotesWhatWouldSplitItAndReadsBackTheSame) {
  // A comma, a quote or a line end puts a value in quotes, and a quote inside it is doubled. A
  // plain name stays bare, and an empty one leaves two commas side by side. The formula is quoted
  // for the quotes it holds, as in the case of Say "hi".
  const struct {
    std::string doorName;
    std::string caller;
    std::string line;
  } cases[] = {
      {"Chess", "JOHN Q CALLER", "2026-03-09,07:05:03,-05:30,2,12,Chess,JOHN Q CALLER,-32768"},
      {"Trade Wars, 2002", "A, B",
       "2026-03-09,07:05:03,-05:30,2,12,\"Trade Wars, 2002\",\"A, B\",-32768"},
      {"Say \"hi\"", "x", "2026-03-09,07:05:03,-05:30,2,12,\"Say \"\"hi\"\"\",x,-32768"},
      {"Two\r\nlines", "EVIL\r\n2026-01-01,00:00:00,+00:00,1,1,X,Y,1",
       "2026-03-09,07:05:03,-05:30,2,12,\"Two\r\nlines\","
       "\"EVIL\r\n2026-01-01,00:00:00,+00:00,1,1,X,Y,1\",-32768"},
      {"", "=HYPERLINK(\"x\")",
       "2026-03-09,07:05:03,-05:30,2,12,,\"=HYPERLINK(\"\"x\"\")\",-32768"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doorName);
    const std::string line = historyLine(recordOf(c.doorName, c.caller));
    EXPECT_EQ(line, c.line);
    HistoryRecord back;
    std::string doorName;
    std::string caller;
    ASSERT_TRUE(parseHistoryLine(line, back, doorName, caller));
    EXPECT_EQ(back.doorName, c.doorName);
    EXPECT_EQ(back.caller, c.caller);
    EXPECT_EQ(back.door, 12);
    EXPECT_EQ(back.uses, -32768);
    EXPECT_EQ(back.when.utcOffsetMinutes, -330);
    // Writing the parsed record again also covers the node, the date and the time, which are not
    // compared one by one above.
    EXPECT_EQ(historyLine(back), line);
  }
}

// Apart from the empty line, each entry differs in one place from a line that parses, so its
// refusal can be put down to that place. The leap-day test that follows accepts the same values
// with other dates.
TEST(HistoryLine, ADamagedLineIsNoUse) {
  const char* const damaged[] = {
      "",
      "2026-03-09,07:05:03,+01:00,1,3,Chess,JOHN",         // a value short
      "2026-03-09,07:05:03,+01:00,1,3,Chess,JOHN,5,6",     // one too many
      "2026-03-0,07:05:03,+01:00,1,3,Chess,JOHN,5",        // cut short
      "2026-02-30,07:05:03,+01:00,1,3,Chess,JOHN,5",       // no such day
      "2025-02-29,07:05:03,+01:00,1,3,Chess,JOHN,5",       // not a leap year
      "2100-02-29,07:05:03,+01:00,1,3,Chess,JOHN,5",       // a century, not a leap year
      "03-09-2026,07:05:03,+01:00,1,3,Chess,JOHN,5",       // the door list's form
      "2026-03-09,24:00:00,+01:00,1,3,Chess,JOHN,5",       // no such hour
      "2026-03-09,07:05,+01:00,1,3,Chess,JOHN,5",          // no seconds
      "2026-03-09,07:05:03,01:00,1,3,Chess,JOHN,5",        // no sign
      "2026-03-09,07:05:03,+01:00,,3,Chess,JOHN,5",        // no node
      "2026-03-09,07:05:03,+01:00,1,0,Chess,JOHN,5",       // door 0
      "2026-03-09,07:05:03,+01:00,1,x,Chess,JOHN,5",       // door not a number
      "2026-03-09,07:05:03,+01:00,1,3,Chess,JOHN,32768",   // count out of range
      "2026-03-09,07:05:03,+01:00,1,3,Chess,JOHN,5x",      // count not a number
      "2026-03-09,07:05:03,+01:00,1,3,Ch\"ess,JOHN,5",     // a quote inside
      "2026-03-09,07:05:03,+01:00,1,3,\"Chess,JOHN,5",     // a quote not closed
      "2026-03-09,07:05:03,+01:00,1,3,\"Chess\"x,JOHN,5",  // text after a quote
      "\"2026-03-09\",07:05:03,+01:00,1,3,Chess,JOHN,5",   // a quoted date
  };
  for (const char* line : damaged) {
    HistoryRecord record;
    std::string doorName;
    std::string caller;
    EXPECT_FALSE(parseHistoryLine(line, record, doorName, caller)) << line;
  }
}

// The day every fourth year adds, which centuries skip unless divisible
// by 400.
TEST(HistoryLine, TheLeapDayOfALeapYearIsADate) {
  // 2000 divides by 400, and 2024 by 4 but not by 100, so both have the day. 2100 divides by 100
  // but not by 400 and stands among the damaged lines.
  for (const char* line : {"2000-02-29,07:05:03,+01:00,1,3,Chess,JOHN,5",
                           "2024-02-29,07:05:03,+01:00,1,3,Chess,JOHN,5"}) {
    HistoryRecord record;
    std::string doorName;
    std::string caller;
    EXPECT_TRUE(parseHistoryLine(line, record, doorName, caller)) << line;
  }
}

// Gives each test a configuration, a drop file, a list of two doors and a clock, but no history,
// so the first recorded use has to create it.
class HistoryRun : public ::testing::Test {
 protected:
  HistoryRun() {
    platform.files["trcfg.001"] = "DATA\r\nDOOR.SYS\r\nM.RIP\r\nM.TXT\r\n";
    std::string drop;
    for (int line = 1; line <= 9; ++line) drop += line == 2 ? "2400\r\n" : "x\r\n";
    platform.files["DOOR.SYS"] = drop + "J\x94RG, THE \"GREAT\"\r\n";
    platform.files[LIST] = LIST_BYTES;
    // 60 minutes is the +01:00 in the lines the runs write.
    platform.clock.utcOffsetMinutes = 60;
  }

  // Indexing the map creates an empty entry when there is no history, so tests that expect no file
  // ask count(HISTORY) instead.
  std::string history() { return platform.files[HISTORY]; }

  static constexpr const char* LIST = "DATA\\tavrell.dat";
  // Six lines a door: name, last user, count, RIP flag, date and time. The second name is quoted
  // for its comma, and its 0x82 is the é written as C3 A9. Its count of 41 makes the next use of
  // door 2 number 42. Members are initialized before the constructor's body runs, so the body can
  // already copy this one.
  const std::string LIST_BYTES =
      "Chess\r\nANNA\r\n 7 \r\nYes\r\n12-05\r\n09:30\r\n"
      "\"Caf\x82, Doors\"\r\nU\r\n 41 \r\nNo \r\n12-06\r\n14:01\r\n";
  static constexpr const char* HISTORY = "DATA\\history.csv";
  // The use of door 2 that the fixture's first run records.
  const std::string DOOR_TWO_USE =
      "2026-12-06,14:05:00,+01:00,1,2,\"Caf\xC3\xA9, Doors\",\"J\xC3\xB6RG, THE  GREAT\",42\r\n";
  FakePlatform platform;
};

TEST_F(HistoryRun, ADoorRunAppendsItsUseInUtf8AfterAHeader) {
  runTavrell(platform, "*02");
  EXPECT_EQ(history(), HEADER + DOOR_TWO_USE);
  // A second run finds the header in place and adds only its line; door 1 goes from 7 to 8.
  runTavrell(platform, "*01 #1");
  EXPECT_EQ(history(),
            HEADER + DOOR_TWO_USE +
                "2026-12-06,14:05:00,+01:00,1,1,Chess,\"J\xC3\xB6RG, THE  GREAT\",8\r\n");
}

// No control byte reaches the file: `tail history.csv` shows the names as a
// DOS screen does, and a line end in a name is no line end of the file.
TEST_F(HistoryRun, ControlBytesOfANameGoInAsTheirDosCharacters) {
  platform.files[LIST] =
      "Chess\x1B[2J\x07\x7F\r\nANNA\r\n 7 \r\nYes\r\n12-05\r\n09:30\r\n"
      "\"Two\r\nlines\tand a tab\"\r\nU\r\n 41 \r\nNo \r\n12-06\r\n14:01\r\n";
  runTavrell(platform, "*01");
  runTavrell(platform, "*02");
  // ESC, BEL and DEL become a left arrow, a bullet and a house; CR, LF and tab become a note, an
  // inverse circle and a circle. With no real line end left in it, the second door's name needs no
  // quotes. The literal is split before "and a tab" because a hex escape would take the a as one
  // more digit.
  EXPECT_EQ(history(), HEADER +
                           "2026-12-06,14:05:00,+01:00,1,1,Chess\xE2\x86\x90[2J\xE2\x80\xA2"
                           "\xE2\x8C\x82,\"J\xC3\xB6RG, THE  GREAT\",8\r\n"
                           "2026-12-06,14:05:00,+01:00,1,2,Two\xE2\x99\xAA\xE2\x97\x99lines"
                           "\xE2\x97\x8B"
                           "and a tab,\"J\xC3\xB6RG, THE  GREAT\",42\r\n");
}

TEST_F(HistoryRun, RunsThatRecordNoUseAppendNothing) {
  // Adds a third door that is off line, so the commands cover no door at all, a number past the
  // list, a door that cannot be run, and zero.
  platform.files[LIST] += "Gone\r\n** OFF LINE **\r\n 0 \r\nNo \r\n\r\n\r\n";
  for (const char* command : {"", "*09", "*03", "*0"}) {
    SCOPED_TRACE(command);
    runTavrell(platform, command);
    EXPECT_EQ(platform.files.count(HISTORY), 0U);
  }
}

TEST_F(HistoryRun, HistoryPathAndOff) {
  platform.files["trcfg.001"] += "HISTORY=LOGS\\USES.CSV\r\n";
  runTavrell(platform, "*02");
  EXPECT_EQ(platform.files["LOGS\\USES.CSV"], HEADER + DOOR_TWO_USE);
  EXPECT_EQ(platform.files.count(HISTORY), 0U);

  platform.files["trcfg.001"] = "DATA\r\nDOOR.SYS\r\nM.RIP\r\nM.TXT\r\nY\r\nhistory = off\r\n";
  runTavrell(platform, "*02");
  EXPECT_EQ(platform.files.count(HISTORY), 0U);
  EXPECT_EQ(platform.files["LOGS\\USES.CSV"], HEADER + DOOR_TWO_USE);
}

TEST_F(HistoryRun, AHistoryValueThatCannotBeMeantFailsNamingItsLine) {
  // An empty path is refused, not taken as OFF, and a second HISTORY line is refused even when it
  // says OFF. Paths that differ only in case are the same file: data\TAVRELL.DAT is the door list
  // DATA\tavrell.dat.
  const struct {
    std::string values;
    std::string diagnostic;
  } cases[] = {
      {"HISTORY=\r\n",
       "the history on line 5 of trcfg.001 has no path (HISTORY=PATH, or HISTORY=OFF)"},
      {"HISTORY=A.CSV\r\nHISTORY=OFF\r\n",
       "\"HISTORY=OFF\" on line 6 of trcfg.001 names the history again; line 5 names it already"},
      {"HISTORY=data\\TAVRELL.DAT\r\n",
       "the history data\\TAVRELL.DAT on line 5 of trcfg.001 names the same file as the door list "
       "on line 1"},
      {"HISTORY=m.txt\r\n",
       "the history m.txt on line 5 of trcfg.001 names the same file as the text menu on line 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values);
    platform.files["trcfg.001"] = "DATA\r\nDOOR.SYS\r\nM.RIP\r\nM.TXT\r\n" + c.values;
    EXPECT_EQ(testing::failureOf([&] { runTavrell(platform, "*02"); }), c.diagnostic);
  }
}

// A history that cannot be written fails the run before any file is
// replaced: nothing recorded anywhere, the history as it was.
TEST_F(HistoryRun, AHistoryThatCannotBeWrittenRecordsNoUse) {
  runTavrell(platform, "*02");
  // The snapshot takes in every file, so the comparison after the failure covers the door list as
  // well as the history.
  const std::map<std::string, std::string> before = platform.files;
  platform.appendFails.insert(HISTORY);
  platform.events.clear();
  EXPECT_EQ(testing::failureOf([&] { runTavrell(platform, "*01"); }),
            "cannot write DATA\\history.csv: No space left on device");
  EXPECT_EQ(platform.files, before);
  // The one event is the history being cut back after the failed append; no replacement of a file
  // was even begun.
  EXPECT_EQ(platform.events, std::vector<std::string>{"truncate DATA\\history.csv"});
}

// The door list's replacement is the commit: when it fails, the history
// takes its line back.
TEST_F(HistoryRun, ADoorListThatCannotBeReplacedTakesTheLineBack) {
  runTavrell(platform, "*02");
  const std::string kept = history();
  platform.replaceFails.insert(LIST);
  // The wording of the failure is left open here; what counts is that the run fails and the
  // history is as before.
  EXPECT_NE(testing::failureOf([&] { runTavrell(platform, "*01"); }), "no failure");
  EXPECT_EQ(history(), kept);
}

// What stands after the last line end when a door run comes: a killed
// run's line, or whatever an editor, a copy or a crash left. The run settles
// it and appends its own line once, and every complete line before it stays
// byte for byte where it was.
TEST_F(HistoryRun, TheNextRunSettlesTheTailAndKeepsEveryCompleteLine) {
  // Agrees with the door list's entry for door 1 in name, user, count, day and minute; the list
  // keeps no seconds, so the 12 has nothing to match.
  const std::string held = "2026-12-05,09:30:12,+01:00,3,1,Chess,ANNA,7";  // the door list's
  const std::string older = "2026-11-30,20:00:00,+01:00,3,1,Chess,ANNA,6";
  const std::string bom = "\xEF\xBB\xBF";
  const std::string header(HEADER.substr(0, HEADER.size() - 2));
  const std::string nuls(4096, '\0');
  const std::string longField =
      "2026-12-05,09:30:12,+01:00,3,1,Chess," + std::string(10000000, 'x');
  // The door list decides about a whole use at the end. Door 1 stands at 7: a use numbered 7 is
  // held and gets its line end, 8 is the count a killed run would have written and goes, and 5 is
  // neither and stays. The October use of door 2 stays although its 4 could be a cut-off 42. Text
  // that is no use is kept and closed with CR LF, while a torn header is completed.
  const struct {
    std::string what;
    std::string left;
    std::string settled;
  } cases[] = {
      {"empty", "", HEADER},
      {"ended", HEADER + held + "\r\n", HEADER + held + "\r\n"},
      {"held by the door list", HEADER + held, HEADER + held + "\r\n"},
      {"held, its CR written", HEADER + held + "\r", HEADER + held + "\r\n"},
      {"door 2 before this run's use of it",
       HEADER + "2026-12-06,14:01:40,+01:00,1,2,\"Caf\xC3\xA9, Doors\",U,41",
       HEADER + "2026-12-06,14:01:40,+01:00,1,2,\"Caf\xC3\xA9, Doors\",U,41\r\n"},
      {"a killed run's use, which the door list lacks",
       HEADER + older + "\r\n" + "2026-12-05,09:31:12,+01:00,3,1,Chess,BEN,8",
       HEADER + older + "\r\n"},
      {"an older use whose count begins the door's next",
       HEADER + "2026-10-01,20:00:00,+01:00,1,2,Caf\xC3\xA9,U,4",
       HEADER + "2026-10-01,20:00:00,+01:00,1,2,Caf\xC3\xA9,U,4\r\n"},
      {"a use of another count, which no killed run wrote",
       HEADER + "2026-12-05,09:30:12,+01:00,3,1,Chess,BEN,5",
       HEADER + "2026-12-05,09:30:12,+01:00,3,1,Chess,BEN,5\r\n"},
      {"lines ending in CR alone", header + "\r" + older + "\r" + held + "\r",
       header + "\r" + older + "\r" + held + "\r\n"},
      {"lines ending in LF alone", header + "\n" + older + "\n" + held + "\n",
       header + "\n" + older + "\n" + held + "\n"},
      {"lines ending in CR alone, the last without", header + "\r" + older + "\r" + held,
       header + "\r" + older + "\r" + held + "\r\n"},
      {"two NULs where the line end was", HEADER + older + "\r\n" + held + std::string(2, '\0'),
       HEADER + older + "\r\n" + held + "\r\n" + std::string(2, '\0') + "\r\n"},
      {"NULs after the last line end", HEADER + held + "\r\n" + nuls,
       HEADER + held + "\r\n" + nuls + "\r\n"},
      {"a note without a line end", HEADER + held + "\r\n# archived 2026 by sysop",
       HEADER + held + "\r\n# archived 2026 by sysop\r\n"},
      {"a line of another shape", HEADER + held + "\r\n12-05-2026,09:30,Chess,ANNA",
       HEADER + held + "\r\n12-05-2026,09:30,Chess,ANNA\r\n"},
      {"a last field of 10 MB", HEADER + held + "\r\n" + longField,
       HEADER + held + "\r\n" + longField + "\r\n"},
      {"a byte-order mark before the header", bom + HEADER + held, bom + HEADER + held + "\r\n"},
      {"a byte-order mark alone", bom, bom + HEADER},
      {"a header without a line end", header, HEADER},
      {"a torn header", "date,time,utc", HEADER},
      {"a name with a line end, held", HEADER + "2026-12-05,09:30:12,+01:00,3,1,\"Ch\r\n\",ANNA,7",
       HEADER + "2026-12-05,09:30:12,+01:00,3,1,\"Ch\r\n\",ANNA,7\r\n"},
      {"a name with a line end, cut after it", HEADER + "2026-12-05,09:30:12,+01:00,3,1,\"Ch\r\nes",
       HEADER + "2026-12-05,09:30:12,+01:00,3,1,\"Ch\r\nes\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform.files[HISTORY] = c.left;
    runTavrell(platform, "*02");
    EXPECT_EQ(history(), c.settled + DOOR_TWO_USE);
    // A second check that does not lean on the expected bytes: everything up to the last CR or LF
    // in the input must be unchanged, even when that line end lies inside a quoted name.
    const std::size_t lastEnd = c.left.find_last_of("\r\n");
    if (lastEnd != std::string::npos) {
      EXPECT_EQ(history().substr(0, lastEnd + 1), c.left.substr(0, lastEnd + 1));
    }
    // The run has just raised door 2 to 42; without this the next case would record 43 and miss
    // DOOR_TWO_USE.
    platform.files[LIST] = LIST_BYTES;
  }
}

// A killed run's line cut short anywhere, in any of its values, goes; so
// does the whole line, whose use the door list lacks.
TEST_F(HistoryRun, AKilledRunsLineCutAnywhereGoes) {
  // Carries 42, the count this run will give door 2 itself, but two minutes earlier. Were any of
  // it kept, the use would be there twice or the new line would be glued to a fragment.
  const std::string killed =
      "2026-12-06,14:03:00,+01:00,1,2,\"Caf\xC3\xA9, Doors\",\"J\xC3\xB6RG, THE  GREAT\",42";
  const std::string before = HEADER + "2026-12-05,09:30:12,+01:00,3,1,Chess,ANNA,7\r\n";
  // Starts at 1, since with nothing after the last line end there is nothing to remove. The cuts
  // also fall inside a UTF-8 character, inside quotes and between the digits of 42; the last
  // length is the whole line.
  for (std::size_t length = 1; length <= killed.size(); ++length) {
    SCOPED_TRACE(killed.substr(0, length));
    platform.files[HISTORY] = before + killed.substr(0, length);
    runTavrell(platform, "*02");
    EXPECT_EQ(history(), before + DOOR_TWO_USE);
    platform.files[LIST] = LIST_BYTES;
  }
}

// Appending reads the history's last line, never the whole file.
TEST_F(HistoryRun, AppendingReadsOnlyTheLastLine) {
  std::string big = HEADER;
  // Each line is 45 bytes, so the history is about 4.5 MB, against the 8192 bytes a run may read.
  for (int i = 0; i < 100000; ++i) big += "2026-12-05,09:30:12,+01:00,3,1,Chess,ANNA,7\r\n";
  // Once with the last line ended, and once with a use that has to be settled before the append.
  for (const std::string& tail :
       {std::string(), std::string("2026-12-05,09:30:12,+01:00,3,1,Chess,ANNA,7")}) {
    platform.files[HISTORY] = big + tail;
    platform.files[LIST] = LIST_BYTES;
    // Set to zero just before the run, so that the reading of the earlier pass does not count.
    platform.recordBytesRead = 0;
    runTavrell(platform, "*02");
    EXPECT_LE(platform.recordBytesRead, 8192U);
    EXPECT_TRUE(history().ends_with(DOOR_TWO_USE));
  }
}

// The report's clock: noon UTC.
const LocalTime NOW = {2027, 1, 2, 12, 0, 0, 0};

// What one pass over a history yields, copied out so that it outlives the reader. The damaged
// lines appear twice: as a total, and as the line numbers the reader lists.
struct ReadBack {
  std::vector<std::string> uses;  // "line door|caller"
  std::uint64_t damaged = 0;
  std::vector<std::uint64_t> firstDamaged;
  bool endedInsideLine = false;
};

ReadBack readBack(const std::string& bytes, std::size_t piece) {
  BytesRecordFile file(bytes);
  HistoryReader reader(file, NOW, piece);
  ReadBack back;
  HistoryRecord record;
  while (reader.next(record)) {
    // Copied into a string at once, because the next call fills the same record again.
    back.uses.push_back(std::to_string(record.line) + " " + std::string(record.doorName) + "|" +
                        std::string(record.caller));
  }
  back.damaged = reader.damagedLines();
  back.firstDamaged = reader.firstDamaged();
  back.endedInsideLine = reader.endedInsideLine();
  return back;
}

TEST(HistoryReader, ReadsEveryUseSkippingAndCountingDamagedLines) {
  const std::string bytes = HEADER +
                            "2026-12-05,09:30:12,+01:00,3,1,Chess,ANNA,7\r\n"  // line 2
                            "garbage\r\n"                                      // 3
                            "2026-12-05,09:31:00,+01:00,3,2,\"Two\r\nlines\",\"B, C\",8\n"  // 4-5
                            "2026-13-05,09:31:00,+01:00,3,2,X,Y,8\r\n"                      // 6
                            "\r\n"                                                          // 7
                            "2026-12-06,10:00:00,-05:00,1,1,\"Say \"\"hi\"\"\",D,9\r\n"     // 8
                            "2026-12-06,10:00:01,-05:00,1,1,Chess,E,10";  // 9, unended
  // Small pieces split CR from LF and one half of a doubled quote from the other; the largest
  // takes the whole input in one read.
  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{1 << 20}}) {
    SCOPED_TRACE(piece);
    const ReadBack back = readBack(bytes, piece);
    EXPECT_EQ(back.uses,
              (std::vector<std::string>{"2 Chess|ANNA", "4 Two\r\nlines|B, C", "8 Say \"hi\"|D"}));
    EXPECT_EQ(back.damaged, 3U);
    EXPECT_EQ(back.firstDamaged, (std::vector<std::uint64_t>{3, 6, 7}));
    EXPECT_TRUE(back.endedInsideLine);
  }
}

// Damage costs the damaged line alone: reading goes on at the next line,
// whatever quotes, line ends, lengths or dates the damage holds.
TEST(HistoryReader, ReadsPastAnyDamage) {
  const std::string use = "2026-12-05,09:30:12,+01:00,3,1,Chess,ANNA,7";
  const std::string other = "2026-12-06,10:00:00,+01:00,3,2,Poker,BEN,8";
  const std::string header(HEADER.substr(0, HEADER.size() - 2));
  const struct {
    std::string what;
    std::string bytes;
    std::vector<std::string> uses;
    std::vector<std::uint64_t> damaged;
  } cases[] = {
      {"a stray quote opening a value",
       HEADER + use + "\r\n2026-12-05,09:30:12,+01:00,3,1,\"Chess,ANNA,7\r\n" + other + "\r\n" +
           "2026-12-07,10:00:00,+01:00,3,2,\"Go, Fish\",BEN,9\r\n",
       {"2 Chess|ANNA", "4 Poker|BEN", "5 Go, Fish|BEN"},
       {3}},
      {"a quote inside a value",
       HEADER + "2026-12-05,09:30:12,+01:00,3,1,Ch\"ess,ANNA,7\r\n" + use + "\r\n",
       {"3 Chess|ANNA"},
       {2}},
      {"a quoted value running into a whole line",
       HEADER + "2026-12-05,09:30:12,+01:00,3,1,\"Two\r\n" + other + "\r\n",
       {"3 Poker|BEN"},
       {2}},
      {"names with line ends, lines ending in CR alone and CR LF",
       header + "\r2026-12-05,09:30:12,+01:00,3,1,\"Two\r\nlines\",ANNA,7\r" + other +
           "\r2026-12-05,09:30:12,+01:00,3,1,\"Two\rlines\",ANNA,7\r\n" + other + "\r",
       {"2 Two\r\nlines|ANNA", "4 Poker|BEN", "5 Two\rlines|ANNA", "7 Poker|BEN"},
       {}},
      {"a byte-order mark before the header",
       "\xEF\xBB\xBF" + HEADER + use + "\r\n",
       {"2 Chess|ANNA"},
       {}},
      {"a byte-order mark before a use", "\xEF\xBB\xBF" + use + "\r\n", {"1 Chess|ANNA"}, {}},
      {"lines ending in CR alone",
       header + "\r" + use + "\r" + other + "\r",
       {"2 Chess|ANNA", "3 Poker|BEN"},
       {}},
      {"lines ending in LF alone",
       header + "\n" + use + "\n\n" + other + "\n",
       {"2 Chess|ANNA", "4 Poker|BEN"},
       {3}},
      {"dates no run wrote",
       HEADER + "1979-12-31,23:59:59,+00:00,1,1,Chess,ANNA,1\r\n"
                "9999-12-31,23:59:59,+00:00,1,1,Chess,ANNA,2\r\n"
                "0000-01-01,00:00:00,+00:00,1,1,Chess,ANNA,3\r\n"
                "2027-01-03,00:00:00,+00:00,1,1,Chess,ANNA,4\r\n"  // tomorrow
                "2027-01-03,01:00:00,+14:00,1,1,Chess,ANNA,5\r\n"  // today there
                "1980-01-01,00:00:00,+00:00,1,1,Chess,ANNA,6\r\n",
       {"6 Chess|ANNA", "7 Chess|ANNA"},
       {2, 3, 4, 5}},
      {"a door no door list numbers",
       HEADER + "2026-12-05,09:30:12,+01:00,3,101,Chess,ANNA,7\r\n" + use + "\r\n",
       {"3 Chess|ANNA"},
       {2}},
      {"NULs",
       HEADER + std::string(3000000, '\0') + "\r\n" + std::string(5, '\0') + "\r\n" + use + "\r\n",
       {"4 Chess|ANNA"},
       {2, 3}},
      {"a line longer than a run writes",
       HEADER + "2026-12-05,09:30:12,+01:00,3,1,Chess," + std::string(LONGEST_HISTORY_LINE, 'x') +
           ",7\r\n" + use + "\r\n",
       {"3 Chess|ANNA"},
       {2}},
      {"a quoted value longer than a run writes",
       HEADER + "2026-12-05,09:30:12,+01:00,3,1,\"Chess\r\n" +
           std::string(LONGEST_HISTORY_LINE, 'x') + "\",ANNA,7\r\n" + use + "\r\n",
       {"4 Chess|ANNA"},
       {2, 3}},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5},
                                    std::size_t{4096}, std::size_t{1 << 20}}) {
      // Three million NULs read a byte at a time would take as many reads; the two larger sizes
      // still cover such input.
      if (piece < 4096 && c.bytes.size() > 100000) continue;
      SCOPED_TRACE(c.what + ", pieces of " + std::to_string(piece));
      const ReadBack back = readBack(c.bytes, piece);
      EXPECT_EQ(back.uses, c.uses);
      EXPECT_EQ(back.firstDamaged, c.damaged);
      EXPECT_EQ(back.damaged, c.damaged.size());
      // Every input here finishes with a line end, so even a quote left open must not leave the
      // reader inside a line.
      EXPECT_FALSE(back.endedInsideLine);
    }
  }
}

// One stray quote early in a long history hides nothing after it.
TEST(HistoryReader, AStrayQuoteCostsOneLine) {
  std::string bytes = HEADER;
  for (int i = 0; i < 1264; ++i) {
    bytes += i == 598 ? "2026-12-05,09:30:12,+01:00,3,1,\"Chess,ANNA,7\r\n"
                      : "2026-12-05,09:30:12,+01:00,3,1,Chess,ANNA,7\r\n";
  }
  const ReadBack back = readBack(bytes, 1 << 20);
  EXPECT_EQ(back.uses.size(), 1263U);
  EXPECT_EQ(back.firstDamaged, std::vector<std::uint64_t>{600});
}

TEST(HistoryReader, AFileWithoutItsHeaderReadsItsFirstLineAsAUse) {
  BytesRecordFile file("2026-12-05,09:30:12,+01:00,3,1,Chess,ANNA,7\r\n");
  // No piece size is given, so this reader works with its default one.
  HistoryReader reader(file, NOW);
  HistoryRecord record;
  ASSERT_TRUE(reader.next(record));
  // The first line is checked for being the header, not skipped unread, and numbering starts at 1
  // either way.
  EXPECT_EQ(record.line, 1U);
  EXPECT_FALSE(reader.next(record));
  EXPECT_FALSE(reader.endedInsideLine());
}

}  // namespace
}  // namespace tavrell
