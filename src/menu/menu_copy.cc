#include "menu/menu_copy.h"

#include <cstring>

#include "dialects/dialect_line.h"
#include "menu/menu_templates.h"
#include "menu/text_row.h"

namespace tavrell {

MenuCopyFile::MenuCopyFile(FileWriter& files, const MenuCopy& copy)
    : codes_(dialectCodes(copy.dialect)),
      file_(openWrite(files, copy.path, MENU_LINE_END)),
      attribute_(NO_COLOUR_YET) {
  int attribute = NO_COLOUR_YET;
  appendInDialect(edge_, codes_, TXT_ROW_EDGE, attribute);
  appendInDialect(evenRow_, codes_, TEXT_EVEN_ROW, attribute);
  appendInDialect(oddRow_, codes_, TEXT_ODD_ROW, attribute);
}

void MenuCopyFile::writeLine(std::string_view wildcatLine) {
  appendInDialect(file_.lineBuffer(), codes_, wildcatLine, attribute_);
  file_.endLine();
}

// The same blocks head and end every page: each is written line by line
// once for each colour it starts in, and those bytes are used again.
void MenuCopyFile::writeFixedLines(std::string_view block) {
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
    writeLine(line == TXT_TIME_LEFT && !showsTimeLeft(codes_) ? std::string_view() : line);
    lineStart = end + MENU_LINE_END.size();
  }
  blocks_.push_back({block.data(), attributeBefore, out.substr(start), attribute_});
}

// A row whose door columns hold no code of their own is the row's own codes
// in this dialect around its other bytes as they are, each code starting
// with its colour; any other row is read code by code.
void MenuCopyFile::writeRow(std::string_view row, int pageRow, int doorNumber) {
  if (std::memchr(row.data() + TEXT_NAME_AT, '@', TEXT_COLUMNS_END - TEXT_NAME_AT) != nullptr) {
    return writeLine(row);
  }
  std::string& out = file_.lineBuffer();
  const std::size_t numberAt = TEXT_NUMBER_END - doorNumberDigits(doorNumber);
  const std::size_t colourAt = numberAt - TEXT_EVEN_ROW.size();
  out += edge_;
  out += row.substr(TXT_ROW_EDGE.size(), colourAt - TXT_ROW_EDGE.size());
  out += pageRow % 2 == 0 ? evenRow_ : oddRow_;
  out += row.substr(numberAt, TEXT_COLUMNS_END - numberAt);
  out += edge_;
  file_.endLine();
  attribute_ = *wildcatColourAt(TXT_ROW_EDGE);
}

}  // namespace tavrell
