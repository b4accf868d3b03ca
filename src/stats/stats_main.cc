// tavrell-stats: the report of door use from tavrell's door list and history.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
// The Microsoft C runtime spells these two calls with a leading underscore; the aliases let the
// code below use the POSIX names on both systems.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "base/data_file_names.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "config/node_config.h"
#include "history/history_reader.h"
#include "installation/kept_files.h"
#include "platform/output_guard.h"
#include "platform/whole_file.h"
#include "stats/tally/stats_source.h"
#include "stats/tally/usage_report.h"
#include "stats/write/chart.h"
#include "stats/write/report_writers.h"
#include "system/system_platform.h"

namespace {

using namespace tavrell;
using namespace tavrell::stats;

// Exit status 1 is a run that threw, such as a file that could not be read or written; 2 is a
// request turned down, by the option checks or because an output would replace a kept file.
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// The chart options are offered only where the build draws charts.
std::string usageText() {
  // The leading std::string makes each + a string concatenation; two bare literals could not be
  // added. The parentheses round the conditional keep it from swallowing the text that follows.
  return std::string(
             "usage: tavrell-stats [--csv | --json] [--no-color] [--no-callers]\n"
             "                     [--door N] [--caller NAME] [--node N] [--since DATE] "
             "[--until DATE]\n") +
         (chartsDrawn() ? "                     [--png FILE] [--svg FILE] [--html FILE]\n"
                        : "                     [--html FILE]\n") +
         "                     [FOLDER | trcfg.NNN | HISTORY-FILE]\n"
#ifdef _WIN32
         "       tavrell-stats --help | /? | --version\n";
#else
         "       tavrell-stats --help | --version\n";
#endif
}

std::string helpText() {
  return std::string(
             "Reports door use from tavrell's door list and its history.csv: per door the\n"
             "uses in the last 30 and 365 days and in all, distinct callers, last use and\n"
             "trend; the ten most frequent callers; uses by hour and by weekday.\n"
             "\n"
             "  FOLDER          the installation folder (its lowest trcfg.NNN read) or the\n"
             "                  data folder (tavrell.dat, history.csv), which wins where\n"
             "                  one folder holds both; the default is the current folder\n"
             "  trcfg.NNN       a node's configuration, for its data folder and HISTORY\n"
             "  HISTORY-FILE    a history itself, with the door list beside it if any\n"
             "  --csv, --json   the same tables as CSV or JSON on standard output\n") +
         (chartsDrawn() ? "  --png FILE, --svg FILE\n"
                          "                  a chart of uses per door per month, by hour and by\n"
                          "                  weekday, 800 x 800\n"
                          "  --html FILE     one standalone page with the tables and the chart\n"
                          "                  (- for --svg or --html: standard output, not the "
                          "report)\n"
                        : "  --html FILE     one standalone page with the tables and the chart\n"
                          "                  (- for standard output, not the report)\n") +
         "  --door N, --caller NAME, --node N, --since YYYY-MM-DD, --until YYYY-MM-DD\n"
         "                  count only those uses; the last 30 and 365 days end at\n"
         "                  --until, or today\n"
         "  --no-callers    leave every caller's name out of every output\n"
         "  --no-color      no colours, even on a terminal\n"
         "\n"
#ifdef _WIN32
         "README.txt says more.\n";
#else
         "The manual page tavrell-stats(1) says more.\n";
#endif
}

// Standard output is binary, so that the bytes are the program's own; on
// Windows its lines end in CR LF, as every text of the Windows build does.
std::string forStandardOutput(std::string text) {
#ifdef _WIN32
  std::string ended;
  // Reserves room for one added CR per 32 bytes, so 3200 bytes of text get 3300. It is a guess to
  // spare reallocations; text with shorter lines still grows as needed.
  ended.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A newline that already follows a CR is left alone, so text that has CR LF ends passes
    // through unchanged instead of gaining a second CR.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ended += '\r';
    ended += text[i];
  }
  return ended;
#else
  return text;
#endif
}

// The parsed command line. An empty `png`, `svg` or `html` means that output was not asked for,
// and an empty `place` leaves the choice of what to read to findStatsSource.
struct Options {
  bool csv = false;
  bool json = false;
  bool colour = true;
  bool callersLeftOut = false;
  Filters filters;
  std::string png;
  std::string svg;
  std::string html;
  std::optional<std::string> place;
};

// Compared with output paths in parsing, in the check for refused outputs and in writing;
// absolute() must pass it through unchanged for those comparisons to hold.
constexpr std::string_view STANDARD_OUTPUT = "-";

// What is wrong with a command line is no failure of the report: it is
// answered with the usage and exit status 2, before anything is read.
// Each reader of a value says what is wrong with it in `wrong`.
std::optional<int> wholeNumber(const std::string& option, const std::string& value,
                               std::string& wrong) {
  // The number starts at -1 and `used` at 0, so input that skips the conversion fails the test
  // below. An empty value has `used` equal to its size, 0, and is caught by the negative number
  // instead.
  std::size_t used = 0;
  int number = -1;
  // Nine digits at most, so the largest value is 999999999, which fits a 32-bit int and std::stoi
  // cannot throw for range. The digit test also turns away signs and blanks, which std::stoi would
  // accept.
  if (!value.empty() && value.size() <= 9 &&
      value.find_first_not_of("0123456789") == std::string::npos) {
    number = std::stoi(value, &used);
  }
  if (used != value.size() || number < 0) {
    wrong = option + " wants a whole number, not \"" + value + "\"";
    return std::nullopt;
  }
  return number;
}

// A date in the form asked for but not on the calendar is named as such.
std::optional<long> dayOption(const std::string& option, const std::string& value,
                              std::string& wrong) {
  if (const std::optional<long> day = parseDay(value)) return day;
  // Tells a value that is not in the form of a date from one that is but names no real day, so
  // that each gets its own message.
  const bool shaped = value.size() == 10 && value[4] == '-' && value[7] == '-' &&
                      std::all_of(value.begin(), value.end(),
                                  [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
  if (!shaped) {
    wrong = option + " wants a date as YYYY-MM-DD, not \"" + value + "\"";
    return std::nullopt;
  }
  const int year = std::stoi(value.substr(0, 4));
  const int month = std::stoi(value.substr(5, 2));
  std::string why;
  if (month < 1 || month > 12) {
    why = "there is no month " + std::to_string(month);
  } else {
    // The month's length is the distance from its first day to the first of the next month;
    // December steps to January of the next year. For 2023-02-29 that is March 1 less February 1,
    // so the message ends "2023-02 has 28 days", leap years being covered by dayNumber.
    const long days = dayNumber(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) -
                      dayNumber(year, month, 1);
    why = value.substr(0, 7) + " has " + std::to_string(days) + " days";
  }
  wrong = option + " " + value + " is not a calendar date: " + why;
  return std::nullopt;
}

// Paths of output files hold for the folder the program was started in;
// "-" is standard output.
std::string absolute(const std::string& path) {
  // An empty path stays empty, because the rest of the program reads that as "not asked for".
  return path.empty() || path == STANDARD_OUTPUT ? path : std::filesystem::absolute(path).string();
}

// Every option whose branch in parseOptions reads `argv[++i]` must be listed here. One left out
// would, as the last argument, read the null pointer that ends argv and build a string from it.
bool takesValue(const std::string& arg) {
  for (const char* option :
       {"--door", "--caller", "--node", "--since", "--until", "--png", "--svg", "--html"}) {
    if (arg == option) return true;
  }
  return false;
}

// The options of a command line; or, in `wrong`, what is wrong with it.
Options parseOptions(int argc, char* argv[], std::string& wrong) {
  Options options;
  // Stops at the first problem, so `wrong` holds one message and a later argument cannot overwrite
  // it.
  for (int i = 1; i < argc && wrong.empty(); ++i) {
    const std::string arg = argv[i];
    // Checked once for all options with a value, which is why the branches below can step to the
    // next argument without a test of their own.
    if (takesValue(arg) && i + 1 >= argc) {
      wrong = arg + " wants a value";
      break;
    }
    if (arg == "--csv") {
      options.csv = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--no-color" || arg == "--no-colour") {
      options.colour = false;
    } else if (arg == "--no-callers") {
      options.callersLeftOut = true;
    } else if (arg == "--door") {
      options.filters.door = wholeNumber(arg, argv[++i], wrong);
    } else if (arg == "--caller") {
      // The next argument is taken whatever it looks like, so a caller's name that starts with a
      // dash is possible here.
      options.filters.caller = argv[++i];
    } else if (arg == "--node") {
      if (const std::optional<int> node = wholeNumber(arg, argv[++i], wrong)) {
        // The number is turned back into text, which drops leading zeros: "--node 007" filters on
        // "7".
        options.filters.node = std::to_string(*node);
      }
    } else if (arg == "--since") {
      options.filters.since = dayOption(arg, argv[++i], wrong);
    } else if (arg == "--until") {
      options.filters.until = dayOption(arg, argv[++i], wrong);
    } else if (arg == "--png") {
      options.png = absolute(argv[++i]);
    } else if (arg == "--svg") {
      options.svg = absolute(argv[++i]);
    } else if (arg == "--html") {
      // A lone "-" is not an unknown option; it falls through and is taken as the place to read.
      options.html = absolute(argv[++i]);
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      wrong = "unknown option " + arg;
    } else if (options.place) {
      wrong = "one place to read at most: a folder, a trcfg.NNN or a history file";
    } else {
      options.place = arg;
    }
  }
  // A bad argument is reported before conflicts between options, since the options after it were
  // not parsed and the checks below would judge an incomplete set.
  if (!wrong.empty()) return options;
  if (options.csv && options.json) {
    wrong = "--csv and --json exclude each other";
  } else if (options.svg == STANDARD_OUTPUT && options.html == STANDARD_OUTPUT) {
    // Standard output can carry one document. These checks make sure that at most one of the
    // report, the SVG and the page claims it, which writeOutputs relies on.
    wrong = "--svg - and --html - both want standard output; name a file for one";
  } else if ((options.svg == STANDARD_OUTPUT || options.html == STANDARD_OUTPUT) &&
             (options.csv || options.json)) {
    wrong = std::string(options.csv ? "--csv" : "--json") + " and " +
            (options.svg == STANDARD_OUTPUT ? "--svg -" : "--html -") +
            " both want standard output; name a file for one";
  } else if (options.png == STANDARD_OUTPUT) {
    wrong = "--png wants a file; a picture is never written to standard output";
  } else if ((!options.png.empty() || !options.svg.empty()) && !chartsDrawn()) {
    // `--html` is not refused here: a build without charts still offers the page, as the usage
    // text shows.
    wrong = "this build draws no charts (it has no cairo); --html, --csv and --json work";
  }
  return options;
}

// The history file as this system names it.
std::filesystem::path hostPathOf(const std::string& dosPath) {
#ifdef _WIN32
  return dosPath;
#else
  return mapDosPath(dosPath);
#endif
}

// The error_code overload does not throw, so a path that cannot be examined counts as no history
// and the report falls back to the door list.
bool historyExists(const std::string& dosPath) {
  std::error_code error;
  return std::filesystem::exists(hostPathOf(dosPath), error);
}

// The folder a history is to be made in, when it does not exist, else empty.
std::string missingFolderOf(const std::string& dosPath) {
  const std::filesystem::path folder = hostPathOf(dosPath).parent_path();
  std::error_code error;
  // A bare file name has no parent folder and gives the empty text: there is no folder to report
  // as missing.
  return folder.empty() || std::filesystem::is_directory(folder, error) ? std::string()
                                                                        : folder.string();
}

// A path of the installation as this system names it, for the report and
// its warnings: on Linux "/bbs/data/history.csv", never "/bbs/data\\history.csv".
std::string shownPath(const std::string& dosPath) {
#ifdef _WIN32
  return dosPath;
#else
  return mapDosPath(dosPath);
#endif
}

// A read of more than a second says how far it is, on a terminal.
class Progress {
 public:
  // Tests standard error, where the progress goes, so it still shows while the report itself is
  // sent to a file or a pipe.
  Progress() : shown_(isatty(fileno(stderr)) != 0), start_(std::chrono::steady_clock::now()) {}
  void update(std::uint64_t done, std::uint64_t total, const std::string& name) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    // Silent for the first second, then at most five redraws a second. `last_` starts at the
    // clock's epoch, so the first draw is normally held back by the one-second test alone.
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200)) {
      return;
    }
    last_ = now;
    // An empty file counts as fully read, which avoids a division by zero.
    const unsigned percent = total == 0 ? 100 : static_cast<unsigned>(done * 100 / total);
    // The carriage return puts each update over the one before. No newline is written, hence the
    // explicit flush after it.
    std::fprintf(stderr, "\rtavrell-stats: reading %s: %u%%", name.c_str(), percent);
    std::fflush(stderr);
    drawn_ = true;
  }
  ~Progress() {
    // Wipes the progress line, so that what follows on the terminal starts on a clean one. Nothing
    // is sent when nothing was drawn, which keeps escape codes out of a redirected standard error.
    if (drawn_) std::fputs("\r\x1b[K", stderr);
  }

 private:
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};

// What was read, for the notes of every form.
struct Reading {
  // True once a history was read to its end; notesOf chooses between the two sets of notes by it.
  bool history = false;
  std::uint64_t damaged = 0;
  // Line numbers of damaged lines, possibly fewer than `damaged` counts; damagedWarning then ends
  // its list with dots.
  std::vector<std::uint64_t> firstDamaged;
  std::string missingFolder;  // of a history that does not exist
};

std::string damagedWarning(const Reading& reading, const std::string& name) {
  std::string text = name + ": " + groupedNumber(reading.damaged) +
                     (reading.damaged == 1 ? " damaged line" : " damaged lines") + " skipped (line";
  if (reading.firstDamaged.size() > 1) text += "s";
  for (std::size_t i = 0; i < reading.firstDamaged.size(); ++i) {
    text += (i == 0 ? " " : ", ") + std::to_string(reading.firstDamaged[i]);
  }
  if (reading.damaged > reading.firstDamaged.size()) text += ", ...";
  return text + ")";
}

// A wrapped count is shown as the menus show it, and said why.
std::string wrappedNote(const Report& report, const std::string& doorList) {
  std::vector<int> doors;
  for (const DoorRow& row : report.doors) {
    if (row.wrappedCount) doors.push_back(row.number);
  }
  // No door with a wrapped count means no note; callers treat the empty text as nothing to say.
  if (doors.empty()) return {};
  std::string text = doors.size() == 1 ? "The use count of door " : "The use counts of doors ";
  for (std::size_t i = 0; i < doors.size(); ++i) {
    text += (i == 0 ? "" : ", ") + std::to_string(doors[i]);
  }
  const bool one = doors.size() == 1;
  text += one ? " has" : " have";
  return text + " passed 32767 and gone on from -32768, as a door run counts; shown as the " +
         "menus show " + (one ? "it" : "them") + " (Reset from -10000 on), since the uses " +
         (one ? "it stands" : "they stand") + " for are not known. Write 0 as the count in " +
         doorList + " to count again from nothing.";
}

// Joins with single spaces and skips empty words, so a missing part leaves no double or trailing
// space. For example "a", "" and "b" give "a b".
std::string joinedWords(std::initializer_list<std::string> words) {
  std::string text;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

// The notes of the report. A terminal's report names the files as they
// were typed or configured; the page, which may go on a web site, by their
// names alone.
ReportNotes notesOf(const StatsSource& source, const Report& report, const Reading& reading,
                    bool namesAlone) {
  // Both file names go through this one choice, so the page shows the last part of a path where
  // the terminal report shows all of it.
  const auto shown = [&](const std::string& path) {
    return namesAlone ? std::string(lastDosName(path)) : shownPath(path);
  };
  const std::string history = shown(source.config.historyPath.dosPath);
  const std::string doorList = shown(source.doorListShown);
  // The node configuration that named them, when one did.
  const std::string read = source.configName.empty() ? "" : " of " + source.configName;
  ReportNotes notes;
  if (reading.history) {
    notes.source = source.hasDoorList
                       ? doorList + " and " + history + read
                       : history + " (no door list " + DOOR_LIST_FILE_NAME + " beside it)";
    notes.source += ": " + groupedNumber(report.uses) + (report.uses == 1 ? " use" : " uses");
    if (report.firstDay) {
      // `lastDay` is read on the strength of `firstDay` alone, so whoever fills a Report must set
      // the two together.
      notes.source += ", " + dateOfDay(*report.firstDay) + " to " + dateOfDay(*report.lastDay);
    }
    notes.source += "; the last 30 days end " + dateOfDay(report.today);
    if (reading.damaged > 0) notes.damaged = damagedWarning(reading, history);
    if (report.usesOfCallersNotTold > 0) {
      // Both remarks share one field, because report() puts that field on standard error as a
      // single warning; the semicolon parts them when both apply.
      if (!notes.damaged.empty()) notes.damaged += "; ";
      notes.damaged += "more callers than a report tells apart: the first " +
                       groupedNumber(report.callersTold) + " are, and the " +
                       groupedNumber(report.usesOfCallersNotTold) +
                       " uses of the others count in every number but the callers'";
    }
  } else {
    notes.source = doorList + read + ": the door list alone";
    // The reasons are tried in order: switched off by configuration, then a folder that does not
    // exist, and last a history that has simply not been started.
    if (!source.historyOffIn.empty()) {
      notes.noHistory = "No history: HISTORY=OFF in " + source.historyOffIn +
                        "; without it tavrell appends each use to " + HISTORY_FILE_NAME +
                        " in the data folder.";
    } else if (!reading.missingFolder.empty()) {
      const ConfiguredPath& path = source.config.historyPath;
      notes.noHistory = "No history: the folder " + shown(reading.missingFolder) + " of " +
                        joinedWords({path.role, history, path.place}) +
                        " does not exist, so every door run fails until it is made.";
    } else {
      notes.noHistory = "No history yet (" + history +
                        "): tavrell appends each use to it from its next door " + "run on.";
    }
  }
  notes.wrapped = wrappedNote(report, doorList);
  return notes;
}

// What the sysop asked for that the report cannot give or finds nothing
// for: said on standard error, and the report made all the same.
std::vector<std::string> filterWarnings(const Options& options, const StatsSource& source,
                                        const Tally* tally) {
  const Filters& filters = options.filters;
  std::vector<std::string> warnings;
  // Doors count from 1, so a list of 40 accepts 1 to 40. wholeNumber lets 0 through, and it is
  // here that it gets its warning. Without a door list there is nothing to compare with.
  if (filters.door && source.hasDoorList &&
      (*filters.door < 1 || *filters.door > source.doorList.doorCount())) {
    warnings.push_back("door " + std::to_string(*filters.door) + " is not in the door list " +
                       source.doorListShown + " (" + std::to_string(source.doorList.doorCount()) +
                       " doors)");
  }
  if (filters.since && filters.until && *filters.since > *filters.until) {
    warnings.push_back("--since " + dateOfDay(*filters.since) + " is after --until " +
                       dateOfDay(*filters.until) + ": no use can be counted");
  }
  const std::string& history = source.config.historyPath.dosPath;
  // A null tally means no history was read. `--door` is left out of this warning, since the door
  // list alone can still be narrowed to one door.
  if (tally == nullptr) {
    if (filters.caller || filters.node || filters.since || filters.until) {
      warnings.push_back(
          "--caller, --node, --since and --until count uses of the history, and "
          "there is none: the door list alone is shown");
    }
    return warnings;
  }
  if (!tally->callerFound()) {
    // The caller filter is dereferenced without a test, so callerFound() must be true whenever
    // `--caller` was not given; the same holds for nodeFound() and `--node` below.
    warnings.push_back("--caller \"" + *filters.caller + "\" matches no use in " + history);
  }
  if (!tally->nodeFound()) {
    warnings.push_back("--node " + *filters.node + " matches no use in " + history);
  }
  return warnings;
}

void writeFile(const std::string& path, const std::string& bytes) {
  if (path == STANDARD_OUTPUT) {
    // The stream is flushed before it is tested, because a full disk or a closed pipe may not show
    // until the buffered bytes are really written.
    std::cout << bytes << std::flush;
    if (!std::cout)
      throw RunFailure(std::string("cannot write to standard output: ") + std::strerror(errno));
    return;
  }
  writeFileBytes(path, bytes);
}

// No output may replace a file this report reads or one its installation
// keeps: a page over the history would lose every use recorded. What is
// refused, or nothing.
std::string refusedOutput(const Options& options, const std::vector<KeptFile>& read) {
  std::vector<OutputTarget> targets;
  const auto target = [&](const char* option, const std::string& path, const char* extension) {
    // Outputs not asked for and standard output replace no file, so they are not targets.
    if (!path.empty() && path != STANDARD_OUTPUT) targets.push_back({option, path, extension});
  };
  target("--png", options.png, ".png");
  target("--svg", options.svg, ".svg");
  target("--html", options.html, ".html");
  // Without a file to write nothing can be overwritten, and the search for installations is
  // skipped.
  if (targets.empty()) return {};
  std::vector<KeptFile> kept = read;
  std::vector<std::string> places;
  for (const KeptFile& file : read) places.push_back(file.path);
  // The outputs' own paths join the search, so a target is checked against files kept around the
  // place it would be written to, not just around those this report reads.
  for (const OutputTarget& output : targets) places.push_back(output.path);
  const std::vector<KeptFile> installation = installationFilesAround(places);
  kept.insert(kept.end(), installation.begin(), installation.end());
  return refusedTarget(targets, kept, "doors.html");
}

// The report on standard output in the form asked for, then the chart and page files asked for.
void writeOutputs(const Options& options, const Report& report, const ReportNotes& notes,
                  const ReportNotes& pageNotes) {
  // The branch is empty on purpose: the SVG or page goes out through writeFile below, and a report
  // printed here would be mixed into it.
  if (options.svg == STANDARD_OUTPUT || options.html == STANDARD_OUTPUT) {
    // Standard output holds that file alone.
  } else if (options.json) {
    std::cout << forStandardOutput(jsonReport(report, notes));
  } else if (options.csv) {
    std::cout << forStandardOutput(csvReport(report));
  } else {
    // Colour needs both the option left on and a terminal on standard output, so a report sent to
    // a file or a pipe has no colour codes.
    const bool colour = options.colour && isatty(fileno(stdout)) != 0;
    std::cout << forStandardOutput(textReport(report, notes, colour));
  }
  // Sends the report on its way before the files are made, so it is already out if drawing or
  // writing one of them throws.
  std::cout.flush();
  if (!options.png.empty()) writeFile(options.png, chartPng(report));
  if (!options.svg.empty()) writeFile(options.svg, chartSvg(report));
  if (!options.html.empty()) {
    writeFile(options.html, htmlReport(report, pageNotes));
  }
}

// Finds what to read, refuses unsuitable outputs, then tallies the history or falls back to the
// door list, prints the warnings and writes the outputs. Failures leave as exceptions, which main
// turns into exit status 1.
int report(const Options& options) {
  QuietPlatform platform;
  const StatsSource source = findStatsSource(platform, options.place);
  // Refused before the history is read or a byte written; the options are
  // right, so no usage follows.
  if (const std::string refusal = refusedOutput(options, filesOfNode(source.config, {}));
      !refusal.empty()) {
    std::cerr << "tavrell-stats: " << refusal << "\n";
    return EXIT_USAGE;
  }
  const ConfiguredPath& history = source.config.historyPath;
  // From here on `report` names this value and hides the function.
  Report report;
  Reading reading;
  std::vector<std::string> warnings;
  // The last day of the 30- and 365-day periods: `--until` when given, else the platform's local
  // date. The tally gets it as a fixed number, so a run that passes midnight keeps one end day.
  const long today = options.filters.until.value_or([&] {
    const LocalTime now = platform.now();
    return dayNumber(now.year, now.month, now.day);
  }());
  if (!history.dosPath.empty() && historyExists(history.dosPath)) {
    // The reader works on this file by reference, so the file is declared first and thereby
    // destroyed after it.
    std::unique_ptr<RecordFile> file =
        platform.openRecordFile(history.dosPath, {}, false, history.origin());
    HistoryReader reader(*file, platform.now());
    Tally tally(source.doorList, options.filters, today, options.callersLeftOut);
    const std::string shownHistory = shownPath(history.dosPath);
    Progress progress;
    HistoryRecord use;
    std::uint64_t read = 0;
    while (reader.next(use)) {
      tally.add(use);
      // The clock is consulted once in 65536 uses to keep the loop cheap. A history with fewer
      // uses than that never shows progress, however slow the read.
      if (++read % 65536 == 0) progress.update(reader.bytesRead(), reader.fileSize(), shownHistory);
    }
    report = tally.finish();
    reading.history = true;
    reading.damaged = reader.damagedLines();
    reading.firstDamaged = reader.firstDamaged();
    // Built after finish(), when every use has been seen; earlier, a caller or node that appears
    // late in the file would be reported as unmatched.
    warnings = filterWarnings(options, source, &tally);
  } else {
    report = doorListReport(source.doorList, options.filters, options.callersLeftOut);
    // An empty history path, as opposed to a path with no file behind it, has no folder to look
    // for.
    if (!history.dosPath.empty()) reading.missingFolder = missingFolderOf(history.dosPath);
    warnings = filterWarnings(options, source, nullptr);
  }
  const ReportNotes notes = notesOf(source, report, reading, false);
  // Damage comes before the filter warnings. By now the Progress object has left its block and
  // cleared its line, so the warnings do not run into it.
  if (!notes.damaged.empty()) warnings.insert(warnings.begin(), notes.damaged);
  for (const std::string& warning : warnings) {
    std::fprintf(stderr, "tavrell-stats: %s\n", shownText(warning).c_str());
  }
  // The chart's libraries let go of what they keep, when a write fails too.
  struct ChartLibraries {
    ~ChartLibraries() { releaseChartLibraries(); }
  } drawn;
  // The notes are made a second time with file names alone, for the page, which may be published.
  writeOutputs(options, report, notes, notesOf(source, report, reading, true));
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
#ifdef _WIN32
  // CSV and JSON go out with the line ends they have.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  // Help and version are looked for before the options are parsed, so they answer even when the
  // rest of the command line is wrong, and the first of them to appear wins.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
#ifdef _WIN32
    const bool windowsHelp = arg == "/?";
#else
    const bool windowsHelp = false;
#endif
    if (arg == "--help" || arg == "-h" || windowsHelp) {
      std::cout << forStandardOutput(usageText() + "\n" + helpText());
      return 0;
    }
    if (arg == "--version") {
      // TAVRELL_VERSION must be a string literal, since it is joined to its neighbours by the
      // compiler.
      std::cout << forStandardOutput("tavrell-stats " TAVRELL_VERSION "\n");
      return 0;
    }
  }
  try {
    std::string wrong;
    const Options options = parseOptions(argc, argv, wrong);
    if (!wrong.empty()) {
      // Goes to standard error unconverted: on Windows main switches standard output alone to
      // binary, so the runtime still ends these lines in CR LF.
      std::cerr << "tavrell-stats: " << wrong << "\n" << usageText();
      return EXIT_USAGE;
    }
    // Called inside the try block, so an exception from reading, drawing or writing becomes one
    // line on standard error and exit status 1.
    return report(options);
  } catch (const std::exception& failure) {
    std::cerr << "tavrell-stats: " << failure.what() << "\n";
    return EXIT_FAILED;
  }
}
