#include "menu/menu_writer.h"

#include <algorithm>
#include <charconv>
#include <span>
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

constexpr std::size_t RIP_FLAG_GAP = 2;  // blanks on either side of the RIP flag
// The use columns both menus show after the door's name: last user, use
// count, RIP flag and date; the time follows after a gap of its menu's own.
constexpr std::size_t USE_COLUMNS_WIDTH =
    USER_WIDTH + COUNT_WIDTH + RIP_FLAG_GAP + RIP_FLAG_GAP + DATE_TIME_WIDTH;
constexpr std::size_t MAX_NUMBER_DIGITS = 32;  // an int's digits and sign, and room for putBytes

// The plain number text of `value`, held in `digits`.
std::string_view numberIn(char (&digits)[MAX_NUMBER_DIGITS], int value) {
  return {digits, static_cast<std::size_t>(
                      std::to_chars(digits, digits + MAX_NUMBER_DIGITS, value).ptr - digits)};
}

// One line of columns written straight into the end of a buffer: the line is
// made its full length of blanks in one go, and each text is then copied
// once into its place, cut to its column; the blanks that pad it are there.
class RowWriter {
 public:
  RowWriter(std::string& line, std::size_t length) {
    const std::size_t start = line.size();
    line.resize(start + length, ' ');
    at_ = line.data() + start;
  }

  void text(std::string_view text) { at_ = putBytes(at_, text); }
  void column(std::string_view text, std::size_t width) {
    putBytes(at_, text.substr(0, width));
    at_ += width;
  }
  void blanks(std::size_t count) { at_ += count; }

  // Last user, use count (right-aligned; a count that no longer fits has
  // wrapped), RIP flag and date, each in its columns.
  void useColumns(const DoorEntry& entry) {
    column(entry.lastUser, USER_WIDTH);
    char digits[MAX_NUMBER_DIGITS];
    std::string_view count = numberIn(digits, entry.useCount);
    if (count.size() > COUNT_WIDTH) count = "Reset";
    blanks(COUNT_WIDTH - count.size());
    text(count);
    blanks(RIP_FLAG_GAP);
    text(entry.ripFlag);
    blanks(RIP_FLAG_GAP);
    column(entry.lastDate, DATE_TIME_WIDTH);
  }

 private:
  char* at_;
};

std::size_t useColumnsLength(const DoorEntry& entry) {
  return USE_COLUMNS_WIDTH + entry.ripFlag.size();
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

constexpr std::string_view CLEAR_SCREEN = "@0B@ @CLS@";
// The lines that head a page of each menu; the empty one stands for the
// line that clears the screen, where the configuration asks for it.
constexpr std::string_view RIP_PAGE_HEADER[] = {"",
                                                "@NOPAUSE@",
                                                RIP_SCREEN_RESET,
                                                RIP_TITLE,
                                                RIP_NOGRAPHICS_LABEL,
                                                RIP_ANSI_LABEL,
                                                RIP_COLUMN_HEADER,
                                                RIP_ROW_BUTTON_STYLE};
constexpr std::string_view TXT_PAGE_HEADER[] = {"",
                                                "@NOPAUSE@",
                                                TXT_TOP,
                                                TXT_TITLE,
                                                TXT_NOGRAPHICS_LABEL,
                                                TXT_ANSI_LABEL,
                                                TXT_COLUMN_HEADER,
                                                TXT_SEPARATOR};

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

  // The same lines head every page: laid out once a run, then copied.
  void pageHeader() {
    if (ripHeader_.empty()) {
      ripHeader_ = pageHeaderLines(RIP_PAGE_HEADER, rip_.lineEnd());
      textHeader_ = pageHeaderLines(TXT_PAGE_HEADER, text_.lineEnd());
    }
    rip_.lineBuffer() += ripHeader_;
    if (copies_.empty()) {
      text_.lineBuffer() += textHeader_;
      return;
    }
    for (const std::string_view line : TXT_PAGE_HEADER) {
      if (!line.empty() || config_.clearScreen) textLine(line.empty() ? CLEAR_SCREEN : line);
    }
  }

  void door(int row, int doorNumber, const DoorEntry& entry);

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
    // A dot a door, shown together: nothing between the rows can fail.
    consoleDots(console_, rowsWritten_);
    rip_.writeLine(RIP_END);
    outputs.add(rip_.prepare());
    outputs.add(text_.prepare());
    for (MenuCopyFile& copy : copies_) outputs.add(copy.file().prepare());
  }

 private:
  std::string pageHeaderLines(std::span<const std::string_view> lines,
                              std::string_view lineEnd) const {
    std::string header;
    for (const std::string_view line : lines) {
      if (line.empty() && !config_.clearScreen) continue;
      header += line.empty() ? CLEAR_SCREEN : line;
      header += lineEnd;
    }
    return header;
  }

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
  std::size_t rowsWritten_ = 0;
  std::string ripHeader_;
  std::string textHeader_;
};

}  // namespace

namespace {

// The RIP row of a door and `lineEnd` added to `line`; returns where its use
// columns stand in `line`, which the text row copies.
std::size_t putRipRow(std::string& line, int row, int doorNumber, const DoorEntry& entry,
                      std::string_view lineEnd) {
  static constexpr std::string_view TIME_GAP = "   ";
  static constexpr std::string_view COMMAND = "<>S";
  static constexpr std::string_view END = "^M";
  const std::string_view button = RIP_ROW_BUTTON[static_cast<std::size_t>(row - 1)];
  char digits[MAX_NUMBER_DIGITS];
  const std::string_view choice = isOffLine(entry) ? "L" : numberIn(digits, doorNumber);
  const std::size_t useAt = line.size() + button.size() + NAME_WIDTH;
  RowWriter columns(line, button.size() + NAME_WIDTH + useColumnsLength(entry) + TIME_GAP.size() +
                              DATE_TIME_WIDTH + COMMAND.size() + choice.size() + END.size() +
                              lineEnd.size());
  columns.text(button);
  columns.column(entry.name, NAME_WIDTH);
  columns.useColumns(entry);
  columns.blanks(TIME_GAP.size());
  columns.column(entry.lastTime, DATE_TIME_WIDTH);
  columns.text(COMMAND);
  columns.text(choice);
  columns.text(END);
  columns.text(lineEnd);
  return useAt;
}

// The text row of a door and `lineEnd` added to `line`; `useColumns` are
// the door's use columns as its RIP row has them, or empty to lay them out.
void putTextRow(std::string& line, int row, int doorNumber, const DoorEntry& entry,
                std::string_view useColumns, std::string_view lineEnd) {
  static constexpr std::size_t NUMBER_WIDTH = 3;
  static constexpr std::string_view EVEN_ROW = "@0A@";
  static constexpr std::string_view ODD_ROW = "@0F@";
  static constexpr std::size_t TIME_GAP = 2;
  char digits[MAX_NUMBER_DIGITS];
  const std::string_view number = numberIn(digits, doorNumber);
  // The number stands right-aligned in its columns, the colour code just before it.
  const std::size_t numberBlanks = NUMBER_WIDTH - std::min(number.size(), NUMBER_WIDTH);
  RowWriter columns(line, TXT_ROW_EDGE.size() + numberBlanks + EVEN_ROW.size() + number.size() + 1 +
                              TEXT_NAME_WIDTH + useColumnsLength(entry) + TIME_GAP +
                              DATE_TIME_WIDTH + TXT_ROW_EDGE.size() + lineEnd.size());
  columns.text(TXT_ROW_EDGE);
  columns.blanks(numberBlanks);
  columns.text(row % 2 == 0 ? EVEN_ROW : ODD_ROW);
  columns.text(number);
  columns.blanks(1);
  columns.column(entry.name, TEXT_NAME_WIDTH);
  if (useColumns.empty()) {
    columns.useColumns(entry);
  } else {
    columns.text(useColumns);
  }
  columns.blanks(TIME_GAP);
  columns.column(entry.lastTime, DATE_TIME_WIDTH);
  columns.text(TXT_ROW_EDGE);
  columns.text(lineEnd);
}

// Built in place, line ends and all: the rows are most of the menus' bytes.
// The use columns are laid out once, for the RIP row, and copied.
void MenuFiles::door(int row, int doorNumber, const DoorEntry& entry) {
  const std::string& rip = rip_.lineBuffer();
  const std::size_t useAt = putRipRow(rip_.lineBuffer(), row, doorNumber, entry, rip_.lineEnd());
  std::string& text = text_.lineBuffer();
  const std::size_t rowStart = text.size();
  putTextRow(text, row, doorNumber, entry,
             std::string_view(rip).substr(useAt, useColumnsLength(entry)), text_.lineEnd());
  if (!copies_.empty()) {
    const std::string_view textRow =
        std::string_view(text).substr(rowStart, text.size() - rowStart - text_.lineEnd().size());
    for (MenuCopyFile& copy : copies_) copy.writeLine(textRow);
  }
  ++rowsWritten_;
}

}  // namespace

void appendRipRow(std::string& line, int row, int doorNumber, const DoorEntry& entry) {
  putRipRow(line, row, doorNumber, entry, {});
}

void appendTextRow(std::string& line, int row, int doorNumber, const DoorEntry& entry) {
  putTextRow(line, row, doorNumber, entry, {}, {});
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
