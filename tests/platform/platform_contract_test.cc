// What every platform must do, written once and run against the fake and
// against the system's own platform (POSIX, or Windows under Wine in CI):
// names found as DOS finds them, files replaced whole or not at all, one
// writer per file, leftovers removed, exclusive locks, clocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <type_traits>
#include <vector>

#include "console_texts.h"
#include "fake_platform.h"
#include "scratch.h"
#include "system/system_platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tavrell {
namespace {

using testing::failureOf;

// Names in the tests are relative and use "/" between folders; `at` turns
// one into the path the platform is given.
struct FakeSubject {
  static constexpr const char* NAME = "Fake";
  std::string at(const std::string& name) const { return name; }
  void put(const std::string& name, const std::string& bytes) {
    std::string key = name;
    std::replace(key.begin(), key.end(), '/', '\\');
    platform.files[key] = bytes;
  }
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : platform.files) {
      names.push_back(name);
      std::replace(names.back().begin(), names.back().end(), '\\', '/');
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  FakePlatform platform;
};

struct SystemSubject {
#ifdef _WIN32
  static constexpr const char* NAME = "Windows";
  // A drive-letter path with backslashes.
  std::string at(const std::string& name) const {
    char full[MAX_PATH * 4];
    const std::string path = dir.path().string() + "\\" + name;
    ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return full;
  }
#else
  static constexpr const char* NAME = "Posix";
  std::string at(const std::string& name) const { return dir.path().string() + "/" + name; }
#endif
  void put(const std::string& name, const std::string& bytes) { dir.write(name, bytes); }
  std::vector<std::string> listing() const { return dir.listing(); }

  testing::ScratchDir dir;
  SystemPlatform platform;
};

template <class Subject>
class PlatformContract : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return subject.at(name); }
  void put(const std::string& name, const std::string& bytes) { subject.put(name, bytes); }
  std::vector<std::string> listing() const { return subject.listing(); }
  std::string read(const std::string& name) { return platform.readFile(at(name), 1000, "").bytes; }

  Subject subject;
  Platform& platform = subject.platform;
};

struct SubjectNames {
  template <class Subject>
  static std::string GetName(int) {
    return Subject::NAME;
  }
};

using Subjects = ::testing::Types<FakeSubject, SystemSubject>;
TYPED_TEST_SUITE(PlatformContract, Subjects, SubjectNames);

using Names = std::vector<std::string>;

TYPED_TEST(PlatformContract, ANameIsFoundWithoutRegardToLetterCase) {
  this->put("data/tavrell.dat", "doors");
  for (const char* path : {"data\\tavrell.dat", "DATA\\TAVRELL.DAT", "Data/Tavrell.Dat"}) {
    EXPECT_EQ(this->read(path), "doors") << path;
  }
}

// A missing file, and one larger than any of its kind, fail naming the path
// and where it came from; a file exactly at the cap is read.
TYPED_TEST(PlatformContract, ReadingFailsNamingThePathAndItsOrigin) {
  const std::string origin = "the drop file on line 2 of trcfg.001";
  EXPECT_EQ(failureOf([&] { this->platform.readFile(this->at("missing.sys"), 1000, origin); }),
            "cannot open " + this->at("missing.sys") + " for reading, " + origin +
                ": No such file or directory");
  this->put("door.sys", std::string(11, 'x'));
  EXPECT_EQ(this->platform.readFile(this->at("door.sys"), 11, origin).bytes, std::string(11, 'x'));
  EXPECT_EQ(failureOf([&] { this->platform.readFile(this->at("door.sys"), 10, ""); }),
            tooLargeDiagnostic(this->at("door.sys"), 10));
}

// The file keeps its old bytes until the new ones are committed, and a name
// in another letter case replaces the same file.
TYPED_TEST(PlatformContract, AFileIsReplacedWholeAndOnlyWhenCommitted) {
  this->put("menu.txt", "old\r\n");
  auto file = this->platform.createFile(this->at("MENU.TXT"), "");
  EXPECT_EQ(this->read("menu.txt"), "old\r\n");
  file->commit("new\r\n");
  file.reset();
  EXPECT_EQ(this->listing().size(), 1U);
  EXPECT_EQ(this->read("menu.txt"), "new\r\n");

  this->platform.createFile(this->at("menu.txt"), "").reset();
  EXPECT_EQ(this->listing().size(), 1U);
  EXPECT_EQ(this->read("menu.txt"), "new\r\n");
}

// A file replaced with its old one kept is put back as it was, and a file
// that was not there goes again; nothing is left beside either. On a system,
// what a killed run left kept is taken over.
TYPED_TEST(PlatformContract, AReplacedFileIsPutBackAsItWas) {
  this->put("menu.txt", "old\r\n");
  if constexpr (!std::is_same_v<TypeParam, FakeSubject>) this->put(".menu.txt.tavrell-old", "x");
  auto file = this->platform.createFile(this->at("MENU.TXT"), "");
  file->write("new\r\n");
  file->keepOld();
  file->replace();
  EXPECT_EQ(this->read("menu.txt"), "new\r\n");
  file->putBack();
  EXPECT_EQ(this->read("menu.txt"), "old\r\n");
  file.reset();
  EXPECT_EQ(this->listing(), Names{"menu.txt"});

  auto added = this->platform.createFile(this->at("new.txt"), "");
  added->write("new\r\n");
  added->keepOld();
  added->replace();
  EXPECT_EQ(this->read("new.txt"), "new\r\n");
  added->putBack();
  added.reset();
  EXPECT_EQ(this->listing(), Names{"menu.txt"});

  // Replaced and not put back, the new file stays and the old one goes.
  auto kept = this->platform.createFile(this->at("menu.txt"), "");
  kept->write("newer\r\n");
  kept->keepOld();
  kept->replace();
  kept.reset();
  EXPECT_EQ(this->listing(), Names{"menu.txt"});
  EXPECT_EQ(this->read("menu.txt"), "newer\r\n");
}

// A new file takes its name as written, in the folder as it is spelt.
TYPED_TEST(PlatformContract, ANewFileTakesItsNameAsWritten) {
  this->put("menus/keep", "");
  this->platform.createFile(this->at("MENUS\\Doors.TXT"), "")->commit("text\r\n");
  EXPECT_EQ(this->listing(), (Names{"menus/Doors.TXT", "menus/keep"}));
  EXPECT_EQ(this->read("menus/doors.txt"), "text\r\n");
}

TYPED_TEST(PlatformContract, OneFileIsOpenForWritingOnceWhateverItsName) {
  auto first = this->platform.createFile(this->at("DOORS.MNU"), "");
  EXPECT_EQ(failureOf([&] { this->platform.createFile(this->at("doors.mnu"), "the text menu"); }),
            "cannot open " + this->at("doors.mnu") +
                " for writing, the text menu: it is already open for writing in this run");
  first.reset();
  EXPECT_NO_THROW(this->platform.createFile(this->at("doors.mnu"), ""));
}

// The check's look at the files: what replacing one would meet, found by
// the same name rules, and the current folder's names; nothing changes.
TYPED_TEST(PlatformContract, ASurveyFindsWhatReplacingWouldMeetAndChangesNothing) {
  this->put("menus/doors.txt", "old\r\n");
  const Names before = this->listing();
  const OutputSurvey there = this->platform.surveyOutput(this->at("MENUS\\DOORS.TXT"), "");
  EXPECT_FALSE(there.absent);
  EXPECT_EQ(there.replaceFailure(), "");
  EXPECT_EQ(there.appendFailure, "");
  EXPECT_EQ(there.logFailure, "");
  const OutputSurvey missing = this->platform.surveyOutput(this->at("menus/new.txt"), "");
  EXPECT_TRUE(missing.absent);
  EXPECT_EQ(missing.replaceFailure(), "");
  EXPECT_EQ(this->listing(), before);
  EXPECT_EQ(this->read("menus/doors.txt"), "old\r\n");
}

// What a run killed while replacing a file left beside it goes, with the
// next run's leftover check or with the next write of that file.
TYPED_TEST(PlatformContract, ATemporaryFileLeftByACrashGoes) {
  this->put("tavrell.dat", "old\r\n");
  this->put(".tavrell.dat.tavrell-new", "half");
  this->platform.removeLeftover(this->at("TAVRELL.DAT"));
  EXPECT_EQ(this->listing(), Names{"tavrell.dat"});

  this->put(".tavrell.dat.tavrell-new", "half");
  this->platform.createFile(this->at("tavrell.dat"), "")->commit("new\r\n");
  EXPECT_EQ(this->listing(), Names{"tavrell.dat"});
  EXPECT_EQ(this->read("tavrell.dat"), "new\r\n");
}

// A lock is held by one opener at a time, whatever the letter case of its
// name; a request with patience gives up when the holder keeps it.
// A file of records grows at its end, reads back at any place and is cut
// back; opened for appending it is made, for reading it must be there.
TYPED_TEST(PlatformContract, ARecordFileGrowsAtItsEndAndIsCutBack) {
  const std::string origin = "the history in the data folder on line 1 of trcfg.001";
  EXPECT_EQ(
      failureOf([&] { this->platform.openRecordFile(this->at("missing.csv"), "", false, origin); }),
      "cannot open " + this->at("missing.csv") + " for reading, " + origin +
          ": No such file or directory");
  {
    auto file = this->platform.openRecordFile(this->at("HISTORY.CSV"), "", true, origin);
    EXPECT_EQ(file->size(), 0U);
    file->append("header\r\n");
    file->append("line");
    file->sync();
    EXPECT_EQ(file->size(), 12U);
    EXPECT_EQ(file->readAt(8, 100), "line");
    EXPECT_EQ(file->readAt(12, 100), "");
    file->truncate(8);
    file->append("other\r\n");
  }
  EXPECT_EQ(this->listing(), Names{"HISTORY.CSV"});
  auto again = this->platform.openRecordFile(this->at("history.csv"), "", false, "");
  EXPECT_EQ(again->readAt(0, 100), "header\r\nother\r\n");
}

// The log is made as written when missing, found again without regard to
// letter case, and only ever grows.
TYPED_TEST(PlatformContract, ALogIsAppendedTo) {
  this->put("logs/keep", "");
  const std::string origin = "the log on line 5 of trcfg.001";
  EXPECT_EQ(this->platform.appendToLog(this->at("LOGS\\Tavrell.Log"), "one\r\n", origin), "");
  EXPECT_EQ(this->platform.appendToLog(this->at("logs/TAVRELL.LOG"), "two\r\n", origin), "");
  EXPECT_EQ(this->listing(), (Names{"logs/Tavrell.Log", "logs/keep"}));
  EXPECT_EQ(this->read("logs/tavrell.log"), "one\r\ntwo\r\n");
}

TYPED_TEST(PlatformContract, ALockIsExclusiveUntilReleased) {
  this->put("tavrell.dat", "");
  auto held = this->platform.openLock(this->at("tavrell.lck"), this->at("tavrell.dat"), "");
  ASSERT_TRUE(held->tryLock({}));
  auto other = this->platform.openLock(this->at("TAVRELL.LCK"), this->at("tavrell.dat"), "");
  EXPECT_FALSE(other->tryLock({}));
  EXPECT_FALSE(other->tryLock(std::chrono::milliseconds(1)));
  held.reset();
  EXPECT_TRUE(other->tryLock({}));
}

TYPED_TEST(PlatformContract, TheClocksReadACalendarTimeAndNeverGoBack) {
  const LocalTime now = this->platform.now();
  EXPECT_TRUE(now.year >= 1970 && now.month >= 1 && now.month <= 12 && now.day >= 1 &&
              now.day <= 31 && now.hour <= 23 && now.minute <= 59 && now.second <= 60)
      << now.year << "-" << now.month << "-" << now.day << " " << now.hour << ":" << now.minute;
  const auto first = this->platform.steadyNow();
  EXPECT_GE(this->platform.steadyNow(), first);
}

}  // namespace
}  // namespace tavrell
