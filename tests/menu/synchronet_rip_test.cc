// The RIP menu in Synchronet's form: the same screens, buttons that send
// keys its door menu reads on every page.

#include "menu/synchronet_rip.h"

#include <gtest/gtest.h>

#include <vector>

#include "expected_menus.h"
#include "fake_platform.h"
#include "menu/menu_templates.h"
#include "menu/menu_writer.h"
#include "program/run_sequence.h"

namespace tavrell {
namespace {

using testing::crlf;
using testing::keptText;

std::vector<std::string> linesOf(const std::string& file) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < file.size();) {
    const std::size_t end = file.find("\r\n", start);
    lines.push_back(file.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Each page's button commands, top of the file to its end; a page ends at
// its "@PAUSE@".
std::vector<std::vector<std::string>> commandsByPage(const std::string& menu) {
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : linesOf(menu)) {
    if (line == "@PAUSE@") {
      pages.emplace_back();
    } else if (line.find("|1U") != std::string::npos) {
      pages.back().push_back(line.substr(line.rfind("<>") + 2));
    }
  }
  return pages;
}

std::vector<std::string> numbered(int first, int last) {
  std::vector<std::string> commands;
  for (int n = first; n <= last; ++n) commands.push_back("NN" + std::to_string(n) + "^M");
  return commands;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 21 doors, three pages: a first and a middle page that more follow, and a
// last one of a single door. Door 2's name holds a button's text, door 7 is
// off line, door 21 is the example door.
class SynchronetRipTest : public ::testing::Test {
 protected:
  SynchronetRipTest() {
    table.entries = testing::sampleDoors(21);
    table.entries[1].name = keptText("Two <>S9^M|1U name");
    table.entries[20] = DoorEntry{"Chess Club", "FIRST LAST", 12, "Yes", "06-12", "14:05"};
    config.ripMenuPath.dosPath = "MENUS\\DOORS.RIP";
    config.textMenuPath.dosPath = "MENUS\\DOORS.TXT";
    config.menuCopies.push_back(
        {HostDialect::SYNCHRONET, {"SBBS\\TEXT\\MENU\\XTRN1.RIP", "", ""}, 6, true});
    writeMenus(platform, platform, table, config);
  }

  const std::string& rip() { return platform.files["MENUS\\DOORS.RIP"]; }
  const std::string& copy() { return platform.files["SBBS\\TEXT\\MENU\\XTRN1.RIP"]; }

  FakePlatform platform;
  DoorTable table;
  NodeConfig config;
};

TEST_F(SynchronetRipTest, EveryButtonOfEveryPageSendsKeysItsDoorMenuReads) {
  const std::vector<std::string> more = {"NN^M", "NNL^M", "C"};
  std::vector<std::string> first = numbered(1, 10);
  std::vector<std::string> middle = numbered(11, 20);
  first[6] = middle[3] = "NNL^M";  // doors 7 and 14 are off line
  const std::vector<std::vector<std::string>> expected = {
      first + more, middle + more, {"NN21^M", "NN^M", "NNL^M"}};
  EXPECT_EQ(commandsByPage(copy()), expected);
  // The RIP menu itself keeps its own commands.
  EXPECT_EQ(rip(), testing::expectedMenus(table.entries, false).rip);
  EXPECT_EQ(commandsByPage(rip())[2], (std::vector<std::string>{"S21^M", "^M", "SL^M"}));
}

TEST_F(SynchronetRipTest, OnlyTheButtonCommandsDiffer) {
  const std::vector<std::string> ripLines = linesOf(rip());
  const std::vector<std::string> copyLines = linesOf(copy());
  ASSERT_EQ(copyLines.size(), ripLines.size());
  std::size_t changed = 0;
  for (std::size_t i = 0; i < ripLines.size(); ++i) {
    if (copyLines[i] == ripLines[i]) continue;
    ++changed;
    const std::size_t command = ripLines[i].rfind("<>") + 2;
    EXPECT_EQ(copyLines[i].substr(0, command), ripLines[i].substr(0, command)) << i;
  }
  // 21 door rows, three Exit Doors, three ReList, two Next Page.
  EXPECT_EQ(changed, 21U + 3U + 3U + 2U);
  // A name holding a button's text stays; the door's own command changes.
  // Door 2 is the second line after the page's seven header lines.
  const std::string& door2 = copyLines[8];
  EXPECT_TRUE(door2.starts_with(std::string(RIP_ROW_BUTTON[1]) + "Two <>S9^M|1U name")) << door2;
  EXPECT_TRUE(door2.ends_with("<>NN2^M")) << door2;
}

TEST_F(SynchronetRipTest, TheLastPageWhole) {
  const std::string page =
      crlf("@NOPAUSE@") + crlf(RIP_SCREEN_RESET) + crlf(RIP_TITLE) + crlf(RIP_NOGRAPHICS_LABEL) +
      crlf(RIP_ANSI_LABEL) + crlf(RIP_COLUMN_HEADER) + crlf(RIP_ROW_BUTTON_STYLE) +
      "!|1U0K78H87S0W00<>Chess Club" + std::string(15, ' ') + "FIRST LAST" + std::string(10, ' ') +
      "   12  Yes  06-12   14:05<>NN21^M\r\n" + crlf(RIP_ROW_BUTTON_STYLE) + crlf(RIP_TIME_LEFT) +
      "!|1B00000201DY030F080F080900020B07000000|1U0K8M5U961X00<>Exit Doors<>NN^M\r\n"
      "!|1U648MBO962A00<>ReList<>NNL^M\r\n" +
      crlf(RIP_END);
  const std::string& menu = copy();
  ASSERT_GE(menu.size(), page.size());
  EXPECT_EQ(menu.substr(menu.size() - page.size()), page);
  EXPECT_EQ(menu.substr(menu.size() - page.size() - 9, 9), "@PAUSE@\r\n");
}

TEST(SynchronetRip, ACopyAskedForInTheConfiguration) {
  FakePlatform platform;
  platform.files["trcfg.001"] =
      "DATA\r\nNODE1\\DOOR32.SYS\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\n"
      "SYNCHRONET=SBBS\\XTRN1.MSG\r\nSYNCHRONET-RIP=SBBS\\XTRN1.RIP\r\n";
  platform.files["DATA\\tavrell.dat"] =
      "Chess Club\r\nFIRST LAST\r\n 12 \r\nYes\r\n06-12\r\n14:05\r\n";
  runTavrell(platform, "");
  const std::string& rip = platform.files["MENUS\\DOORS.RIP"];
  EXPECT_EQ(platform.files["SBBS\\XTRN1.RIP"], synchronetRipMenu(rip));
  EXPECT_NE(rip.find("<>S1^M\r\n"), std::string::npos);
  EXPECT_NE(platform.files["SBBS\\XTRN1.RIP"].find("<>NN1^M\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tavrell
