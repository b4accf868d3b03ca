/*
 * Builds what the tests compare the program's menus with. expectedMenus lays out the RIP and text
 * menus in one pass over the doors, and expectedCopy rewrites a text menu into a host dialect with
 * a row of DIALECT_TABLES. Lines end in "\r\n" throughout, which expectedCopy relies on to split
 * them again. sampleDoors supplies entries whose built texts are kept in static storage.
 */
#include "expected_menus.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "menu/menu_templates.h"

namespace tavrell::testing {

std::string crlf(std::string_view text) { return std::string(text) + "\r\n"; }

namespace {

const std::string EDGE = "@0B@ \xB3";

// Right-aligns the count in five columns. The sign takes a column too, so -2000 still fits, but
// -10000 has six characters and becomes "Reset".
std::string expectedCount(int count) {
  std::string text = std::to_string(count);
  if (text.size() > 5) text = "Reset";
  return std::string(5 - text.size(), ' ') + text;
}

}  // namespace

ExpectedMenus expectedMenus(const std::vector<DoorEntry>& doors, bool clearScreen) {
  ExpectedMenus menus;
  auto header = [&] {
    const std::string cls = clearScreen ? crlf("@0B@ @CLS@") : "";
    menus.rip += cls + crlf("@NOPAUSE@") + crlf(RIP_SCREEN_RESET) + crlf(RIP_TITLE) +
                 crlf(RIP_NOGRAPHICS_LABEL) + crlf(RIP_ANSI_LABEL) + crlf(RIP_COLUMN_HEADER) +
                 crlf(RIP_ROW_BUTTON_STYLE);
    menus.text += cls + crlf("@NOPAUSE@") + crlf(TXT_TOP) + crlf(TXT_TITLE) +
                  crlf(TXT_NOGRAPHICS_LABEL) + crlf(TXT_ANSI_LABEL) + crlf(TXT_COLUMN_HEADER) +
                  crlf(TXT_SEPARATOR);
  };
  header();
  // Rounds up: 23 doors make three pages, 10 make one. No doors make none, leaving only the header
  // and the closing RIP line.
  const std::size_t pages = (doors.size() + 9) / 10;
  for (std::size_t page = 0; page < pages; ++page) {
    const std::size_t first = page * 10;
    const std::size_t last = std::min(doors.size(), first + 10);
    for (std::size_t i = first; i < last; ++i) {
      const DoorEntry& d = doors[i];
      const int row = static_cast<int>(i - first) + 1;
      const std::string number = std::to_string(i + 1);
      const bool offLine = d.lastUser.find("** OFF LINE **") != std::string::npos;
      // The entry only views its texts, which need not end in a null byte, so %s needs these
      // copies.
      const std::string name(d.name), user(d.lastUser), ripFlag(d.ripFlag), date(d.lastDate),
          time(d.lastTime);
      // Each precision cuts a field and each width pads it, so the columns hold for long or empty
      // texts and the row stays well under 256 characters. An off-line door sends "L" instead of
      // its number.
      char label[256];
      std::snprintf(label, sizeof label, "%-25.25s%-20.20s%s  %-3.3s  %-5.5s   %-5.5s<>S%s^M",
                    name.c_str(), user.c_str(), expectedCount(d.useCount).c_str(), ripFlag.c_str(),
                    date.c_str(), time.c_str(), offLine ? "L" : number.c_str());
      menus.rip += crlf(std::string(RIP_ROW_BUTTON[static_cast<std::size_t>(row - 1)]) + label);
      char fields[256];
      // The number is padded by hand because a colour code stands between the padding and the
      // digits: door 7 gets two spaces, door 12 one.
      std::snprintf(fields, sizeof fields, "%*s%s%s %-24.24s%-20.20s%s  %-3.3s  %-5.5s  %-5.5s",
                    static_cast<int>(3 - number.size()), "", row % 2 ? "@0F@" : "@0A@",
                    number.c_str(), name.c_str(), user.c_str(), expectedCount(d.useCount).c_str(),
                    ripFlag.c_str(), date.c_str(), time.c_str());
      menus.text += crlf(EDGE + fields + EDGE);
    }
    const bool more = page + 1 < pages;
    // A page with fewer than ten rows can only be the last, so the other branch need not look at
    // `more`. A full last page comes here too, and its RIP menu then ends with RIP_END twice.
    if (last - first == 10) {
      menus.rip += crlf(more ? RIP_EXIT_MORE : RIP_EXIT_LAST) + crlf(RIP_RELIST) +
                   (more ? crlf(RIP_NEXT_PAGE) : "") + crlf(RIP_TIME_LEFT) + crlf(RIP_END) +
                   crlf("@PAUSE@");
      menus.text += crlf(TXT_BOTTOM) + crlf(TXT_TIME_LEFT) + crlf("@PAUSE@");
      if (more) header();
    } else {
      menus.rip +=
          crlf(RIP_ROW_BUTTON_STYLE) + crlf(RIP_TIME_LEFT) + crlf(RIP_EXIT_LAST) + crlf(RIP_RELIST);
      menus.text += crlf(TXT_BOTTOM) + crlf(TXT_TIME_LEFT);
    }
  }
  menus.rip += crlf(RIP_END);
  return menus;
}

// Rows are filled by position, in the order of DialectTable's members. One Synchronet code is
// split into two literals because C is a hex digit and "\x01C" would be read as a single escape.
const std::vector<DialectTable> DIALECT_TABLES = {
    {HostDialect::ANSI, "ANSI", "\x1b[0;1;32;40m", "\x1b[0;1;36;40m", "\x1b[0;1;31;40m",
     "\x1b[0;1;33;40m", "\x1b[0;1;37;40m", "\x1b[2J\x1b[H", "", "", "", "", false},
    {HostDialect::SYNCHRONET, "SYNCHRONET", "\x01N\x01H\x01G",
     "\x01N\x01H\x01"
     "C",
     "\x01N\x01H\x01R", "\x01N\x01H\x01Y", "\x01N\x01H\x01W", "\x01L", "\x01Q", "\x01P", "@FIRST@",
     "@MINLEFT@", false},
    {HostDialect::PCBOARD, "PCBOARD", "@X0A", "@X0B", "@X0C", "@X0E", "@X0F", "@CLS@", "@POFF@",
     "@PAUSE@", "@FIRST@", "@MINLEFT@", false},
    {HostDialect::MYSTIC, "MYSTIC", "|10|16", "|11|16", "|12|16", "|14|16", "|15|16", "|CL", "|PO",
     "|PA", "", "", true},
    {HostDialect::WWIV, "WWIV", "|10|16", "|11|16", "|12|16", "|14|16", "|15|16", "|[2J",
     "|{set pause off}", "|@!", "", "", true},
    {HostDialect::RENEGADE, "RENEGADE", "|10|16", "|11|16", "|12|16", "|14|16", "|15|16", "%CL",
     "%PO", "%PA", "%FN", "%TL", true},
};

const DialectTable& dialectTable(HostDialect dialect) {
  for (const DialectTable& table : DIALECT_TABLES) {
    if (table.dialect == dialect) return table;
  }
  return DIALECT_TABLES.front();
}

namespace {

const std::string TIME_LEFT_SENTENCE = "   @FIRST@ You have @LEFT@ Minites left";

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // Going on behind the inserted text keeps the loop finite where a code is replaced by itself,
    // as PCBoard's @CLS@ is.
    at += to.size();
  }
  return text;
}

}  // namespace

std::string withoutTimeLeft(const std::string& text) {
  return replacedAll(text, TIME_LEFT_SENTENCE + "\r\n", "\r\n");
}

std::string expectedCopy(const std::string& text, const DialectTable& table) {
  const std::pair<std::string, const std::string*> colours[] = {{"@0A@", &table.colour0A},
                                                                {"@0B@", &table.colour0B},
                                                                {"@0C@", &table.colour0C},
                                                                {"@0E@", &table.colour0E},
                                                                {"@0F@", &table.colour0F}};
  std::string copy;
  std::string colour;  // the last colour stated, in the table's codes
  // The text must end in "\r\n", because the next line starts two characters behind the end found.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line == TIME_LEFT_SENTENCE && table.firstName.empty()) line.clear();
    // Taken before this line's own codes are looked at, so it is the colour left by earlier lines.
    // In Mystic, "@NOPAUSE@" after a line with @0B@ becomes "|11|16|PO".
    const std::string prefix = table.colourEachLine && line.rfind("@0", 0) != 0 ? colour : "";
    // This scan must come before the replacing below, which removes the codes it looks for. The
    // last code in the line wins.
    for (std::size_t at = line.find("@0"); at != std::string::npos; at = line.find("@0", at + 1)) {
      for (const auto& [code, replacement] : colours) {
        if (line.compare(at, 4, code) == 0) colour = *replacement;
      }
    }
    for (const auto& [code, replacement] : colours) line = replacedAll(line, code, *replacement);
    line = replacedAll(line, "@CLS@", table.clearScreen);
    line = replacedAll(line, "@NOPAUSE@", table.noPause);
    line = replacedAll(line, "@PAUSE@", table.pause);
    line = replacedAll(line, "@FIRST@", table.firstName);
    line = replacedAll(line, "@LEFT@", table.minutesLeft);
    copy += prefix + line + "\r\n";
  }
  return copy;
}

std::string_view keptText(std::string text) {
  static std::deque<std::string> texts;  // a deque moves none of them
  return texts.emplace_back(std::move(text));
}

const DoorTable& keptTable(DoorTable table) {
  static std::deque<DoorTable> tables;
  return tables.emplace_back(std::move(table));
}

std::vector<DoorEntry> sampleDoors(int count) {
  std::vector<DoorEntry> doors;
  for (int n = 1; n <= count; ++n) {
    // Each remainder picks one oddity, and they can overlap: door 20 has a long name and a count
    // of -8000. The first count to wrap is door 85's, where -34000 becomes 31536.
    const std::string digits = std::to_string(n);
    DoorEntry d{keptText("Door number " + digits + (n % 4 == 0 ? " with a long long name" : "")),
                n % 7 == 0 ? "Sysop ** OFF LINE **" : keptText("Caller " + digits),
                static_cast<std::int16_t>(n % 5 == 0 ? -n * 400 : n * 3),
                n % 2 ? "Yes" : "No ",
                n % 6 == 0 ? "" : "12-06",
                n % 6 == 0 ? "" : "14:05"};
    doors.push_back(d);
  }
  return doors;
}

}  // namespace tavrell::testing
