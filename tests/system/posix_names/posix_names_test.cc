#include "system/posix_names/posix_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tavrell {
namespace {

// A folder's names as its listing holds them: each a type, the name and a NUL.
std::string listingOf(std::initializer_list<std::string_view> names) {
  std::string entries;
  for (const std::string_view name : names) {
    entries += NameMemo::ENTRY_OTHER;
    entries += name;
    entries += '\0';
  }
  return entries;
}

TEST(PosixNames, ExactNameWinsThenTheFirstCaseFoldedMatch) {
  const std::string entries = listingOf({"tavrell.dat", "TAVRELL.DAT", "Tavrell.Dat", "other"});
  EXPECT_EQ(pickEntry("Tavrell.Dat", entries).name, "Tavrell.Dat");
  EXPECT_EQ(pickEntry("TaVrElL.dAt", entries).name, "TAVRELL.DAT");
  EXPECT_EQ(pickEntry("missing", entries).name, "");
  EXPECT_EQ(pickEntry("\xE4", listingOf({"\xC4"})).name, "");  // only a-z fold
}

}  // namespace
}  // namespace tavrell
