#include "menu/menu_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "base/host_codes.h"
#include "base/values.h"
#include "dialects/dialect_line.h"
#include "menu/menu_templates.h"
#include "menu/synchronet_rip.h"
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

// The rows of a door whose RIP flag has its usual three characters and whose
// number has at most three digits (every door of a door list) are copies of
// templates laid out by the compiler, each column then copied into its place;
// any other door is laid out column by column, as above.
constexpr std::size_t RIP_FLAG_WIDTH = 3;
constexpr std::size_t USE_COLUMNS_SIZE = USE_COLUMNS_WIDTH + RIP_FLAG_WIDTH;
constexpr std::string_view MENU_LINE_END = "\r\n";

// Where each use column starts, from the start of the use columns.
constexpr std::size_t COUNT_END = USER_WIDTH + COUNT_WIDTH;
constexpr std::size_t FLAG_AT = COUNT_END + RIP_FLAG_GAP;
constexpr std::size_t DATE_AT = FLAG_AT + RIP_FLAG_WIDTH + RIP_FLAG_GAP;

// A RIP row: button head, name, use columns, three blanks, time, command and
// the door's choice, then "^M".
constexpr std::size_t BUTTON_SIZE = RIP_ROW_BUTTON[0].size();
constexpr std::size_t RIP_USE_AT = BUTTON_SIZE + NAME_WIDTH;
constexpr std::size_t RIP_TIME_AT = RIP_USE_AT + USE_COLUMNS_SIZE + 3;
constexpr std::string_view RIP_COMMAND = "<>S";
constexpr std::size_t RIP_CHOICE_AT = RIP_TIME_AT + DATE_TIME_WIDTH + RIP_COMMAND.size();
constexpr std::string_view RIP_ROW_END = "^M\r\n";
constexpr std::size_t RIP_ROW_ROOM = RIP_CHOICE_AT + 3 + RIP_ROW_END.size();

// Blanks where the button head, the name, the use columns and the time go.
constexpr auto RIP_ROW_TEMPLATE =
    layout::join(layout::blanks<RIP_CHOICE_AT - RIP_COMMAND.size()>(), layout::text("<>S"));
static_assert(std::all_of(RIP_ROW_BUTTON.begin(), RIP_ROW_BUTTON.end(),
                          [](std::string_view button) { return button.size() == BUTTON_SIZE; }));

// A text row: edge, door number (its colour code just before it) and a blank,
// name, use columns, two blanks, time and edge, then the line end.
constexpr std::size_t TEXT_NUMBER_END = TXT_ROW_EDGE.size() + 3 + 4;
constexpr std::size_t TEXT_NAME_AT = TEXT_NUMBER_END + 1;
constexpr std::size_t TEXT_USE_AT = TEXT_NAME_AT + TEXT_NAME_WIDTH;
constexpr std::size_t TEXT_TIME_AT = TEXT_USE_AT + USE_COLUMNS_SIZE + 2;
constexpr auto TEXT_ROW_TEMPLATE =
    layout::join(layout::text("@0B@ "), layout::one(cp437::VERTICAL),
                 layout::blanks<TEXT_TIME_AT + DATE_TIME_WIDTH - TXT_ROW_EDGE.size()>(),
                 layout::text("@0B@ "), layout::one(cp437::VERTICAL), layout::text("\r\n"));
constexpr std::size_t TEXT_ROW_BYTES = sizeof TEXT_ROW_TEMPLATE.at;  // its line end as well
constexpr std::size_t TEXT_ROW_SIZE = TEXT_ROW_BYTES - MENU_LINE_END.size();

// A page of text rows as their template has them, one after another.
constexpr layout::Bytes<PAGE_ROWS * TEXT_ROW_BYTES> textPageTemplate() {
  layout::Bytes<PAGE_ROWS * TEXT_ROW_BYTES> page{};
  for (std::size_t r = 0; r < PAGE_ROWS; ++r) {
    std::copy(TEXT_ROW_TEMPLATE.at, TEXT_ROW_TEMPLATE.at + TEXT_ROW_BYTES,
              page.at + r * TEXT_ROW_BYTES);
  }
  return page;
}
constexpr layout::Bytes<PAGE_ROWS* TEXT_ROW_BYTES> TEXT_PAGE_TEMPLATE = textPageTemplate();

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

bool onTemplates(int doorNumber, const DoorEntry& entry) {
  return entry.ripFlag.size() == RIP_FLAG_WIDTH && doorNumber >= 1 && doorNumber <= 999;
}

// `text` cut to its column, over the column's blanks.
void putColumn(char* at, std::string_view text, std::size_t width) {
  putBytes(at, {text.data(), std::min(text.size(), width)});
}

// A door number's digits, blanks after them, worked out once for both rows.
struct DoorNumberText {
  char digits[4] = {' ', ' ', ' ', ' '};
  std::size_t size = 0;
};

DoorNumberText doorNumberText(int doorNumber) {
  DoorNumberText number;
  number.size = static_cast<std::size_t>(
      std::to_chars(number.digits, number.digits + sizeof number.digits, doorNumber).ptr -
      number.digits);
  return number;
}

// The count right-aligned to `end`; one that no longer fits has wrapped.
void putCount(char* end, int count) {
  char digits[MAX_NUMBER_DIGITS];
  std::string_view text = numberIn(digits, count);
  if (text.size() > COUNT_WIDTH) text = "Reset";
  putBytes(end - text.size(), text);
}

// The use columns into their blanks at `at`.
void putUseColumns(char* at, const DoorEntry& entry) {
  putColumn(at, entry.lastUser, USER_WIDTH);
  putCount(at + COUNT_END, entry.useCount);
  std::memcpy(at + FLAG_AT, entry.ripFlag.data(), RIP_FLAG_WIDTH);
  putColumn(at + DATE_AT, entry.lastDate, DATE_TIME_WIDTH);
}

// The RIP row of a door at `row`, with room for RIP_ROW_ROOM bytes, from its
// page row's template; returns its size, line end and all.
std::size_t layRipRow(char* row, int pageRow, const DoorNumberText& number,
                      const DoorEntry& entry) {
  std::memcpy(row, RIP_ROW_TEMPLATE.at, RIP_CHOICE_AT);
  std::memcpy(row, RIP_ROW_BUTTON[static_cast<std::size_t>(pageRow - 1)].data(), BUTTON_SIZE);
  putColumn(row + BUTTON_SIZE, entry.name, NAME_WIDTH);
  putUseColumns(row + RIP_USE_AT, entry);
  putColumn(row + RIP_TIME_AT, entry.lastTime, DATE_TIME_WIDTH);
  char* choice = row + RIP_CHOICE_AT;
  // Only a last user as long as the mark can hold it.
  if (entry.lastUser.size() >= OFF_LINE_MARK.size() && isOffLine(entry)) {
    *choice++ = 'L';
  } else {
    std::memcpy(choice, number.digits, sizeof number.digits);
    choice += number.size;
  }
  std::memcpy(choice, RIP_ROW_END.data(), RIP_ROW_END.size());
  return static_cast<std::size_t>(choice - row) + RIP_ROW_END.size();
}

// The columns of a door's text row, over the text row template at `row`,
// from the door's RIP row: the text row's name column is the RIP row's cut by
// one, and its use columns and time are the RIP row's.
void putTextColumns(char* row, int pageRow, const DoorNumberText& number, const char* ripRow) {
  static_assert(TEXT_NAME_WIDTH < NAME_WIDTH);
  char* numberAt = row + TEXT_NUMBER_END - number.size;
  std::memcpy(numberAt - 4, pageRow % 2 == 0 ? "@0A@" : "@0F@", 4);
  std::memcpy(numberAt, number.digits, sizeof number.digits);  // its blanks before the name
  std::memcpy(row + TEXT_NAME_AT, ripRow + BUTTON_SIZE, TEXT_NAME_WIDTH);
  std::memcpy(row + TEXT_USE_AT, ripRow + RIP_USE_AT, USE_COLUMNS_SIZE);
  std::memcpy(row + TEXT_TIME_AT, ripRow + RIP_TIME_AT, DATE_TIME_WIDTH);
}

}  // namespace

namespace {

// A copy of the text menu in another host's codes, written line by line
// from the text menu's own lines.
class MenuCopyFile {
 public:
  MenuCopyFile(FileWriter& files, const MenuCopy& copy)
      : codes_(dialectCodes(copy.dialect)), file_(openWrite(files, copy.path, MENU_LINE_END)) {
    // Each starts with its colour, so none takes the colour of a line before.
    int attribute = NO_COLOUR_YET;
    appendInDialect(edge_, codes_, TXT_ROW_EDGE, attribute);
    appendInDialect(evenRow_, codes_, "@0A@", attribute);
    appendInDialect(oddRow_, codes_, "@0F@", attribute);
  }

  void writeLine(std::string_view wildcatLine) {
    appendInDialect(file_.lineBuffer(), codes_, wildcatLine, attribute_);
    file_.endLine();
  }

  // Without codes for both values the sentence is left out; its line stays,
  // so every other line stands where the text menu has it.
  void writeTimeLeft() { writeLine(showsTimeLeft(codes_) ? TXT_TIME_LEFT : ""); }

  void writeBlock(std::string_view block);
  void writeTemplateRow(const char* row, int pageRow, const DoorNumberText& number);

  TextWriter& file() { return file_; }

 private:
  // A block of fixed lines as this copy wrote it, starting in one colour.
  struct WrittenBlock {
    const char* block;
    int attributeBefore;
    std::string bytes;
    int attributeAfter;
  };

  const DialectCodes& codes_;
  TextWriter file_;
  int attribute_ = NO_COLOUR_YET;
  // The codes of a text row laid from its template, in this copy's dialect.
  std::string edge_;
  std::string evenRow_;
  std::string oddRow_;
  std::vector<WrittenBlock> blocks_;
};

// The lines of a block of the text menu's fixed lines, each in this dialect.
// The same blocks head and end every page: each is written out once for each
// colour it starts in, then copied.
void MenuCopyFile::writeBlock(std::string_view block) {
  std::string& out = file_.lineBuffer();
  for (const WrittenBlock& written : blocks_) {
    if (written.block == block.data() && written.attributeBefore == attribute_) {
      out += written.bytes;
      attribute_ = written.attributeAfter;
      return;
    }
  }
  const std::size_t start = out.size();
  const int attributeBefore = attribute_;
  for (std::size_t lineStart = 0; lineStart < block.size();) {
    const std::size_t end = block.find(MENU_LINE_END, lineStart);
    const std::string_view line = block.substr(lineStart, end - lineStart);
    if (line == TXT_TIME_LEFT) {
      writeTimeLeft();
    } else {
      writeLine(line);
    }
    lineStart = end + MENU_LINE_END.size();
  }
  blocks_.push_back({block.data(), attributeBefore, out.substr(start), attribute_});
}

// A text row laid from its template, `row` its bytes: its own codes stand
// where the template puts them and start the line, so a row whose door
// columns hold no code of their own is those codes in this dialect around
// its other bytes as they are. Any other row is read code by code.
void MenuCopyFile::writeTemplateRow(const char* row, int pageRow, const DoorNumberText& number) {
  constexpr std::size_t COLUMNS_END = TEXT_ROW_SIZE - TXT_ROW_EDGE.size();
  if (std::memchr(row + TEXT_NAME_AT, '@', COLUMNS_END - TEXT_NAME_AT) != nullptr) {
    return writeLine({row, TEXT_ROW_SIZE});
  }
  std::string& out = file_.lineBuffer();
  const char* numberAt = row + TEXT_NUMBER_END - number.size;
  out += edge_;
  out.append(row + TXT_ROW_EDGE.size(),
             static_cast<std::size_t>(numberAt - 4 - row) - TXT_ROW_EDGE.size());
  out += pageRow % 2 == 0 ? evenRow_ : oddRow_;
  out.append(numberAt, static_cast<std::size_t>(row + COLUMNS_END - numberAt));
  out += edge_;
  file_.endLine();
  attribute_ = *wildcatColourAt(TXT_ROW_EDGE);
}

// The lines that head a page and end one, each laid out by the compiler as
// one block with its line ends as well, which the menus copy whole. The line
// that clears the screen goes first, where the configuration asks for it.
constexpr std::string_view CLEAR_SCREEN[] = {"@0B@ @CLS@"};
constexpr std::string_view RIP_PAGE_HEADER[] = {
    "@NOPAUSE@",    RIP_SCREEN_RESET,  RIP_TITLE,           RIP_NOGRAPHICS_LABEL,
    RIP_ANSI_LABEL, RIP_COLUMN_HEADER, RIP_ROW_BUTTON_STYLE};
constexpr std::string_view TXT_PAGE_HEADER[] = {
    "@NOPAUSE@",    TXT_TOP,           TXT_TITLE,    TXT_NOGRAPHICS_LABEL,
    TXT_ANSI_LABEL, TXT_COLUMN_HEADER, TXT_SEPARATOR};
// A full page that more pages follow, the last full page, a page that is not full.
constexpr std::string_view RIP_MORE_PAGES_END[] = {RIP_EXIT_MORE, RIP_RELIST, RIP_NEXT_PAGE,
                                                   RIP_TIME_LEFT, RIP_END,    "@PAUSE@"};
constexpr std::string_view RIP_LAST_PAGE_END[] = {RIP_EXIT_LAST, RIP_RELIST, RIP_TIME_LEFT, RIP_END,
                                                  "@PAUSE@"};
constexpr std::string_view RIP_PARTIAL_PAGE_END[] = {RIP_ROW_BUTTON_STYLE, RIP_TIME_LEFT,
                                                     RIP_EXIT_LAST, RIP_RELIST};
constexpr std::string_view TXT_FULL_PAGE_END[] = {TXT_BOTTOM, TXT_TIME_LEFT, "@PAUSE@"};
constexpr std::string_view TXT_PARTIAL_PAGE_END[] = {TXT_BOTTOM, TXT_TIME_LEFT};

class MenuFiles {
 public:
  // Every output is opened, and so checked, before the first line.
  MenuFiles(FileWriter& files, Console& console, const NodeConfig& config)
      : console_(console),
        config_(config),
        rip_(openWrite(files, config.ripMenuPath, MENU_LINE_END)),
        text_(openWrite(files, config.textMenuPath, MENU_LINE_END)) {
    copies_.reserve(config.menuCopies.size());
    for (const MenuCopy& copy : config.menuCopies) {
      if (copy.ofRipMenu) {
        // Made whole from the finished RIP menu: no room taken before.
        ripCopies_.push_back(openWrite(files, copy.path, MENU_LINE_END, 0));
      } else {
        copies_.emplace_back(files, copy);
      }
    }
  }

  void pageHeader() {
    if (config_.clearScreen) {
      rip_.lineBuffer() += layout::crlfLines<CLEAR_SCREEN>;
      textLines(layout::crlfLines<CLEAR_SCREEN>);
    }
    rip_.lineBuffer() += layout::crlfLines<RIP_PAGE_HEADER>;
    textLines(layout::crlfLines<TXT_PAGE_HEADER>);
  }

  /// The rows of up to a page of doors, the first numbered `firstNumber`.
  void pageRows(int firstNumber, std::span<const DoorEntry> doors);

  void fullPageEnd(bool morePages) {
    rip_.lineBuffer() +=
        morePages ? layout::crlfLines<RIP_MORE_PAGES_END> : layout::crlfLines<RIP_LAST_PAGE_END>;
    textLines(layout::crlfLines<TXT_FULL_PAGE_END>);
  }

  void partialPageEnd() {
    rip_.lineBuffer() += layout::crlfLines<RIP_PARTIAL_PAGE_END>;
    textLines(layout::crlfLines<TXT_PARTIAL_PAGE_END>);
  }

  // Added in the order they are to replace the old files: the copies
  // after the two menus.
  void finish(PendingFiles& outputs) {
    // A dot a door, shown together: nothing between the rows can fail.
    consoleDots(console_, rowsWritten_);
    rip_.writeLine(RIP_END);
    // The RIP copies are the finished RIP menu with other button commands.
    for (TextWriter& copy : ripCopies_) copy.lineBuffer() = synchronetRipMenu(rip_.lineBuffer());
    outputs.add(rip_.prepare());
    outputs.add(text_.prepare());
    // In the configuration's order.
    std::size_t textCopy = 0;
    std::size_t ripCopy = 0;
    for (const MenuCopy& copy : config_.menuCopies) {
      outputs.add(copy.ofRipMenu ? ripCopies_[ripCopy++].prepare()
                                 : copies_[textCopy++].file().prepare());
    }
  }

 private:
  // Fixed lines of the text menu, laid out as one block: the block to the
  // menu, and each of its lines to each copy.
  void textLines(std::string_view block) {
    text_.lineBuffer() += block;
    for (MenuCopyFile& copy : copies_) copy.writeBlock(block);
  }

  void uncommonRows(int firstNumber, std::span<const DoorEntry> doors);
  // The door's rows in any other shape, laid out column by column.
  void uncommonDoor(int row, int doorNumber, const DoorEntry& entry);

  Console& console_;
  const NodeConfig& config_;
  TextWriter rip_;
  TextWriter text_;
  std::vector<MenuCopyFile> copies_;
  std::vector<TextWriter> ripCopies_;
  std::size_t rowsWritten_ = 0;
};

// The rows are most of the menus' bytes: a page of them is laid out in place
// at the end of each menu, each row from its template. The use columns are
// laid out once, for the RIP row, and copied.
void MenuFiles::pageRows(int firstNumber, std::span<const DoorEntry> doors) {
  rowsWritten_ += doors.size();
  for (std::size_t i = 0; i < doors.size(); ++i) {
    if (!onTemplates(firstNumber + static_cast<int>(i), doors[i]))
      return uncommonRows(firstNumber, doors);
  }
  std::string& rip = rip_.lineBuffer();
  std::string& text = text_.lineBuffer();
  const std::size_t textStart = text.size();
  const std::size_t ripStart = rip.size();
  rip.resize(ripStart +
             doors.size() * RIP_ROW_ROOM);  // room for the longest rows, cut to size below
  text.append(TEXT_PAGE_TEMPLATE.at, doors.size() * TEXT_ROW_BYTES);
  char* ripRow = rip.data() + ripStart;
  char* textRow = text.data() + textStart;
  for (std::size_t i = 0; i < doors.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const DoorNumberText number = doorNumberText(firstNumber + static_cast<int>(i));
    const std::size_t ripSize = layRipRow(ripRow, row, number, doors[i]);
    putTextColumns(textRow, row, number, ripRow);
    ripRow += ripSize;
    textRow += TEXT_ROW_BYTES;
  }
  rip.resize(static_cast<std::size_t>(ripRow - rip.data()));
  for (MenuCopyFile& copy : copies_) {
    for (std::size_t i = 0; i < doors.size(); ++i) {
      copy.writeTemplateRow(text.data() + textStart + i * TEXT_ROW_BYTES, static_cast<int>(i) + 1,
                            doorNumberText(firstNumber + static_cast<int>(i)));
    }
  }
}

// A page with a door off the templates, laid out column by column.
void MenuFiles::uncommonRows(int firstNumber, std::span<const DoorEntry> doors) {
  for (std::size_t i = 0; i < doors.size(); ++i) {
    uncommonDoor(static_cast<int>(i) + 1, firstNumber + static_cast<int>(i), doors[i]);
  }
}

void MenuFiles::uncommonDoor(int row, int doorNumber, const DoorEntry& entry) {
  const std::string& rip = rip_.lineBuffer();
  const std::size_t useAt = putRipRow(rip_.lineBuffer(), row, doorNumber, entry, MENU_LINE_END);
  std::string& text = text_.lineBuffer();
  const std::size_t rowStart = text.size();
  putTextRow(text, row, doorNumber, entry,
             std::string_view(rip).substr(useAt, useColumnsLength(entry)), MENU_LINE_END);
  const std::string_view textRow =
      std::string_view(text).substr(rowStart, text.size() - rowStart - MENU_LINE_END.size());
  for (MenuCopyFile& copy : copies_) copy.writeLine(textRow);
}

}  // namespace

void appendRipRow(std::string& line, int row, int doorNumber, const DoorEntry& entry) {
  if (!onTemplates(doorNumber, entry)) {
    putRipRow(line, row, doorNumber, entry, {});
    return;
  }
  char rip[RIP_ROW_ROOM];
  line.append(rip, layRipRow(rip, row, doorNumberText(doorNumber), entry) - MENU_LINE_END.size());
}

void appendTextRow(std::string& line, int row, int doorNumber, const DoorEntry& entry) {
  if (!onTemplates(doorNumber, entry)) {
    putTextRow(line, row, doorNumber, entry, {}, {});
    return;
  }
  const DoorNumberText number = doorNumberText(doorNumber);
  char rip[RIP_ROW_ROOM];
  layRipRow(rip, row, number, entry);
  char text[TEXT_ROW_BYTES];
  std::memcpy(text, TEXT_PAGE_TEMPLATE.at, TEXT_ROW_BYTES);
  putTextColumns(text, row, number, rip);
  line.append(text, TEXT_ROW_SIZE);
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
  const std::span<const DoorEntry> doors = table.entries;
  for (std::size_t first = 0; first < doors.size(); first += PAGE_ROWS) {
    const std::span<const DoorEntry> page =
        doors.subspan(first).first(std::min<std::size_t>(PAGE_ROWS, doors.size() - first));
    menus.pageRows(static_cast<int>(first) + 1, page);
    if (page.size() < PAGE_ROWS) {
      menus.partialPageEnd();
      break;
    }
    const bool morePages = first + PAGE_ROWS < doors.size();
    menus.fullPageEnd(morePages);
    if (morePages) menus.pageHeader();
  }
  menus.finish(outputs);
}

void writeMenus(FileWriter& files, Console& console, const DoorTable& table,
                const NodeConfig& config) {
  PendingFiles outputs;
  writeMenus(files, console, table, config, outputs);
  outputs.commit();
}

}  // namespace tavrell
