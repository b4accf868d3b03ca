#include "program/run_log.h"

#include <gtest/gtest.h>

#include "base/run_failure.h"
#include "console_texts.h"
#include "fake_platform.h"
#include "program/run_sequence.h"

namespace tavrell {
namespace {

class LoggedRun : public ::testing::Test {
 protected:
  LoggedRun() {
    platform.files["trcfg.001"] = "DATA\r\nDOOR.SYS\r\nM.RIP\r\nM.TXT\r\nLOG=LOGS\\TAVRELL.LOG\r\n";
    platform.files["trcfg.012"] = platform.files["trcfg.001"];
    platform.files["DOOR.SYS"] = "COM1:\r\n2400\r\n";
    platform.files["DATA\\tavrell.dat"] = "Chess\r\nU\r\n 1 \r\nYes\r\n\r\n\r\n";
    platform.files["LOGS\\TAVRELL.LOG"] = "2026-12-05 09:00:00 node 1 *01: an older line\r\n";
  }

  // A run as main makes it: the failure that ends it goes to the log too.
  int run(std::string_view tail) {
    RunLog log(platform, platform, platform);
    try {
      return runTavrell(platform, deriveRunOptions(tail), log);
    } catch (const RunFailure& failure) {
      log.failure(failure.what());
      return EXIT_RUN_FAILED;
    }
  }

  std::string logLines() { return platform.files["LOGS\\TAVRELL.LOG"]; }

  FakePlatform platform;
  const std::string older = "2026-12-05 09:00:00 node 1 *01: an older line\r\n";
};

// Each warning and the failure that ends a run, one line each after what the
// log holds, with the date, the time, the node and the command line's door.
TEST_F(LoggedRun, WarningsAndTheFailureAreAppendedWithTheirRun) {
  EXPECT_EQ(run("*09 #12"), EXIT_RUN_OK);
  EXPECT_EQ(run(""), EXIT_RUN_OK);  // nothing to say
  platform.files.erase("DOOR.SYS");
  EXPECT_EQ(run("*1 /NR"), EXIT_RUN_FAILED);
  EXPECT_EQ(logLines(),
            older +
                "2026-12-06 14:05:00 node 12 *09: door 9 is not in the door list (1 door): no use "
                "recorded\r\n"
                "2026-12-06 14:05:00 node 1 *01 failed: cannot open DOOR.SYS for reading, the "
                "drop file on line 2 of trcfg.001: No such file or directory\r\n");
  EXPECT_EQ(platform.warnings, std::vector<std::string>{"door 9 is not in the door list (1 door): "
                                                        "no use recorded"});
}

TEST_F(LoggedRun, TheDoorIsNamedAsTheCommandLineGivesIt) {
  platform.files["LOGS\\TAVRELL.LOG"].clear();
  platform.files["DATA\\tavrell.dat"].clear();  // every door is beyond the door list
  for (const std::string tail : {"*100", "/NR", "*-1", "*7/BD"}) run(tail);
  EXPECT_EQ(logLines(),
            "2026-12-06 14:05:00 node 1 *100: door 100 is not in the door list (0 doors): no use "
            "recorded\r\n"
            "2026-12-06 14:05:00 node 1 no *xx: door 0 is not in the door list (0 doors): no use "
            "recorded; the command line has no *xx " +
                testing::NO_DOOR_ADVICE +
                "\r\n"
                "2026-12-06 14:05:00 node 1 *-1: door -1 is not in the door list (0 doors): no use "
                "recorded\r\n"
                "2026-12-06 14:05:00 node 1 *07: door 7 is not in the door list (0 doors): no use "
                "recorded\r\n");
}

// A diagnostic that quotes a value with a line end in it stays one line.
TEST_F(LoggedRun, ALineEndInsideADiagnosticStaysInItsLine) {
  RunLog log(platform, platform, platform);
  log.open({"LOGS\\TAVRELL.LOG"}, deriveRunOptions(""));
  log.failure("cannot read \"A\r\nB\"\n");
  EXPECT_EQ(logLines(),
            older + "2026-12-06 14:05:00 node 1 init failed: cannot read \"A  B\" \r\n");
}

// A log that cannot be written changes neither the run nor its exit status,
// and is said once however many lines it misses.
TEST_F(LoggedRun, ALogThatCannotBeWrittenIsSaidOnceAndChangesNothing) {
  platform.logFails.insert("LOGS\\TAVRELL.LOG");
  platform.files.erase("LOGS\\TAVRELL.LOG");
  EXPECT_EQ(run("*09"), EXIT_RUN_OK);
  const std::string cannot =
      "cannot append to LOGS\\TAVRELL.LOG, the log on line 5 of trcfg.001: Permission denied; "
      "the diagnostics of this run are only on standard error";
  EXPECT_EQ(platform.warnings,
            (std::vector<std::string>{"door 9 is not in the door list (1 door): no use recorded",
                                      cannot}));
  EXPECT_NE(platform.files["DATA\\tavrell.dat"].find("Chess"), std::string::npos);

  platform.warnings.clear();
  RunLog log(platform, platform, platform);
  log.open({"LOGS\\TAVRELL.LOG", "the log", "on line 5 of trcfg.001"}, deriveRunOptions("*01"));
  log.warning("one");
  log.failure("two");
  EXPECT_EQ(platform.warnings, std::vector<std::string>{cannot});
  EXPECT_EQ(platform.files.count("LOGS\\TAVRELL.LOG"), 0U);
}

// Without LOG= nothing is appended anywhere, and the clock is not read for it.
TEST_F(LoggedRun, NoLogWithoutLogValue) {
  platform.files["trcfg.001"] = "DATA\r\nDOOR.SYS\r\nM.RIP\r\nM.TXT\r\n";
  const auto before = platform.files;
  RunLog log(platform, platform, platform);
  log.open({}, deriveRunOptions("*01"));
  log.failure("nobody reads this");
  EXPECT_EQ(platform.files, before);
  EXPECT_EQ(platform.clockReadings, 0);
}

}  // namespace
}  // namespace tavrell
