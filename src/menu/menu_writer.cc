#include "menu/menu_writer.h"

#include <algorithm>
#include <vector>

#include "base/host_codes.h"
#include "base/values.h"
#include "dialects/dialect_line.h"
#include "menu/menu_templates.h"
#include "platform/text_io.h"

namespace tavrell {
namespace {

constexpr std::size_t NAME_WIDTH = 25;
constexpr std::size_t TEXT_NAME_WIDTH = 24;
constexpr std::size_t USER_WIDTH = 20;
constexpr std::size_t COUNT_WIDTH = 5;
constexpr std::size_t DATE_TIME_WIDTH = 5;

// Right-aligned in five columns; a count that no longer fits has wrapped.
std::string countText(std::int16_t useCount) {
  std::string text = plainNumberText(useCount);
  if (text.size() > COUNT_WIDTH) text = "Reset";
  return std::string(COUNT_WIDTH - text.size(), ' ') + text;
}

// `text` cut or padded with blanks to `width` columns, at the end of `line`.
void appendFitted(std::string& line, std::string_view text, std::size_t width) {
  static constexpr std::string_view BLANKS = "                                ";
  static_assert(BLANKS.size() >= NAME_WIDTH);
  text = text.substr(0, width);
  line.append(text).append(BLANKS.substr(0, width - text.size()));
}

// The columns both menus show after the door's name: last user, use count,
// RIP flag, date and time, the last two `dateTimeGap` apart.
void appendUseColumns(std::string& line, const DoorEntry& entry, std::string_view dateTimeGap) {
  appendFitted(line, entry.lastUser, USER_WIDTH);
  line += countText(entry.useCount);
  line += "  ";
  line += entry.ripFlag;
  line += "  ";
  appendFitted(line, entry.lastDate, DATE_TIME_WIDTH);
  line += dateTimeGap;
  appendFitted(line, entry.lastTime, DATE_TIME_WIDTH);
}

std::string choice(int doorNumber, const DoorEntry& entry) {
  return isOffLine(entry) ? "L" : plainNumberText(doorNumber);
}

}  // namespace

namespace {

// A copy of the text menu in another host's codes, written line by line
// from the text menu's own lines.
class MenuCopyFile {
 public:
  MenuCopyFile(FileWriter& files, const MenuCopy& copy)
      : codes_(dialectCodes(copy.dialect)), file_(openWrite(files, copy.path)) {}

  void writeLine(std::string_view wildcatLine) {
    appendInDialect(file_.lineBuffer(), codes_, wildcatLine, attribute_);
    file_.endLine();
  }

  // Without codes for both values the sentence is left out; its line stays,
  // so every other line stands where the text menu has it.
  void writeTimeLeft() { writeLine(showsTimeLeft(codes_) ? TXT_TIME_LEFT : ""); }

  TextWriter& file() { return file_; }

 private:
  const DialectCodes& codes_;
  TextWriter file_;
  int attribute_ = NO_COLOUR_YET;
};

class MenuFiles {
 public:
  // Every output is opened, and so checked, before the first line.
  MenuFiles(FileWriter& files, Console& console, const NodeConfig& config)
      : console_(console),
        config_(config),
        rip_(openWrite(files, config.ripMenuPath)),
        text_(openWrite(files, config.textMenuPath)) {
    copies_.reserve(config.menuCopies.size());
    for (const MenuCopy& copy : config.menuCopies) copies_.emplace_back(files, copy);
  }

  void pageHeader() {
    if (config_.clearScreen) {
      rip_.writeLine("@0B@ @CLS@");
      textLine("@0B@ @CLS@");
    }
    rip_.writeLine("@NOPAUSE@");
    rip_.writeLine(RIP_SCREEN_RESET);
    rip_.writeLine(RIP_TITLE);
    rip_.writeLine(RIP_NOGRAPHICS_LABEL);
    rip_.writeLine(RIP_ANSI_LABEL);
    rip_.writeLine(RIP_COLUMN_HEADER);
    rip_.writeLine(RIP_ROW_BUTTON_STYLE);
    textLine("@NOPAUSE@");
    textLine(TXT_TOP);
    textLine(TXT_TITLE);
    textLine(TXT_NOGRAPHICS_LABEL);
    textLine(TXT_ANSI_LABEL);
    textLine(TXT_COLUMN_HEADER);
    textLine(TXT_SEPARATOR);
  }

  void door(int row, int doorNumber, const DoorEntry& entry) {
    // Built in place: the rows are most of the menus' bytes.
    appendRipRow(rip_.lineBuffer(), row, doorNumber, entry);
    rip_.endLine();
    std::string& text = text_.lineBuffer();
    const std::size_t rowStart = text.size();
    appendTextRow(text, row, doorNumber, entry);
    const std::string_view textRow = std::string_view(text).substr(rowStart);
    for (MenuCopyFile& copy : copies_) copy.writeLine(textRow);
    text_.endLine();
    console_.console(".");
  }

  void fullPageEnd(bool morePages) {
    rip_.writeLine(morePages ? RIP_EXIT_MORE : RIP_EXIT_LAST);
    rip_.writeLine(RIP_RELIST);
    if (morePages) rip_.writeLine(RIP_NEXT_PAGE);
    rip_.writeLine(RIP_TIME_LEFT);
    rip_.writeLine(RIP_END);
    rip_.writeLine("@PAUSE@");
    textLine(TXT_BOTTOM);
    timeLeftLine();
    textLine("@PAUSE@");
  }

  void partialPageEnd() {
    rip_.writeLine(RIP_ROW_BUTTON_STYLE);
    rip_.writeLine(RIP_TIME_LEFT);
    rip_.writeLine(RIP_EXIT_LAST);
    rip_.writeLine(RIP_RELIST);
    textLine(TXT_BOTTOM);
    timeLeftLine();
  }

  // Added in the order they are to replace the old files: the copies
  // after the two menus.
  void finish(PendingFiles& outputs) {
    rip_.writeLine(RIP_END);
    outputs.add(rip_.prepare());
    outputs.add(text_.prepare());
    for (MenuCopyFile& copy : copies_) outputs.add(copy.file().prepare());
  }

 private:
  // A line of the text menu, to the menu and to each copy.
  void textLine(std::string_view line) {
    text_.writeLine(line);
    for (MenuCopyFile& copy : copies_) copy.writeLine(line);
  }

  void timeLeftLine() {
    text_.writeLine(TXT_TIME_LEFT);
    for (MenuCopyFile& copy : copies_) copy.writeTimeLeft();
  }

  Console& console_;
  const NodeConfig& config_;
  TextWriter rip_;
  TextWriter text_;
  std::vector<MenuCopyFile> copies_;
};

}  // namespace

void appendRipRow(std::string& line, int row, int doorNumber, const DoorEntry& entry) {
  line += RIP_ROW_BUTTON[static_cast<std::size_t>(row - 1)];
  appendFitted(line, entry.name, NAME_WIDTH);
  appendUseColumns(line, entry, "   ");
  line += "<>S";
  line += choice(doorNumber, entry);
  line += "^M";
}

void appendTextRow(std::string& line, int row, int doorNumber, const DoorEntry& entry) {
  const std::string number = plainNumberText(doorNumber);
  line += TXT_ROW_EDGE;
  line.append(3 - std::min<std::size_t>(number.size(), 3), ' ');
  line += row % 2 == 0 ? "@0A@" : "@0F@";
  line += number;
  line += ' ';
  appendFitted(line, entry.name, TEXT_NAME_WIDTH);
  appendUseColumns(line, entry, "  ");
  line += TXT_ROW_EDGE;
}

std::string ripRowLine(int row, int doorNumber, const DoorEntry& entry) {
  std::string line;
  appendRipRow(line, row, doorNumber, entry);
  return line;
}

std::string textRowLine(int row, int doorNumber, const DoorEntry& entry) {
  std::string line;
  appendTextRow(line, row, doorNumber, entry);
  return line;
}

void writeMenus(FileWriter& files, Console& console, const DoorTable& table,
                const NodeConfig& config, PendingFiles& outputs) {
  MenuFiles menus(files, console, config);
  menus.pageHeader();
  const int doorCount = table.doorCount();
  int row = 0;
  for (int i = 1; i <= doorCount; ++i) {
    ++row;
    menus.door(row, i, table.entries[static_cast<std::size_t>(i - 1)]);
    if (i % PAGE_ROWS == 0) {
      menus.fullPageEnd(i < doorCount);
      if (i < doorCount) menus.pageHeader();
      row = 0;
    }
  }
  if (row > 0) menus.partialPageEnd();
  menus.finish(outputs);
}

void writeMenus(FileWriter& files, Console& console, const DoorTable& table,
                const NodeConfig& config) {
  PendingFiles outputs;
  writeMenus(files, console, table, config, outputs);
  outputs.commit();
}

}  // namespace tavrell
