/*
 * Checks when two paths count as one file, using real files in a scratch folder. A table pairs
 * paths with the expected answer: links, dot segments and another letter case lead to the same
 * file, another folder or extension does not. Symbolic links are added to the table only off
 * Windows.
 */
#include "platform/file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch.h"

namespace tavrell {
namespace {

using testing::ScratchDir;

TEST(FileIdentity, OneFileUnderEveryNameThatLeadsToIt) {
  ScratchDir dir;
  dir.write("data/history.csv", "date\r\n");
  // Same name and same contents as the first file, so neither can be what makes two paths equal.
  dir.write("other/history.csv", "date\r\n");
  const std::filesystem::path at = dir.path();
  std::filesystem::create_hard_link(at / "data/history.csv", at / "hard");
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  // data/new.csv is never created; its two spellings must match although there is no file to look
  // up.
  std::vector<Case> cases = {
      {"data/history.csv", "data/history.csv", true},
      {"data/history.csv", "data/../data/./history.csv", true},
      {"hard", "data/history.csv", true},
      // A run's lookup finds either spelling as the one file.
      {"data/HISTORY.CSV", "data/history.csv", true},
      {"data/NEW.csv", "data/new.csv", true},
      {"other/history.csv", "data/history.csv", false},
      {"data/history.txt", "data/history.csv", false},
      {"missing/history.csv", "data/history.csv", false},
      {"", "data/history.csv", false},
  };
#ifndef _WIN32
  // A relative target is read from the folder that holds the link, here the scratch folder itself.
  std::filesystem::create_symlink("data/history.csv", at / "link");
  std::filesystem::create_symlink("link", at / "link-to-link");
  std::filesystem::create_symlink("data/new.csv", at / "dangling");
  cases.push_back({"link", "data/history.csv", true});
  cases.push_back({"link-to-link", "data/history.csv", true});
  // A dangling link leads to the file that writing through it makes.
  cases.push_back({"dangling", "data/new.csv", true});
#endif
  for (const Case& test : cases) {
    EXPECT_EQ(sameFile((at / test.a).string(), (at / test.b).string()), test.same)
        << test.a << " and " << test.b;
    // The answer must not depend on the order of the two paths, so each pair is asked both ways.
    EXPECT_EQ(sameFile((at / test.b).string(), (at / test.a).string()), test.same)
        << test.b << " and " << test.a;
  }
}

}  // namespace
}  // namespace tavrell
