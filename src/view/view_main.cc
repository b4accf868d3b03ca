// tavrell-view: shows the menus that tavrell writes as callers will see them.

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "platform/whole_file.h"
#include "view/door_list/door_list_check.h"
#include "view/interpret/rip_screen.h"
#include "view/parse/host_dialect.h"
#include "view/parse/host_text.h"
#include "view/parse/rip_icon.h"
#include "view/parse/rip_script.h"
#include "view/render/bitmap_font.h"
#include "view/render/painter.h"
#include "view/render/png_output.h"
#include "view/render/stroked_font.h"
#include "view/render/text_menu_picture.h"

namespace {

using namespace tavrell::view;
using tavrell::readFileBytes, tavrell::writeFileBytes;

constexpr int EXIT_PROBLEMS = 1;
constexpr int EXIT_BAD_INPUT = 2;

const char* const USAGE =
    "usage: tavrell-view [--no-color] [--first NAME] [--left MINUTES] [--dialect KIND] TEXTMENU\n"
    "       tavrell-view --png OUT.png [--page N] [--font8x8 PSF] [--hershey DIR]\n"
    "                    [--icons DIR] [--first NAME] [--left MINUTES] [--dialect KIND]\n"
    "                    MENUFILE\n"
    "       tavrell-view --ansi OUT.ans [--first NAME] [--left MINUTES] [--dialect KIND] TEXTMENU\n"
    "       tavrell-view --check RIPMENU | --check tavrell.dat\n"
    "       tavrell-view --help | --version\n";

const char* const HELP =
    "Shows the menus that tavrell writes as callers will see them.\n"
    "\n"
    "  TEXTMENU              the text menu in this terminal, host codes expanded; in a\n"
    "                        terminal, each @PAUSE@ waits for a key\n"
    "  --no-color            without colours\n"
    "  --first NAME          the caller's first name for @FIRST@ (default CALLER)\n"
    "  --left MINUTES        the minutes left for @LEFT@ (default 60)\n"
    "  --png OUT.png         draws a page of a RIP file or a text menu as a picture\n"
    "  --page N              the page to draw, from 1 (default 1)\n"
    "  --font8x8 PSF         the 8 x 8 console font for RIP text\n"
    "  --hershey DIR         the folder of the Hershey fonts for the stroked RIP fonts\n"
    "  --icons DIR           the folder of the RIP icon files (.ICN) a picture loads\n"
    "  --ansi OUT.ans        writes the text menu as a plain CP437 ANSI file; @FIRST@\n"
    "                        and @LEFT@ stay for the host unless --first or --left\n"
    "  --dialect KIND        the text file's host codes: WILDCAT (the text menu's),\n"
    "                        ANSI, SYNCHRONET, PCBOARD, MYSTIC, WWIV or RENEGADE;\n"
    "                        found from the file's codes when not given\n"
    "  --check RIPMENU       lists what a RIPscrip 1.54 terminal would not take\n"
    "  --check tavrell.dat   lists the door list's lines that hold UTF-8, which the\n"
    "                        menus show as CP437\n"
    "  --help                this text\n"
    "  --version             the version\n"
    "\n"
    "Exit status: 0 done, 1 --check found problems, 2 bad input or a file error.\n"
    "What a picture cannot show is named on standard error; it does not fail.\n";

// What the command line asks for before any menu is read.
enum class Request { RUN, HELP, VERSION };

struct Options {
  std::string menuFile;
  std::string png;
  std::string ansi;
  bool firstGiven = false;
  bool leftGiven = false;
  bool check = false;
  bool colour = true;
  int page = 1;
  std::optional<tavrell::HostDialect> dialect;
  SampleValues samples;
  std::string bitmapFont = TAVRELL_VIEW_BITMAP_FONT;
  std::string hersheyFolder = TAVRELL_VIEW_HERSHEY_DIR;
  std::string iconFolder;
};

Request requestOf(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help") return Request::HELP;
    if (argument == "--version") return Request::VERSION;
  }
  return Request::RUN;
}

Options parseArguments(int argc, char* argv[]) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw ViewError(argument + " needs a value");
      return argv[++i];
    };
    if (argument == "--no-color") {
      options.colour = false;
    } else if (argument == "--check") {
      options.check = true;
    } else if (argument == "--png") {
      options.png = value();
    } else if (argument == "--ansi") {
      options.ansi = value();
    } else if (argument == "--page") {
      const std::string page = value();
      options.page = std::atoi(page.c_str());
      if (options.page < 1) throw ViewError("--page takes a page number from 1");
    } else if (argument == "--first") {
      options.samples.first = value();
      options.firstGiven = true;
    } else if (argument == "--left") {
      options.samples.left = value();
      options.leftGiven = true;
    } else if (argument == "--dialect") {
      const std::string kind = value();
      options.dialect = tavrell::dialectNamed(kind);
      if (!options.dialect) {
        throw ViewError("unknown dialect " + kind +
                        "; the dialects are WILDCAT, ANSI, SYNCHRONET, PCBOARD, MYSTIC, WWIV, "
                        "RENEGADE");
      }
    } else if (argument == "--font8x8") {
      options.bitmapFont = value();
    } else if (argument == "--hershey") {
      options.hersheyFolder = value();
    } else if (argument == "--icons") {
      options.iconFolder = value();
    } else if (!argument.empty() && argument[0] == '-') {
      throw ViewError("unknown option " + argument);
    } else if (options.menuFile.empty()) {
      options.menuFile = argument;
    } else {
      throw ViewError("one menu file at a time");
    }
  }
  if (options.menuFile.empty()) throw ViewError("no menu file given");
  return options;
}

bool isTextMenu(const std::string& bytes) {
  return bytes.find('\0') == std::string::npos && holdsColourCode(bytes);
}

template <typename Pages>
std::string chosenPage(const Pages& pages, int page, const std::string& file) {
  if (pages.empty()) throw ViewError(file + " holds no page");
  if (static_cast<std::size_t>(page) > pages.size()) {
    throw ViewError(file + " has " + std::to_string(pages.size()) + " page(s), not " +
                    std::to_string(page));
  }
  return pages[static_cast<std::size_t>(page - 1)];
}

int checkMenu(const Options& options, const std::string& bytes) {
  const std::vector<RipProblem> problems = checkRip(bytes);
  for (const RipProblem& problem : problems) {
    std::cout << options.menuFile << ":" << problem.line << ": " << problem.message << "\n";
  }
  return problems.empty() ? EXIT_SUCCESS : EXIT_PROBLEMS;
}

// The door list is read as CP437 bytes: a line typed in UTF-8 is named.
int checkDoorList(const Options& options, const std::string& bytes) {
  const std::vector<Utf8Line> lines = utf8Lines(bytes);
  for (const Utf8Line& line : lines) {
    std::cout << options.menuFile << ":" << line.line << ": " << utf8Warning(line) << "\n";
  }
  return lines.empty() ? EXIT_SUCCESS : EXIT_PROBLEMS;
}

int writeAnsiCopy(const Options& options, const std::string& bytes) {
  const auto given = [](bool isGiven, const std::string& value) {
    return isGiven ? std::optional<std::string>(value) : std::nullopt;
  };
  writeFileBytes(options.ansi, textForAnsi(bytes, given(options.firstGiven, options.samples.first),
                                           given(options.leftGiven, options.samples.left)));
  return EXIT_SUCCESS;
}

// A page of a RIP file as a PNG; what the page holds that a picture cannot
// show is named on standard error, each thing once.
int drawRipPicture(const Options& options, const std::string& bytes) {
  const std::string page = chosenPage(ripPages(bytes), options.page, options.menuFile);
  StrokedFonts strokedFonts(options.hersheyFolder);
  IconFolder icons(options.iconFolder);
  const RipScreen screen = interpretRip(
      ripPageForHost(page, options.samples),
      [&](int font, int size, std::string_view text) {
        return strokedFonts.width(font, size, text);
      },
      [&](const std::string& name) { return icons.find(name); });
  const BitmapFont font = BitmapFont::load(options.bitmapFont);
  writePng(pictureOf(paintRip(screen, font, strokedFonts), screen.palette), options.png);
  for (const std::string& what : screen.skipped) {
    std::cerr << "tavrell-view: " << options.menuFile << ": not drawn: " << what << "\n";
  }
  return EXIT_SUCCESS;
}

int drawTextPicture(const Options& options, const std::string& bytes) {
  const std::string page = chosenPage(screenPages(bytes), options.page, options.menuFile);
  writeTextMenuPng(textForPcBoard(page, options.samples), options.png);
  return EXIT_SUCCESS;
}

// One key from a terminal, without waiting for Enter or showing it.
void waitForKey() {
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char key = 0;
  [[maybe_unused]] const ssize_t got = ::read(STDIN_FILENO, &key, 1);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

// The text menu in this terminal. With a caller's keyboard (standard input
// a terminal), each page waits for a key as the host would; otherwise the
// pages follow one another with a line between them.
int showTextMenu(const Options& options, const std::string& bytes) {
  const bool colour = options.colour && ::isatty(STDOUT_FILENO);
  if (!::isatty(STDIN_FILENO)) {
    std::cout << textForTerminal(bytes, options.samples, colour) << std::flush;
    return EXIT_SUCCESS;
  }
  const std::vector<std::string> pages = screenPages(bytes);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::cout << textForTerminal(pages[i], options.samples, colour);
    if (i + 1 == pages.size()) break;
    std::cout << (colour ? "\x1b[0m" : "") << "-- page " << i + 1 << " of " << pages.size()
              << ": press a key --" << std::flush;
    waitForKey();
    std::cout << "\r\n";
  }
  std::cout << std::flush;
  return EXIT_SUCCESS;
}

int run(const Options& options) {
  std::string bytes = readFileBytes(options.menuFile);
  if (options.check && isDoorListName(options.menuFile)) return checkDoorList(options, bytes);
  const bool rip = isRipFile(bytes);
  // A copy in another host's codes is shown as the text menu it was made from.
  if (!rip) {
    const std::optional<tavrell::HostDialect> dialect =
        options.dialect ? options.dialect : dialectOfText(bytes);
    if (dialect) bytes = wildcatFromDialect(*dialect, bytes);
  }
  if (!rip && !isTextMenu(bytes)) {
    throw ViewError(options.menuFile +
                    " is not a menu file: neither RIPscrip nor host colour codes");
  }
  if (options.check) {
    if (!rip) throw ViewError(options.menuFile + " is not a RIP menu; --check reads RIPscrip");
    return checkMenu(options, bytes);
  }
  if (!options.ansi.empty()) {
    if (rip) throw ViewError(options.menuFile + " is a RIP menu; --ansi takes a text menu");
    return writeAnsiCopy(options, bytes);
  }
  if (!options.png.empty()) {
    return rip ? drawRipPicture(options, bytes) : drawTextPicture(options, bytes);
  }
  if (rip) throw ViewError(options.menuFile + " is a RIP menu: draw it with --png OUT.png");
  return showTextMenu(options, bytes);
}

}  // namespace

int main(int argc, char* argv[]) {
  switch (requestOf(argc, argv)) {
    case Request::HELP:
      std::cout << USAGE << "\n" << HELP;
      return EXIT_SUCCESS;
    case Request::VERSION:
      std::cout << "tavrell-view " << TAVRELL_VERSION << "\n";
      return EXIT_SUCCESS;
    case Request::RUN:
      break;
  }
  try {
    return run(parseArguments(argc, argv));
  } catch (const ViewError& error) {
    std::cerr << "tavrell-view: " << error.what() << "\n";
    if (argc < 2) std::cerr << USAGE;
    return EXIT_BAD_INPUT;
  }
}
