/*
 * Checks how DOS paths are split into drive and names, compared as the same file, and turned into
 * the names of temporary files, and which paths can name a file to write. The first two tests run
 * tables of cases, while the others build names around the length limit or check single answers.
 * All of it works on strings alone, so no file needs to exist.
 */
#include "base/dos_path.h"

#include <gtest/gtest.h>

namespace tavrell {
namespace {

TEST(DosPath, BothSeparatorsSplitNames) {
  struct Case {
    std::string path;
    bool absolute;
    std::string drive;
    std::vector<std::string> names;
  };
  // Doubled and trailing separators give no empty names: `/srv//bbs\` is just srv and bbs. A drive
  // alone does not make a path absolute, so `c:door.sys` has a drive but stays relative.
  const Case cases[] = {
      {"DATA\\TAVRELL.DAT", false, "", {"DATA", "TAVRELL.DAT"}},
      {"data/menus\\doors.rip", false, "", {"data", "menus", "doors.rip"}},
      {"\\tavrell.dat", true, "", {"tavrell.dat"}},
      {"/srv//bbs\\", true, "", {"srv", "bbs"}},
      {"C:\\BBS", true, "C:", {"BBS"}},
      {"c:door.sys", false, "c:", {"door.sys"}},
      {"..\\node1\\DOOR.SYS", false, "", {"..", "node1", "DOOR.SYS"}},
      {"", false, "", {}},
  };
  for (const Case& c : cases) {
    const DosPath split = splitDosPath(c.path);
    SCOPED_TRACE(c.path);
    EXPECT_EQ(split.absolute, c.absolute);
    EXPECT_EQ(split.drive, c.drive);
    EXPECT_EQ(split.names, c.names);
  }
}

TEST(DosPath, OneFileWhateverTheLetterCaseAndSeparators) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  // A drive or a leading separator on one side only makes two paths differ, as with `C:X` and `X`,
  // while doubled or trailing separators do not count.
  const Case cases[] = {
      {"MENUS\\DOORS.RIP", "menus/doors.rip", true},
      {"MENUS\\\\DOORS.RIP\\", "MENUS\\DOORS.RIP", true},
      {"c:\\BBS\\X", "C:/bbs/x", true},
      {"C:\\BBS\\X", "D:\\BBS\\X", false},
      {"C:X", "X", false},
      {"\\MENUS\\X", "MENUS\\X", false},
      {"MENUS\\X", "MENUS\\X\\Y", false},
      {"MENUS\\DOORS.RIP", "MENUS\\DOORS.TXT", false},
      {"\xE4", "\xC4", false},  // only a-z fold
      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    EXPECT_EQ(sameDosPath(c.a, c.b), c.same);
    // Asked in both orders, for the answer must not depend on which path comes first.
    EXPECT_EQ(sameDosPath(c.b, c.a), c.same);
  }
}

TEST(DosPath, EachNameHasOneTemporaryNameThatFitsInAFolder) {
  EXPECT_EQ(temporaryNameFor("DOORS.RIP"), ".DOORS.RIP.tavrell-new");
  const std::string longName(300, 'N');
  // Differs from longName only in its 300th byte, which a plain cut would drop. The two temporary
  // names must still differ, or two outputs in one folder would share one temporary file.
  const std::string twin = std::string(299, 'N') + "M";
  const std::string temporary = temporaryNameFor(longName);
  EXPECT_EQ(temporary.size(), MAX_NAME_LENGTH);
  EXPECT_EQ(temporary.rfind(".NNNN", 0), 0U);
  EXPECT_EQ(temporary.substr(temporary.size() - 12), ".tavrell-new");
  EXPECT_NE(temporaryNameFor(twin), temporary);
  // The same name must give the same temporary name at each call, so nothing random may go into
  // it.
  EXPECT_EQ(temporaryNameFor(longName), temporary);
}

// A name the temporary's dot and ending leave room for is kept whole; one
// byte more and it is cut to its head and fingerprint.
TEST(DosPath, ATemporaryNameKeepsTheNameWholeWhileItFits) {
  // The ending takes 12 bytes and the leading dot one, so the longest name kept whole is 13 bytes
  // under the limit.
  const std::size_t room = MAX_NAME_LENGTH - std::string_view(".tavrell-new").size() - 1;
  const std::string fits(room, 'N');
  EXPECT_EQ(temporaryNameFor(fits), "." + fits + ".tavrell-new");
  const std::string over(room + 1, 'N');
  const std::string cut = temporaryNameFor(over);
  EXPECT_EQ(cut.size(), MAX_NAME_LENGTH);
  EXPECT_EQ(cut.find(over), std::string::npos);
}

TEST(DosPath, APathToWriteMustEndInAName) {
  // An empty answer means the path can be written to; otherwise the answer is the reason why not.
  EXPECT_EQ(whyNoFileName(""), "the path is empty");
  EXPECT_EQ(whyNoFileName("MENUS\\"), "the path names a folder, not a file");
  EXPECT_EQ(whyNoFileName("menus/"), "the path names a folder, not a file");
  EXPECT_EQ(whyNoFileName("MENUS\\DOORS.TXT"), "");
}

}  // namespace
}  // namespace tavrell
