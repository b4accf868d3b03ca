#include "menu/menu_copy.h"

#include "dialects/dialect_line.h"
#include "menu/menu_templates.h"

namespace tavrell {

MenuCopyFile::MenuCopyFile(FileWriter& files, const MenuCopy& copy)
    : codes_(dialectCodes(copy.dialect)),
      file_(openWrite(files, copy.path, MENU_LINE_END)),
      attribute_(NO_COLOUR_YET) {}

void MenuCopyFile::writeLine(std::string_view wildcatLine) {
  if (wildcatLine == TXT_TIME_LEFT && !showsTimeLeft(codes_)) wildcatLine = {};
  appendInDialect(file_.lineBuffer(), codes_, wildcatLine, attribute_);
  file_.endLine();
}

}  // namespace tavrell
