#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/host_codes.h"
#include "config/node_config.h"
#include "platform/platform.h"
#include "platform/text_io.h"

namespace tavrell {

/// A copy of the text menu in another host's codes, written line by line
/// from the text menu's own lines, in Wildcat's codes.
class MenuCopyFile {
 public:
  MenuCopyFile(FileWriter& files, const MenuCopy& copy);

  /// The text menu's line `wildcatLine` in this copy's codes.
  void writeLine(std::string_view wildcatLine);
  /// The text menu's fixed lines `block`, each ended by CR LF, in this
  /// copy's codes. A dialect without codes for both the caller's name and
  /// the minutes left leaves the time-left sentence out but keeps its line,
  /// so every other line stands where the text menu has it.
  void writeFixedLines(std::string_view block);
  /// The text row `row` of door `doorNumber` on page row `pageRow`, as
  /// `appendTextRow` wrote it, in this copy's codes.
  void writeRow(std::string_view row, int pageRow, int doorNumber);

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
  int attribute_;  // the colour the lines so far leave on
  // The codes a text row is made of, in this copy's codes, each starting
  // with its colour, so none takes the colour of a line before.
  std::string edge_;
  std::string evenRow_;
  std::string oddRow_;
  std::vector<WrittenBlock> blocks_;
};

}  // namespace tavrell
