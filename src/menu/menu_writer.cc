#include "menu/menu_writer.h"

#include <algorithm>

#include "files/text_file.h"
#include "files/values.h"
#include "menu/menu_templates.h"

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

class MenuFiles {
 public:
  MenuFiles(Platform& platform, const NodeConfig& config)
      : platform_(platform),
        config_(config),
        rip_(openWrite(platform, config.ripMenuPath)),
        text_(openWrite(platform, config.textMenuPath)) {}

  void pageHeader() {
    if (config_.clearScreen) {
      rip_.writeLine("@0B@ @CLS@");
      text_.writeLine("@0B@ @CLS@");
    }
    rip_.writeLine("@NOPAUSE@");
    rip_.writeLine(RIP_SCREEN_RESET);
    rip_.writeLine(RIP_TITLE);
    rip_.writeLine(RIP_NOGRAPHICS_LABEL);
    rip_.writeLine(RIP_ANSI_LABEL);
    rip_.writeLine(RIP_COLUMN_HEADER);
    rip_.writeLine(RIP_ROW_BUTTON_STYLE);
    text_.writeLine("@NOPAUSE@");
    text_.writeLine(TXT_TOP);
    text_.writeLine(TXT_TITLE);
    text_.writeLine(TXT_NOGRAPHICS_LABEL);
    text_.writeLine(TXT_ANSI_LABEL);
    text_.writeLine(TXT_COLUMN_HEADER);
    text_.writeLine(TXT_SEPARATOR);
  }

  void door(int row, int doorNumber, const DoorEntry& entry) {
    // Built in place: the rows are most of the menus' bytes.
    appendRipRow(rip_.lineBuffer(), row, doorNumber, entry);
    rip_.endLine();
    appendTextRow(text_.lineBuffer(), row, doorNumber, entry);
    text_.endLine();
    platform_.console(".");
  }

  void fullPageEnd(bool morePages) {
    rip_.writeLine(morePages ? RIP_EXIT_MORE : RIP_EXIT_LAST);
    rip_.writeLine(RIP_RELIST);
    if (morePages) rip_.writeLine(RIP_NEXT_PAGE);
    rip_.writeLine(RIP_TIME_LEFT);
    rip_.writeLine(RIP_END);
    rip_.writeLine("@PAUSE@");
    text_.writeLine(TXT_BOTTOM);
    text_.writeLine(TXT_TIME_LEFT);
    text_.writeLine("@PAUSE@");
  }

  void partialPageEnd() {
    rip_.writeLine(RIP_ROW_BUTTON_STYLE);
    rip_.writeLine(RIP_TIME_LEFT);
    rip_.writeLine(RIP_EXIT_LAST);
    rip_.writeLine(RIP_RELIST);
    text_.writeLine(TXT_BOTTOM);
    text_.writeLine(TXT_TIME_LEFT);
  }

  void finish(PendingFiles& outputs) {
    rip_.writeLine(RIP_END);
    outputs.add(rip_.prepare());
    outputs.add(text_.prepare());
  }

 private:
  Platform& platform_;
  const NodeConfig& config_;
  TextWriter rip_;
  TextWriter text_;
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

void writeMenus(Platform& platform, const DoorTable& table, const NodeConfig& config,
                PendingFiles& outputs) {
  MenuFiles menus(platform, config);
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

void writeMenus(Platform& platform, const DoorTable& table, const NodeConfig& config) {
  PendingFiles outputs;
  writeMenus(platform, table, config, outputs);
  outputs.commit();
}

}  // namespace tavrell
