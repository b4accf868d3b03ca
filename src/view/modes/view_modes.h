#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "base/host_codes.h"
#include "view/host_codes/host_text.h"

namespace tavrell::view {

/// Exit status of --check when it finds problems.
inline constexpr int EXIT_PROBLEMS = 1;

/// A menu file as read: its bytes (a copy in another host's codes already
/// rewritten in the text menu's), and whether it is RIPscrip.
struct MenuFile {
  std::string name;
  std::string bytes;
  bool rip = false;
};

/// Reads `name` and tells its kind; a text file is read in `dialect`'s codes,
/// or in those its codes show. A file that is neither is bad input.
MenuFile readMenu(const std::string& name, const std::optional<HostDialect>& dialect);

/// What a picture is drawn with.
struct PictureOptions {
  std::string png;  // the picture's file
  int page = 1;
  SampleValues samples;
  std::string bitmapFont;
  std::string hersheyFolder;
  std::string iconFolder;  // empty: no icons
};

/// The modes of tavrell-view. Each returns the exit status.

/// Lists on `out` what a RIPscrip 1.54 terminal would not take.
int checkMenu(const MenuFile& menu, std::ostream& out);

/// Lists on `out` the lines of the door list `path` typed in UTF-8, which
/// the menus show as CP437.
int checkDoorList(const std::string& path, std::ostream& out);

/// Writes a text menu as a plain ANSI file; `first` and `left` fill the
/// host's macros when given.
int writeAnsiCopy(const MenuFile& menu, const std::string& path,
                  const std::optional<std::string>& first, const std::optional<std::string>& left);

/// Draws a page of a RIP file or a text menu as a PNG; what a RIP page holds
/// that a picture cannot show is named on `err`, each thing once.
int drawPicture(const MenuFile& menu, const PictureOptions& options, std::ostream& err);

/// The text menu in this terminal. With a caller's keyboard (standard input
/// a terminal), each page waits for a key as the host would; otherwise the
/// pages follow one another with a line between them.
int showTextMenu(const MenuFile& menu, const SampleValues& samples, bool colour);

}  // namespace tavrell::view
