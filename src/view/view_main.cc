// tavrell-view: shows the menus that tavrell writes as callers will see them.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "installation/kept_files.h"
#include "platform/output_guard.h"
#include "view/base/view_error.h"
#include "view/door_list/door_list_check.h"
#include "view/modes/view_modes.h"

namespace {

using namespace tavrell;
using namespace tavrell::view;

// Kept apart from 1, which --check returns when it finds problems, so that a script can tell a bad
// menu from a run that failed.
constexpr int EXIT_BAD_INPUT = 2;

// Goes to standard output ahead of HELP for --help, and to standard error when the program is
// started with no arguments.
const char* const USAGE =
    "usage: tavrell-view [--no-color] [--first NAME] [--left MINUTES] [--dialect KIND] TEXTMENU\n"
    "       tavrell-view --png OUT.png [--page N] [--font8x8 PSF] [--hershey DIR]\n"
    "                    [--icons DIR] [--first NAME] [--left MINUTES] [--dialect KIND]\n"
    "                    MENUFILE\n"
    "       tavrell-view --ansi OUT.ans [--first NAME] [--left MINUTES] [--dialect KIND] TEXTMENU\n"
    "       tavrell-view --check RIPMENU | --check tavrell.dat\n"
    "       tavrell-view --help | --version\n";

// The defaults and exit statuses told here are set elsewhere: page 1 in Options::picture, status 2
// in EXIT_BAD_INPUT. A change to one needs a change to the other.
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

// What parseArguments gathers for refuseOverwrites and run. An empty `ansi` or `picture.png` means
// that output was not asked for. The samples have defaults, so firstGiven and leftGiven record
// whether the caller set them; run needs the difference for the ANSI copy.
struct Options {
  std::string menuFile;
  std::string ansi;
  bool firstGiven = false;
  bool leftGiven = false;
  bool check = false;
  bool colour = true;
  std::optional<tavrell::HostDialect> dialect;
  // Filled by position, so the values must follow the order of the fields in PictureOptions: no
  // PNG, page 1, default samples, the two font places set at build time, and no icon folder.
  PictureOptions picture{"", 1, {}, TAVRELL_VIEW_BITMAP_FONT, TAVRELL_VIEW_HERSHEY_DIR, ""};
};

// Looks through all the arguments before they are parsed, so --help works beside wrong options or
// without a menu file. The first of the two words found decides, even where it stands as a value:
// `--first --help` prints the help.
Request requestOf(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help") return Request::HELP;
    if (argument == "--version") return Request::VERSION;
  }
  return Request::RUN;
}

// Reads the arguments from left to right. An option given twice keeps its last value, while a
// second menu file is an error. Throws ViewError at the first argument it cannot take.
Options parseArguments(int argc, char* argv[]) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Moves the loop's own `i` on, so that the value is not read again as an option or a menu
    // file. The next argument is taken whatever it looks like, with a leading dash too.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw ViewError(argument + " needs a value");
      return argv[++i];
    };
    if (argument == "--no-color") {
      options.colour = false;
    } else if (argument == "--check") {
      options.check = true;
    } else if (argument == "--png") {
      options.picture.png = value();
    } else if (argument == "--ansi") {
      options.ansi = value();
    } else if (argument == "--page") {
      const std::string page = value();
      // atoi gives 0 for a word that starts with no number, so `--page abc` fails the range test
      // below just as `--page 0` does.
      options.picture.page = std::atoi(page.c_str());
      if (options.picture.page < 1) throw ViewError("--page takes a page number from 1");
    } else if (argument == "--first") {
      options.picture.samples.first = value();
      options.firstGiven = true;
    } else if (argument == "--left") {
      options.picture.samples.left = value();
      options.leftGiven = true;
    } else if (argument == "--dialect") {
      const std::string kind = value();
      options.dialect = tavrell::dialectNamed(kind);
      // An empty result means the name is unknown. Without --dialect the field stays empty as
      // well, but then this test is not reached and readMenu is handed the empty choice.
      if (!options.dialect) {
        throw ViewError("unknown dialect " + kind +
                        "; the dialects are WILDCAT, ANSI, SYNCHRONET, PCBOARD, MYSTIC, WWIV, "
                        "RENEGADE");
      }
    } else if (argument == "--font8x8") {
      options.picture.bitmapFont = value();
    } else if (argument == "--hershey") {
      options.picture.hersheyFolder = value();
    } else if (argument == "--icons") {
      options.picture.iconFolder = value();
    } else if (!argument.empty() && argument[0] == '-') {
      // Reached only after the known options have been ruled out. A menu file whose name starts
      // with a dash has to be given with a folder, as in `./-menu`.
      throw ViewError("unknown option " + argument);
    } else if (options.menuFile.empty()) {
      options.menuFile = argument;
    } else {
      throw ViewError("one menu file at a time");
    }
  }
  // Tested after the loop because the menu file may stand before, between or after the options. An
  // empty argument also ends here, for it leaves the name empty.
  if (options.menuFile.empty()) throw ViewError("no menu file given");
  return options;
}

// Each file in `folder`, which a picture may load: the fonts, the icons.
void keepFolder(std::vector<KeptFile>& kept, const std::string& folder, const std::string& what) {
  // With an error code the iterator does not throw: a folder that is missing or cannot be read
  // ends the loop and adds nothing more to the list.
  std::error_code error;
  if (folder.empty()) return;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    // Only the folder's own entries are listed; the iterator does not go down into subfolders.
    kept.push_back({entry->path().string(), what});
  }
}

// No picture or copy may replace the menu it shows, a font or icon it
// loads, or a file its installation keeps: a picture over the door list
// would fail every later door run.
void refuseOverwrites(const Options& options) {
  std::vector<OutputTarget> targets;
  if (!options.picture.png.empty()) targets.push_back({"--png", options.picture.png, ".png"});
  if (!options.ansi.empty()) targets.push_back({"--ansi", options.ansi, ".ans"});
  // A run that writes no file has nothing to protect, so it skips the folder listings and the
  // search for an installation.
  if (targets.empty()) return;
  std::vector<KeptFile> kept{{options.menuFile, "the menu this run shows"}};
  // Fonts and icons matter only to --png, so an ANSI copy is not held back by them.
  if (!options.picture.png.empty()) {
    kept.push_back({options.picture.bitmapFont, "the font this run draws with"});
    keepFolder(kept, options.picture.hersheyFolder, "a font this run may draw with");
    keepFolder(kept, options.picture.iconFolder, "an icon this run may draw");
  }
  // The search starts from the outputs as well as the menu, since an output may be aimed at an
  // installation in another folder than the menu's.
  std::vector<std::string> places{options.menuFile};
  for (const OutputTarget& target : targets) places.push_back(target.path);
  const std::vector<KeptFile> installation = installationFilesAround(places);
  kept.insert(kept.end(), installation.begin(), installation.end());
  // The last argument takes its ending from the first target: `doors.png` for --png, `doors.ans`
  // for --ansi alone. An empty answer means that no target is refused.
  const std::string refusal = refusedTarget(targets, kept, "doors" + targets.front().extension);
  if (!refusal.empty()) throw ViewError(refusal);
}

// The file, read once, and the one mode the options ask for.
int run(const Options& options) {
  // Has to come before anything is written. --check only reports to standard output, so its run
  // needs no such test.
  if (!options.check) refuseOverwrites(options);
  // A door list is known by its name and must branch off before readMenu, which would read it as a
  // menu.
  if (options.check && isDoorListName(options.menuFile)) {
    return checkDoorList(options.menuFile, std::cout);
  }
  const MenuFile menu = readMenu(options.menuFile, options.dialect);
  if (options.check) return checkMenu(menu, std::cout);
  if (!options.ansi.empty()) {
    // Turns a value that was not given into nullopt, so that the default sample name and minutes
    // do not end up in the copy in place of the host's codes.
    const auto given = [](bool isGiven, const std::string& value) {
      return isGiven ? std::optional<std::string>(value) : std::nullopt;
    };
    return writeAnsiCopy(menu, options.ansi,
                         given(options.firstGiven, options.picture.samples.first),
                         given(options.leftGiven, options.picture.samples.left));
  }
  // The order of these tests settles a mixed command line: --check goes first, then --ansi, then
  // --png, and showing the menu in the terminal is what remains.
  if (!options.picture.png.empty()) return drawPicture(menu, options.picture, std::cerr);
  return showTextMenu(menu, options.picture.samples, options.colour);
}

}  // namespace

// Answers --help and --version before parsing, so neither can fail for want of a menu file. A
// ViewError from parsing or from the run becomes one line on standard error and status 2; other
// results are run's own.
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
    // argc is 1 when the program is started bare: parseArguments has then failed with "no menu
    // file given", and the usage follows that message.
    if (argc < 2) std::cerr << USAGE;
    return EXIT_BAD_INPUT;
  }
}
