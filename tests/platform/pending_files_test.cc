/*
 * Checks that a batch of written files is put in place together or not at all, using a fake
 * platform that maps paths to bytes. Tests write "new" through the platform, usually over "old",
 * and hand the open files to pending, which then commits or drops them. The outcome is read back
 * from the fake: events gives the order of replacements and folder flushes, files the bytes each
 * path ended with. Failures are arranged by naming a path in the fake's failure sets before
 * commit.
 */
#include "platform/pending_files.h"

#include <gtest/gtest.h>

#include "console_texts.h"
#include "fake_platform.h"

namespace tavrell {
namespace {

using testing::failureOf;

// Three files written as a run writes them: two menus, then the door list.
class PendingFilesTest : public ::testing::Test {
 protected:
  // Each path gets old bytes first, so that its replacement has something to put back. The order
  // of paths is the order of replacement, after whatever pending already holds.
  void prepare(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      platform.files[path] = "old";
      auto file = platform.createFile(path, "");
      file->write("new");
      pending.add(std::move(file));
    }
  }

  // The map is walked in key order, so the result is sorted by path, not in the order of
  // replacement.
  std::vector<std::string> newFiles() const {
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : platform.files) {
      if (bytes == "new") paths.push_back(path);
    }
    return paths;
  }

  // Declared before pending and so destroyed after it: files still pending at the end of a test go
  // while their platform exists.
  FakePlatform platform;
  PendingFiles pending;
};

TEST_F(PendingFilesTest, ReplacesInOrderAndFlushesEachFolderOnceTheLastOneAfterTheLastFile) {
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"menus apart from the door list",
       {"MENUS\\A.RIP", "MENUS\\A.TXT", "DATA\\tavrell.dat"},
       {"replace MENUS\\A.RIP", "replace MENUS\\A.TXT", "flush MENUS\\",
        "replace DATA\\tavrell.dat", "flush DATA\\"}},
      {"all in one folder",
       {"D\\A.RIP", "D\\A.TXT", "D\\tavrell.dat"},
       {"replace D\\A.RIP", "replace D\\A.TXT", "replace D\\tavrell.dat", "flush D\\"}},
      {"one menu beside the door list, one apart",
       {"D\\A.RIP", "M\\A.TXT", "D\\tavrell.dat"},
       {"replace D\\A.RIP", "replace M\\A.TXT", "flush M\\", "replace D\\tavrell.dat",
        "flush D\\"}},
      {"one file", {"D\\tavrell.dat"}, {"replace D\\tavrell.dat", "flush D\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the platform is renewed here. The events of the next case match only if commit does not
    // replace this case's files again.
    platform = FakePlatform();
    prepare(c.paths);
    EXPECT_TRUE(newFiles().empty());
    pending.commit();
    EXPECT_EQ(platform.events, c.events);
    EXPECT_EQ(newFiles().size(), c.paths.size());
  }
}

// Until the last file is replaced the files already replaced are put back,
// newest first; the diagnostic says where each file stands.
TEST_F(PendingFilesTest, AFailedReplacementPutsBackWhatWasReplaced) {
  struct Case {
    std::string failing;
    std::string putBackFailing;
    std::string diagnostic;
    std::vector<std::string> newFiles;
  };
  // When the first file fails nothing has been replaced, so the diagnostic ends at the reason. In
  // the last case M\A.TXT, the newer, is put back and M\A.RIP refuses, so M\A.RIP alone keeps its
  // new bytes.
  const Case cases[] = {
      {"M\\A.RIP", "", "cannot replace M\\A.RIP: Operation not permitted", {}},
      {"M\\A.TXT",
       "",
       "cannot replace M\\A.TXT: Operation not permitted; replaced and put back: M\\A.RIP; "
       "left as they were: M\\A.TXT, D\\tavrell.dat",
       {}},
      {"D\\tavrell.dat",
       "",
       "cannot replace D\\tavrell.dat: Operation not permitted; replaced and put back: M\\A.RIP, "
       "M\\A.TXT; left as they were: D\\tavrell.dat",
       {}},
      {"D\\tavrell.dat",
       "M\\A.RIP",
       "cannot replace D\\tavrell.dat: Operation not permitted; already replaced: M\\A.RIP; "
       "replaced and put back: M\\A.TXT; left as they were: D\\tavrell.dat; cannot put back "
       "M\\A.RIP: Operation not permitted",
       {"M\\A.RIP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing + " " + c.putBackFailing);
    platform = FakePlatform();
    // An empty batch keeps the files of a failed commit out of the next case.
    pending = PendingFiles();
    platform.replaceFails.insert(c.failing);
    if (!c.putBackFailing.empty()) platform.putBackFails.insert(c.putBackFailing);
    prepare({"M\\A.RIP", "M\\A.TXT", "D\\tavrell.dat"});
    EXPECT_EQ(failureOf([&] { pending.commit(); }), c.diagnostic);
    EXPECT_EQ(newFiles(), c.newFiles);
  }
}

// A file that was not there before goes again.
TEST_F(PendingFilesTest, AFileThatWasNotThereIsRemovedAgain) {
  auto menu = platform.createFile("M\\NEW.RIP", "");
  menu->write("new");
  pending.add(std::move(menu));
  prepare({"D\\tavrell.dat"});
  platform.replaceFails.insert("D\\tavrell.dat");
  EXPECT_EQ(failureOf([&] { pending.commit(); }),
            "cannot replace D\\tavrell.dat: Operation not permitted; replaced and put back: "
            "M\\NEW.RIP; left as they were: D\\tavrell.dat");
  // Comparing the whole map shows that the new menu's entry is gone, not merely emptied.
  EXPECT_EQ(platform.files, (std::map<std::string, std::string>{{"D\\tavrell.dat", "old"}}));
}

TEST_F(PendingFilesTest, DestroyedUncommittedTheyChangeNothing) {
  prepare({"M\\A.RIP", "D\\tavrell.dat"});
  // Assigning an empty batch drops both written files without a commit.
  pending = PendingFiles();
  EXPECT_TRUE(newFiles().empty());
  EXPECT_TRUE(platform.events.empty());
  EXPECT_TRUE(platform.openForWrite.empty());
}

}  // namespace
}  // namespace tavrell
