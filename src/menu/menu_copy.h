#pragma once

#include <string_view>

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

  /// The text menu's line `wildcatLine` in this copy's codes. A dialect
  /// without codes for both the caller's name and the minutes left leaves
  /// the time-left sentence out but keeps its line, so every other line
  /// stands where the text menu has it.
  void writeLine(std::string_view wildcatLine);

  TextWriter& file() { return file_; }

 private:
  const DialectCodes& codes_;
  TextWriter file_;
  int attribute_;  // the colour the lines so far leave on
};

}  // namespace tavrell
