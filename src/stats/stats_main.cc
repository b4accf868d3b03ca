// tavrell-stats: the report of door use from tavrell's door list and history.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "base/run_failure.h"
#include "config/node_config.h"
#include "history/history.h"
#include "stats/tally/stats_source.h"
#include "stats/tally/usage_report.h"
#include "stats/write/chart.h"
#include "stats/write/report_writers.h"
#include "system/system_platform.h"

namespace {

using namespace tavrell;
using namespace tavrell::stats;

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// The chart options are offered only where the build draws charts.
std::string usageText() {
  return std::string(
             "usage: tavrell-stats [--csv | --json] [--no-color] [--no-callers]\n"
             "                     [--door N] [--caller NAME] [--node N] [--since DATE] "
             "[--until DATE]\n") +
         (chartsDrawn() ? "                     [--png FILE] [--svg FILE] [--html FILE] "
                          "[FOLDER | trcfg.NNN]\n"
                        : "                     [--html FILE] [FOLDER | trcfg.NNN]\n") +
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
             "  FOLDER          the data folder (tavrell.dat, history.csv); the default is\n"
             "                  the current folder, or trcfg.001 when it holds no door list\n"
             "  trcfg.NNN       a node's configuration, for its data folder and HISTORY\n"
             "  --csv, --json   the same tables as CSV or JSON on standard output\n") +
         (chartsDrawn() ? "  --png FILE, --svg FILE\n"
                          "                  a chart of uses per door per month, 800 x 500\n"
                          "  --html FILE     one standalone page with the tables and the chart\n"
                        : "  --html FILE     one standalone page with the tables\n") +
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
  ended.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ended += '\r';
    ended += text[i];
  }
  return ended;
#else
  return text;
#endif
}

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

struct UsageError {
  std::string text;
};

int wholeNumber(const std::string& option, const std::string& value) {
  std::size_t used = 0;
  int number = 0;
  try {
    number = std::stoi(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != value.size() || number < 0) {
    throw UsageError{option + " wants a whole number, not \"" + value + "\""};
  }
  return number;
}

long dayOption(const std::string& option, const std::string& value) {
  const std::optional<long> day = parseDay(value);
  if (!day) throw UsageError{option + " wants a date as YYYY-MM-DD, not \"" + value + "\""};
  return *day;
}

// Paths of output files hold for the folder the program was started in.
std::string absolute(const std::string& path) {
  return path.empty() ? path : std::filesystem::absolute(path).string();
}

Options parseOptions(int argc, char* argv[]) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError{arg + " wants a value"};
      return argv[++i];
    };
    if (arg == "--csv") {
      options.csv = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--no-color" || arg == "--no-colour") {
      options.colour = false;
    } else if (arg == "--no-callers") {
      options.callersLeftOut = true;
    } else if (arg == "--door") {
      options.filters.door = wholeNumber(arg, value());
    } else if (arg == "--caller") {
      options.filters.caller = value();
    } else if (arg == "--node") {
      options.filters.node = std::to_string(wholeNumber(arg, value()));
    } else if (arg == "--since") {
      options.filters.since = dayOption(arg, value());
    } else if (arg == "--until") {
      options.filters.until = dayOption(arg, value());
    } else if (arg == "--png") {
      options.png = absolute(value());
    } else if (arg == "--svg") {
      options.svg = absolute(value());
    } else if (arg == "--html") {
      options.html = absolute(value());
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      throw UsageError{"unknown option " + arg};
    } else if (options.place) {
      throw UsageError{"one FOLDER or trcfg.NNN at most"};
    } else {
      options.place = arg;
    }
  }
  if (options.csv && options.json) throw UsageError{"--csv and --json exclude each other"};
  if ((!options.png.empty() || !options.svg.empty()) && !chartsDrawn()) {
    throw UsageError{"this build draws no charts (it has no cairo); --html, --csv and --json work"};
  }
  return options;
}

// The node number of a file named trcfg.NNN, if it is one.
std::optional<int> nodeOfConfigName(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.size() < 7) return std::nullopt;
  std::string head = name.substr(0, 6);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string digits = name.substr(6);
  if (head != "trcfg." || digits.empty() || digits.size() > 3 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoi(digits);
}

// The node configuration's own paths are relative to the folder it stands
// in, where the host runs tavrell, so the report reads it from there.
StatsSource openSource(Platform& platform, const std::optional<std::string>& place) {
  std::filesystem::path path = place.value_or(".");
  if (!place && !std::filesystem::exists("tavrell.dat") && std::filesystem::exists("trcfg.001")) {
    path = "trcfg.001";
  }
  if (const std::optional<int> node = nodeOfConfigName(path);
      node && !std::filesystem::is_directory(path)) {
    if (path.has_parent_path()) std::filesystem::current_path(path.parent_path());
    return sourceFromNodeConfig(platform, platform, static_cast<float>(*node));
  }
  if (!std::filesystem::is_directory(path)) {
    throw RunFailure(path.string() + " is neither a folder nor a node configuration trcfg.NNN");
  }
  return sourceFromDataFolder(platform, platform, path.string());
}

// The console of the core's platform is a run's; the report has its own.
class QuietPlatform : public SystemPlatform {
 public:
  void console(std::string_view) override {}
  void consoleLine(std::string_view) override {}
  void flushConsole() override {}
  void warning(std::string_view) override {}
};

bool historyExists(const std::string& dosPath) {
  std::error_code error;
#ifdef _WIN32
  return std::filesystem::exists(dosPath, error);
#else
  return std::filesystem::exists(mapDosPath(dosPath), error);
#endif
}

// A read of more than a second says how far it is, on a terminal.
class Progress {
 public:
  Progress() : shown_(isatty(fileno(stderr)) != 0), start_(std::chrono::steady_clock::now()) {}
  void update(std::uint64_t done, std::uint64_t total, const std::string& name) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200)) {
      return;
    }
    last_ = now;
    const unsigned percent = total == 0 ? 100 : static_cast<unsigned>(done * 100 / total);
    std::fprintf(stderr, "\rtavrell-stats: reading %s: %u%%", name.c_str(), percent);
    std::fflush(stderr);
    drawn_ = true;
  }
  ~Progress() {
    if (drawn_) std::fputs("\r\x1b[K", stderr);
  }

 private:
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};

std::string damagedWarning(const HistoryReader& reader, const std::string& name) {
  std::string text = name + ": " + groupedNumber(reader.damagedLines()) +
                     (reader.damagedLines() == 1 ? " damaged line" : " damaged lines") +
                     " skipped (line";
  if (reader.firstDamaged().size() > 1) text += "s";
  for (std::size_t i = 0; i < reader.firstDamaged().size(); ++i) {
    text += (i == 0 ? " " : ", ") + std::to_string(reader.firstDamaged()[i]);
  }
  if (reader.damagedLines() > reader.firstDamaged().size()) text += ", ...";
  return text + ")";
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw RunFailure("cannot write " + path + ": " + std::strerror(errno));
}

// The report on standard output in the form asked for, then the chart and page files asked for.
void writeOutputs(const Options& options, const Report& report, const ReportNotes& notes) {
  if (options.json) {
    std::cout << forStandardOutput(jsonReport(report, notes));
  } else if (options.csv) {
    std::cout << forStandardOutput(csvReport(report));
  } else {
    const bool colour = options.colour && isatty(fileno(stdout)) != 0;
    std::cout << forStandardOutput(textReport(report, notes, colour));
  }
  std::cout.flush();
  if (!options.png.empty()) writeFile(options.png, chartPng(report));
  if (!options.svg.empty()) writeFile(options.svg, chartSvg(report));
  if (!options.html.empty()) {
    writeFile(options.html,
              htmlReport(report, notes, report.fromHistory ? chartSvg(report) : std::string()));
  }
}

int report(const Options& options) {
  QuietPlatform platform;
  StatsSource source = openSource(platform, options.place);
  const ConfiguredPath& history = source.config.historyPath;
  Report report;
  ReportNotes notes;
  const long today = options.filters.until.value_or([&] {
    const LocalTime now = platform.now();
    return dayNumber(now.year, now.month, now.day);
  }());
  if (!history.dosPath.empty() && historyExists(history.dosPath)) {
    std::unique_ptr<RecordFile> file =
        platform.openRecordFile(history.dosPath, {}, false, history.origin());
    HistoryReader reader(*file);
    Tally tally(source.doorList, options.filters, today, options.callersLeftOut);
    Progress progress;
    HistoryRecord use;
    std::uint64_t read = 0;
    while (reader.next(use)) {
      tally.add(use);
      if (++read % 65536 == 0)
        progress.update(reader.bytesRead(), reader.fileSize(), history.dosPath);
    }
    report = tally.finish();
    notes.source =
        history.dosPath + ": " + groupedNumber(report.uses) + (report.uses == 1 ? " use" : " uses");
    if (report.firstDay) {
      notes.source += ", " + dateOfDay(*report.firstDay) + " to " + dateOfDay(*report.lastDay);
    }
    notes.source += "; the last 30 days end " + dateOfDay(today);
    if (reader.damagedLines() > 0) {
      notes.damaged = damagedWarning(reader, history.dosPath);
    }
  } else {
    report = doorListReport(source.doorList, options.filters, options.callersLeftOut);
    notes.source = source.config.dataDir.dosPath + "\\tavrell.dat: the door list alone";
    notes.noHistory =
        source.historyOffIn.empty()
            ? "No history yet (" + history.dosPath +
                  "): tavrell appends each use to it from its next door run on."
            : "No history: HISTORY=OFF in " + source.historyOffIn +
                  "; without it tavrell appends each use to history.csv in the data folder.";
  }
  if (!notes.damaged.empty()) std::fprintf(stderr, "tavrell-stats: %s\n", notes.damaged.c_str());
  writeOutputs(options, report, notes);
  releaseChartLibraries();
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
#ifdef _WIN32
  // CSV and JSON go out with the line ends they have.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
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
      std::cout << forStandardOutput("tavrell-stats " TAVRELL_VERSION "\n");
      return 0;
    }
  }
  try {
    return report(parseOptions(argc, argv));
  } catch (const UsageError& error) {
    std::cerr << "tavrell-stats: " << error.text << "\n" << usageText();
    return EXIT_USAGE;
  } catch (const std::exception& failure) {
    std::cerr << "tavrell-stats: " << failure.what() << "\n";
    return EXIT_FAILED;
  }
}
