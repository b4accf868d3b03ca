/*
 * Carries out the viewer's modes: checking a menu or door list, copying a text menu as ANSI,
 * drawing a page as a PNG, and showing a text menu in the terminal. A menu goes through readMenu
 * first, because the rip flag set there decides what follows: drawPicture picks its branch by it,
 * and the other menu modes throw a ViewError for the wrong kind. Both picture branches split the
 * bytes into pages, take one by number, fill in the sample values and write the PNG.
 */
#include "view/modes/view_modes.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "platform/whole_file.h"
#include "view/base/view_error.h"
#include "view/door_list/door_list_check.h"
#include "view/host_codes/host_dialect.h"
#include "view/interpret/rip_screen.h"
#include "view/parse/rip_icon.h"
#include "view/parse/rip_script.h"
#include "view/render/bitmap_font.h"
#include "view/render/painter.h"
#include "view/render/png_output.h"
#include "view/render/stroked_font.h"
#include "view/render/text_menu_picture.h"

namespace tavrell::view {
namespace {

// A single NUL byte rules a file out, even if colour codes also occur in it.
bool isTextMenu(const std::string& bytes) {
  return bytes.find('\0') == std::string::npos && holdsColourCode(bytes);
}

template <typename Pages>
std::string chosenPage(const Pages& pages, int page, const std::string& file) {
  if (pages.empty()) throw ViewError(file + " holds no page");
  // Pages count from 1: of three pages, 3 passes and picks index 2, while 4 is refused.
  if (static_cast<std::size_t>(page) > pages.size()) {
    throw ViewError(file + " has " + std::to_string(pages.size()) + " page(s), not " +
                    std::to_string(page));
  }
  return pages[static_cast<std::size_t>(page - 1)];
}

// A page of a RIP file as a PNG.
int drawRipPicture(const MenuFile& menu, const PictureOptions& options, std::ostream& err) {
  const std::string page = chosenPage(ripPages(menu.bytes), options.page, menu.name);
  StrokedFonts strokedFonts(options.hersheyFolder);
  IconFolder icons(options.iconFolder);
  // The same strokedFonts measures text here and paints it below, so positions worked out from
  // text widths agree with the glyphs drawn.
  const RipScreen screen = interpretRip(
      ripPageForHost(page, options.samples),
      [&](int font, int size, std::string_view text) {
        return strokedFonts.width(font, size, text);
      },
      [&](const std::string& name) { return icons.find(name); });
  const BitmapFont font = BitmapFont::load(options.bitmapFont);
  writePng(pictureOf(paintRip(screen, font, strokedFonts), screen.palette), options.png);
  // Skipped items are reported only once the PNG is written, and they leave the exit status at
  // success.
  for (const std::string& what : screen.skipped) {
    err << "tavrell-view: " << menu.name << ": not drawn: " << what << "\n";
  }
  return EXIT_SUCCESS;
}

int drawTextPicture(const MenuFile& menu, const PictureOptions& options) {
  const std::string page = chosenPage(screenPages(menu.bytes), options.page, menu.name);
  writeTextMenuPng(textForPcBoard(page, options.samples), options.png);
  return EXIT_SUCCESS;
}

// One key from a terminal, without waiting for Enter or showing it.
void waitForKey() {
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  // Only line buffering and echo are turned off; ISIG stays as it was, so an interrupt key keeps
  // working during the wait.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char key = 0;
  // The result is ignored on purpose: end of input or a failed read ends the wait just as a key
  // does.
  [[maybe_unused]] const ssize_t got = ::read(STDIN_FILENO, &key, 1);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace

MenuFile readMenu(const std::string& name, const std::optional<HostDialect>& dialect) {
  MenuFile menu{name, readFileBytes(name), false};
  menu.rip = isRipFile(menu.bytes);
  if (menu.rip) return menu;
  // A copy in another host's codes is shown as the text menu it was made from.
  const std::optional<HostDialect> codes = dialect ? dialect : dialectOfText(menu.bytes);
  // Must come before the isTextMenu test, which looks at the rewritten bytes. A dialect given by
  // the caller wins over the one detected, and a RIP file has already returned unchanged.
  if (codes) menu.bytes = wildcatFromDialect(*codes, menu.bytes);
  if (!isTextMenu(menu.bytes)) {
    throw ViewError(name + " is not a menu file: neither RIPscrip nor host colour codes");
  }
  return menu;
}

int checkMenu(const MenuFile& menu, std::ostream& out) {
  if (!menu.rip) throw ViewError(menu.name + " is not a RIP menu; --check reads RIPscrip");
  const std::vector<RipProblem> problems = checkRip(menu.bytes);
  for (const RipProblem& problem : problems) {
    out << menu.name << ":" << problem.line << ": " << problem.message << "\n";
  }
  return problems.empty() ? EXIT_SUCCESS : EXIT_PROBLEMS;
}

int checkDoorList(const std::string& path, std::ostream& out) {
  const std::vector<Utf8Line> lines = utf8Lines(readFileBytes(path));
  for (const Utf8Line& line : lines) {
    out << path << ":" << line.line << ": " << utf8Warning(line) << "\n";
  }
  // utf8Lines yields just the lines to warn about, so an empty result means success.
  return lines.empty() ? EXIT_SUCCESS : EXIT_PROBLEMS;
}

int writeAnsiCopy(const MenuFile& menu, const std::string& path,
                  const std::optional<std::string>& first, const std::optional<std::string>& left) {
  if (menu.rip) throw ViewError(menu.name + " is a RIP menu; --ansi takes a text menu");
  writeFileBytes(path, textForAnsi(menu.bytes, first, left));
  return EXIT_SUCCESS;
}

int drawPicture(const MenuFile& menu, const PictureOptions& options, std::ostream& err) {
  return menu.rip ? drawRipPicture(menu, options, err) : drawTextPicture(menu, options);
}

int showTextMenu(const MenuFile& menu, const SampleValues& samples, bool colour) {
  if (menu.rip) throw ViewError(menu.name + " is a RIP menu: draw it with --png OUT.png");
  // Output sent to a file or pipe gets no colour, even when the caller asks for it.
  colour = colour && ::isatty(STDOUT_FILENO);
  // Without a keyboard there is nobody to press a key, so the whole menu goes out in one piece.
  if (!::isatty(STDIN_FILENO)) {
    std::cout << textForTerminal(menu.bytes, samples, colour) << std::flush;
    return EXIT_SUCCESS;
  }
  const std::vector<std::string> pages = screenPages(menu.bytes);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::cout << textForTerminal(pages[i], samples, colour);
    if (i + 1 == pages.size()) break;
    // The reset keeps the page's last colour out of the prompt. The flush is needed because
    // waitForKey uses read directly, which does not flush std::cout.
    std::cout << (colour ? "\x1b[0m" : "") << "-- page " << i + 1 << " of " << pages.size()
              << ": press a key --" << std::flush;
    waitForKey();
    std::cout << "\r\n";
  }
  std::cout << std::flush;
  return EXIT_SUCCESS;
}

}  // namespace tavrell::view
