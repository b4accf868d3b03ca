#include "program/check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "base/cp437.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "base/text_file.h"
#include "base/values.h"
#include "config/node_config.h"
#include "history/history_line.h"
#include "history/history_tail.h"
#include "menu/menu_templates.h"
#include "menu/menu_writer.h"
#include "platform/utf8_lines.h"
#include "program/check/door_list_shape.h"
#include "program/json_text.h"
#include "program/run_sequence.h"
#include "records/door_list.h"
#include "records/drop_file/drop_file.h"

namespace tavrell {
namespace {

// The parts of the seam the check is handed: readers and a look at the
// files, never a writer or a lock; and a console of its own, which keeps the
// run's dots to itself and its warnings for the report.
class QuietConsole : public Console {
 public:
  void console(std::string_view) override {}
  void consoleLine(std::string_view) override {}
  void flushConsole() override {}
  void warning(std::string_view text) override { warnings_.emplace_back(text); }

  std::vector<std::string> takeWarnings() { return std::exchange(warnings_, {}); }

 private:
  std::vector<std::string> warnings_;
};

struct Looking {
  FileReader& files;
  FileInspector& inspector;
  RecordFileOpener& records;  // opened for reading alone
  Clock& clock;
  QuietConsole quiet;
};

using Value = std::variant<std::string, long long, bool>;

struct Field {
  std::string key;
  Value value;
};

// One short line of the report; in JSON its topic, its line and its fields.
struct Fact {
  std::string topic;
  std::string text;
  std::vector<Field> fields;
};

struct NodeReport {
  int node = 0;
  std::string configFile;
  std::vector<Fact> facts;
  std::vector<std::string> problems;  // each as a failed run would say it
  std::vector<std::string> notes;     // worth a look, but no run fails or misreads for them
  std::optional<NodeConfig> config;
  std::string dataFolderOwner;  // empty where unknown

  bool ready() const { return problems.empty(); }
  void fact(std::string topic, std::string text, std::vector<Field> fields = {}) {
    facts.push_back({std::move(topic), std::move(text), std::move(fields)});
  }
};

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Names and menu rows are CP437, as callers see them: shown as those
// characters, in UTF-8, never as the raw bytes a terminal shows as "?".
std::string shownAsInMenus(std::string_view cp437) { return cp437ToUtf8(cp437); }

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// --- the nodes -------------------------------------------------------------

struct NodeFiles {
  std::vector<int> nodes;
  std::vector<std::string> unread;  // look like a node's file, but no node reads them
};

// Every trcfg.NNN of the current folder that a node's run reads: the name
// that "#nn" gives, letter case aside.
NodeFiles nodeConfigurations(FileInspector& inspector) {
  std::set<int> nodes;
  NodeFiles found;
  std::vector<std::string> names = inspector.currentFolderNames();
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string upper = upperCase(name);
    if (!upper.starts_with("TRCFG.")) continue;
    const std::string digits = upper.substr(6);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    // "#nn" reads at most three digits.
    const int node = digits.size() <= 3 ? std::stoi(digits) : -1;
    if (node >= 0 && upperCase(nodeConfigFileName(static_cast<float>(node))) == upper) {
      nodes.insert(node);
    } else {
      found.unread.push_back(name);
    }
  }
  found.nodes.assign(nodes.begin(), nodes.end());
  return found;
}

// --- the outputs -----------------------------------------------------------

struct Output {
  std::string what;  // "RIP menu"
  ConfiguredPath path;
  bool appended = false;  // the history and the log grow at their end; the rest is replaced
};

bool inDataFolder(const NodeConfig& config, const ConfiguredPath& path) {
  const std::size_t slash = path.dosPath.find_last_of("\\/");
  return slash != std::string::npos &&
         sameDosPath(std::string_view(path.dosPath).substr(0, slash), config.dataDir.dosPath);
}

// Every file a run of the node writes: those it replaces, in the order it
// replaces them, and the history it appends to, when it keeps one.
std::vector<Output> outputsOf(const NodeConfig& config) {
  std::vector<Output> outputs = {{"RIP menu", config.ripMenuPath},
                                 {"text menu", config.textMenuPath}};
  for (const MenuCopy& copy : config.menuCopies) {
    outputs.push_back({std::string(menuCopyKind(copy)) + " copy", copy.path});
  }
  outputs.push_back({"door list", doorListPath(config)});
  if (!config.historyPath.dosPath.empty()) outputs.push_back({"history", config.historyPath, true});
  if (!config.logPath.dosPath.empty()) outputs.push_back({"log", config.logPath, true});
  return outputs;
}

std::string ownersText(const OutputSurvey& survey) {
  if (survey.mode.empty()) return {};
  std::string text = "; mode " + survey.mode;
  if (!survey.absent) {
    text += ", owner " + survey.owner + ", group " + survey.group;
    if (survey.ownerAfter == survey.owner && survey.groupAfter == survey.group) {
      return text + ", kept";
    }
    return text + "; after the run owner " + survey.ownerAfter + ", group " + survey.groupAfter;
  }
  return text + ", owner " + survey.ownerAfter + ", group " + survey.groupAfter;
}

// What to change where the folder a file goes in is missing or is a file.
std::string folderHint(const OutputSurvey& survey, const ConfiguredPath& path) {
  const std::string folder = survey.folderState == FolderState::NOT_A_FOLDER
                                 ? "a file stands in the way of its folder"
                                 : "its folder does not exist";
  std::string hint = " (" + folder + ": create the folder";
  if (!path.place.empty()) hint += ", or correct the path " + path.place;
  return hint + ")";
}

// As the run refuses to append to a file with the read-only attribute.
std::string readOnlyAppendFailure(const Output& output) {
  return "it has the read-only attribute (attrib -R " + output.path.dosPath +
         " lets runs append to it)";
}

// The history is opened and appended to, never replaced: a file that stands
// there must be writable itself, and only a missing one is made in its
// folder. Its size is read with the run's own reader.
void checkAppended(Looking& look, NodeReport& report, const Output& output,
                   const OutputSurvey& survey, std::vector<Field> fields) {
  const bool isLog = output.what == "log";
  const std::string described = withOrigin(survey.shownName, output.path.origin());
  const std::string appending =
      "cannot open " + withOrigin(survey.shownName + " for appending", output.path.origin()) + ": ";
  std::string problem;
  std::string text;
  if (survey.absent) {
    // The reason the folder gives, as the run would meet it making the file.
    const std::string& failure = survey.replaceFailure();
    if (!failure.empty()) problem = appending + failure.substr(failure.rfind(": ") + 2);
    // The history's users share it as they share the door list; the log's
    // lines are the sysop's.
    text =
        described + (isLog ? ": a new file" : ": a new file, with the door list's mode and group");
  } else if (survey.readOnly) {
    fields.push_back({"appendable", false});
    report.fact(output.what, described + ": cannot be appended to", std::move(fields));
    report.problems.push_back(appending + readOnlyAppendFailure(output));
    return;
  } else if (!survey.failure.empty()) {
    problem = survey.failure;
  } else {
    try {
      const auto file =
          look.records.openRecordFile(output.path.dosPath, {}, false, output.path.origin());
      const std::uint64_t size = file->size();
      fields.push_back({"bytes", static_cast<long long>(size)});
      text = described + ": appended to, " + std::to_string(size) + " bytes";
      if (!survey.mode.empty()) {
        text += "; mode " + survey.mode + ", owner " + survey.owner + ", group " + survey.group;
      }
    } catch (const RunFailure& failure) {
      problem = failure.what();
    }
    if (problem.empty() && !survey.writable) problem = appending + "Permission denied";
  }
  fields.push_back({"appendable", problem.empty()});
  if (!problem.empty()) {
    report.fact(output.what, described + ": cannot be appended to", std::move(fields));
    if (survey.folderState != FolderState::PRESENT) {
      report.problems.push_back(problem + folderHint(survey, output.path));
      return;
    }
    report.problems.push_back(problem +
                              " (the run's user must be allowed to write it, or to make "
                              "it in its folder; or correct the path " +
                              output.path.place + (isLog ? ")" : ", or HISTORY=OFF)"));
    return;
  }
  report.fact(output.what, text, std::move(fields));
}

// What to change so that a run may replace the output; a read-only file's
// failure names its own remedy.
std::string replaceRemedy(const OutputSurvey& survey, const Output& output) {
  if (survey.readOnly) return {};
  if (survey.folderState != FolderState::PRESENT) return folderHint(survey, output.path);
  if (output.path.place.empty()) return {};
  return " (its folder must exist and the run's user must be allowed to write in it; "
         "or correct the path " +
         output.path.place + ")";
}

void checkOutput(Looking& look, NodeReport& report, const Output& output) {
  const OutputSurvey survey =
      look.inspector.surveyOutput(output.path.dosPath, output.path.origin());
  const std::string described = withOrigin(survey.shownName, output.path.origin());
  std::vector<Field> fields = {{"path", output.path.dosPath},
                               {"shown", survey.shownName},
                               {"origin", output.path.origin()},
                               {"replaceable", survey.replaceFailure().empty()},
                               {"exists", !survey.absent}};
  if (!survey.linkTarget.empty()) fields.push_back({"link_to", survey.linkTarget});
  if (!survey.mode.empty()) fields.push_back({"mode", survey.mode});
  if (!survey.owner.empty()) {
    fields.push_back({"owner", survey.owner});
    fields.push_back({"group", survey.group});
  }
  if (!survey.ownerAfter.empty()) {
    fields.push_back({"owner_after", survey.ownerAfter});
    fields.push_back({"group_after", survey.groupAfter});
  }
  if (output.appended) {
    checkAppended(look, report, output, survey, std::move(fields));
    return;
  }
  if (!survey.replaceFailure().empty()) {
    report.fact(output.what, described + ": cannot be replaced", std::move(fields));
    report.problems.push_back(survey.replaceFailure() + replaceRemedy(survey, output));
    return;
  }
  std::string text = described + (survey.absent ? ": a new file" : ": replaced");
  if (!survey.linkTarget.empty()) {
    text += ", a link to " + survey.linkTarget + ", whose file is replaced";
  }
  report.fact(output.what, text + ownersText(survey), std::move(fields));
}

// The lock file beside the door list: opened for writing, never through a
// link, and made when missing in the door list's folder, whose permission
// the door list's own check covers.
void checkLock(Looking& look, NodeReport& report, const NodeConfig& config) {
  const std::string path = doorListLockPath(config);
  const OutputSurvey survey = look.inspector.surveyOutput(path, {});
  const std::string opening =
      "cannot open the lock file " + survey.shownName + " in " + config.dataDir.described() + ": ";
  std::string problem;
  if (survey.absent && survey.linkTarget.empty()) {
    report.fact("lock", survey.shownName + ": none yet; the first run makes it",
                {{"path", path}, {"exists", false}});
    return;
  }
  if (!survey.linkTarget.empty()) {
    problem = opening + "it is a symbolic link (remove it; a run makes the lock file itself)";
  } else if (!survey.failure.empty()) {
    problem = opening + "not a regular file (remove it; a run makes the lock file itself)";
  } else if (!survey.writable) {
    problem = opening + "Permission denied (the run's user must be allowed to write it)";
  }
  report.fact("lock", survey.shownName + (problem.empty() ? ": present" : ": cannot be opened"),
              {{"path", path}, {"exists", true}, {"opens", problem.empty()}});
  if (!problem.empty()) report.problems.push_back(std::move(problem));
}

// --- the drop file ---------------------------------------------------------

std::string changeText(std::string_view flag, const std::vector<DropFileChange>& changes,
                       std::size_t line, const DropFile& drop) {
  if (!changes.empty()) {
    return std::string(flag) + " would change line " + std::to_string(changes[0].line) + " from " +
           quoted(changes[0].from) + " to " + quoted(changes[0].to);
  }
  if (line == 0) return std::string(flag) + " would change nothing (no line of this kind for it)";
  return std::string(flag) + " would change nothing (line " + std::to_string(line) + " is " +
         quoted(drop.line(line)) + ")";
}

// A drop file too short to hold the caller's name: the host is set to write
// another kind, or writes it before it knows the caller.
void reportShortDropFile(NodeReport& report, const DropFile& drop, const std::string& caller,
                         const std::string& described) {
  report.problems.push_back(described + ": no caller's name: " + whyNoCallerName(drop, caller) +
                            " (set the host to write a whole " +
                            std::string(dropFileKindName(drop.kind)) +
                            " for the door, or name the drop file it writes)");
}

// The caller a door run would record from this drop file, and where it is read.
void reportCaller(NodeReport& report, const DropFile& drop, const DropFileLines& lines,
                  const std::string& described) {
  const std::string caller = shownAsInMenus(neutralisedCallerName(drop.callerName));
  std::string from = "line " + std::to_string(lines.name);
  if (drop.kind == DropFileKind::DOOR32_SYS) {
    from += ", or " + std::to_string(lines.otherName) + " when it is empty";
  } else if (lines.otherName != 0) {
    from = "lines " + std::to_string(lines.name) + " and " + std::to_string(lines.otherName);
  }
  report.fact("caller", "caller a door run would record: " + quoted(caller) + " (" + from + ")",
              {{"caller", caller}, {"as_written", shownAsInMenus(drop.callerName)}});
  if (endsBeforeCallerName(drop)) {
    reportShortDropFile(report, drop, caller, described);
  } else if (caller.empty()) {
    report.notes.push_back(described + ": the caller's name (" + from +
                           ") is empty, so a use would be recorded without one");
  }
}

void reportSpeedAndGraphics(NodeReport& report, const DropFile& drop, const DropFileLines& lines) {
  std::string seen =
      "speed " + quoted(drop.line(lines.speed)) + " (line " + std::to_string(lines.speed) + ")";
  std::vector<Field> seenFields = {{"speed", std::string(drop.line(lines.speed))}};
  if (lines.graphics != 0) {
    seen += ", graphics mode " + quoted(drop.line(lines.graphics)) + " (line " +
            std::to_string(lines.graphics) + ")";
    seenFields.push_back({"graphics", std::string(drop.line(lines.graphics))});
  }
  report.fact("speed and graphics", seen, std::move(seenFields));
}

// What /NR and /BD would change in this drop file.
void reportSwitchChanges(NodeReport& report, const DropFile& drop, const DropFileLines& lines) {
  RunOptions notRip;
  notRip.notRip = true;
  RunOptions limitSpeed;
  limitSpeed.limitSpeed = true;
  const std::vector<DropFileChange> nr = dropFileChanges(drop, notRip);
  const std::vector<DropFileChange> bd = dropFileChanges(drop, limitSpeed);
  report.fact("/NR", changeText("/NR", nr, lines.graphics, drop),
              {{"changes", !nr.empty()}, {"to", nr.empty() ? std::string() : nr[0].to}});
  report.fact("/BD", changeText("/BD", bd, lines.speed, drop),
              {{"changes", !bd.empty()}, {"to", bd.empty() ? std::string() : bd[0].to}});
}

std::optional<DropFile> checkDropFile(Looking& look, NodeReport& report, const NodeConfig& config,
                                      bool forADoor) {
  const ConfiguredPath& path = config.dropFilePath;
  const OutputSurvey survey = look.inspector.surveyOutput(path.dosPath, path.origin());
  const std::string described = withOrigin(survey.shownName, path.origin());
  if (survey.absent && survey.folderState != FolderState::PRESENT) {
    // The host cannot write it there either, so no door run would find it.
    report.fact("drop file", described + ": its folder cannot hold it",
                {{"path", path.dosPath},
                 {"shown", survey.shownName},
                 {"origin", path.origin()},
                 {"present", false}});
    report.problems.push_back(
        folderDiagnostic("the folder of " + path.described(), survey.folderState) +
        ": the host cannot write the drop file there either; create the folder, or correct the "
        "path " +
        path.place + " to where the host writes the drop file");
    return std::nullopt;
  }
  if (survey.absent && !forADoor) {
    std::string text = described + ": none now, as while no caller is on node " +
                       std::to_string(report.node) + "; the host writes it before a door";
    report.fact("drop file", text,
                {{"path", path.dosPath},
                 {"shown", survey.shownName},
                 {"origin", path.origin()},
                 {"present", false}});
    return std::nullopt;
  }
  DropFile drop;
  try {
    drop = readDropFile(look.files, config);
  } catch (const RunFailure& failure) {
    report.fact("drop file", described + ": cannot be read",
                {{"path", path.dosPath}, {"shown", survey.shownName}, {"origin", path.origin()}});
    report.problems.push_back(failure.what());
    return std::nullopt;
  }
  const DropFileKind byName = dropFileKindOfName(path.dosPath);
  const DropFileLines lines = dropFileLinesOf(drop.kind);
  report.fact("drop file", described + ": " + counted(drop.lines.size(), "line", "lines"),
              {{"path", path.dosPath},
               {"shown", survey.shownName},
               {"origin", path.origin()},
               {"present", true},
               {"lines", static_cast<long long>(drop.lines.size())}});
  report.fact("drop file kind",
              "drop file kind: " + std::string(dropFileKindName(byName)) + " by its name, " +
                  std::string(dropFileKindName(drop.kind)) + " by its content",
              {{"by_name", std::string(dropFileKindName(byName))},
               {"by_content", std::string(dropFileKindName(drop.kind))}});
  reportCaller(report, drop, lines, described);
  reportSpeedAndGraphics(report, drop, lines);
  reportSwitchChanges(report, drop, lines);
  return drop;
}

// --- the door list ---------------------------------------------------------

// The first value that the next run would read otherwise than this one: the
// door list as the run writes it, read back with the run's reader.
std::string misreadAfterWrite(const DoorTable& table, const std::string& shownName) {
  std::string bytes;
  for (const DoorEntry& entry : table.entries) appendDoorEntry(bytes, entry);
  TextReader reader(std::move(bytes), shownName);
  DoorTable back;
  try {
    back = readDoorTable(reader);
  } catch (const RunFailure& failure) {
    return std::string("as the run writes it, it would not read: ") + failure.what();
  }
  for (std::size_t i = 0; i < table.entries.size() && i < back.entries.size(); ++i) {
    const DoorEntry& a = table.entries[i];
    const DoorEntry& b = back.entries[i];
    const std::pair<const char*, std::pair<std::string, std::string>> values[] = {
        {"name", {std::string(a.name), std::string(b.name)}},
        {"last user", {std::string(a.lastUser), std::string(b.lastUser)}},
        {"use count", {integerText(a.useCount), integerText(b.useCount)}},
        {"RIP flag", {std::string(a.ripFlag), std::string(b.ripFlag)}},
        {"date", {std::string(a.lastDate), std::string(b.lastDate)}},
        {"time", {std::string(a.lastTime), std::string(b.lastTime)}},
    };
    for (const auto& [what, pair] : values) {
      if (pair.first == pair.second) continue;
      return "entry " + std::to_string(i + 1) + ", " + what + ": " +
             quoted(shownAsInMenus(pair.first)) + " would read back as " +
             quoted(shownAsInMenus(pair.second)) +
             " once a run has written the door list (blanks at either end of a value are "
             "dropped when it is read); write it without them";
    }
  }
  if (back.entries.size() != table.entries.size()) {
    return "as the run writes it, it would read back as " +
           counted(back.entries.size(), "door", "doors") + ", not " +
           std::to_string(table.entries.size());
  }
  return {};
}

// Names typed in UTF-8 (an editor that saves UTF-8, as Notepad does) show
// as two or three wrong characters a letter in the menus and the history.
void reportUtf8Names(NodeReport& report, std::string_view bytes, const std::string& shown) {
  const std::vector<Utf8Line> lines = utf8Lines(bytes);
  if (lines.empty()) return;
  std::string numbers;
  std::string texts;
  for (const Utf8Line& line : lines) {
    numbers += (numbers.empty() ? "" : ", ") + std::to_string(line.line);
    texts += (texts.empty() ? "" : ", ") + quoted(line.text);
  }
  const bool one = lines.size() == 1;
  report.problems.push_back(
      shown + ": " + (one ? "line " : "lines ") + numbers + " (" + texts + ")" +
      (one ? " was" : " were") +
      " saved as UTF-8; the run reads the door list in the DOS code page (CP437), so the "
      "menus and the history would show each letter beyond ASCII as two or three others: save "
      "the door list in the DOS code page, or write the names in plain ASCII");
}

std::optional<DoorTable> checkDoorList(Looking& look, NodeReport& report,
                                       const NodeConfig& config) {
  const ConfiguredPath path = doorListPath(config);
  const std::string shown = look.inspector.surveyOutput(path.dosPath, path.origin()).shownName;
  DoorTable table;
  DoorListSources sources;
  try {
    table = readDoorList(look.files, config, &sources);
  } catch (const RunFailure& failure) {
    report.fact("door list", withOrigin(shown, path.origin()) + ": cannot be read",
                {{"path", path.dosPath}, {"shown", shown}, {"reads", false}});
    report.problems.push_back(failure.what());
    // What moved its values shows in the entries it read before.
    const std::vector<std::string> shape = doorListShapeFindings(sources, shown);
    report.problems.insert(report.problems.end(), shape.begin(), shape.end());
    return std::nullopt;
  }
  std::vector<std::string> offLine;
  std::map<std::string, std::vector<int>> byName;
  for (int door = 1; door <= table.doorCount(); ++door) {
    const DoorEntry& entry = table.entries[static_cast<std::size_t>(door - 1)];
    if (isOffLine(entry)) offLine.push_back(std::to_string(door));
    byName[std::string(entry.name)].push_back(door);
  }
  const std::string misread = misreadAfterWrite(table, shown);
  std::string text = shown + ": " + counted(table.entries.size(), "door", "doors") + ", " +
                     std::to_string(offLine.size()) + " off line";
  std::string offLineList;
  for (const std::string& door : offLine) offLineList += (offLineList.empty() ? "" : ", ") + door;
  if (!offLine.empty()) text += " (" + offLineList + ")";
  text += misread.empty() ? ", reads back whole" : ", does not read back whole";
  const std::vector<std::string> shape = doorListShapeFindings(sources, shown);
  if (!shape.empty())
    text += ", " + counted(shape.size(), "finding", "findings") + " in its entries";
  report.fact("door list", text,
              {{"path", path.dosPath},
               {"shown", shown},
               {"reads", true},
               {"doors", static_cast<long long>(table.entries.size())},
               {"off_line", offLineList},
               {"reads_back", misread.empty()},
               {"findings", static_cast<long long>(shape.size())}});
  if (!misread.empty()) report.problems.push_back(shown + ": " + misread);
  report.problems.insert(report.problems.end(), shape.begin(), shape.end());
  reportUtf8Names(report, table.readBytes(), shown);
  for (const auto& [name, doors] : byName) {
    if (doors.size() < 2) continue;
    std::string list;
    for (const int door : doors) list += (list.empty() ? "" : ", ") + std::to_string(door);
    report.notes.push_back(shown + ": doors " + list + " have the same name " +
                           quoted(shownAsInMenus(name)) +
                           "; callers cannot tell them apart in the menus");
  }
  return table;
}

// --- one door, as "*xx" asks --------------------------------------------------

void checkDoor(Looking& look, NodeReport& report, const NodeConfig& config,
               const RunOptions& options, const DropFile& drop) {
  // This run's own conversion, which replaces the drop file as any output.
  const std::vector<DropFileChange> changes = dropFileChanges(drop, options);
  if (changes.empty()) {
    report.fact("drop file rewrite", "this run leaves the drop file as it is",
                {{"rewrites", false}});
  } else {
    std::string text = "this run rewrites the drop file:";
    for (const DropFileChange& change : changes) {
      text += " line " + std::to_string(change.line) + " " + quoted(change.from) + " to " +
              quoted(change.to) + (&change == &changes.back() ? "" : ",");
    }
    report.fact("drop file rewrite", text, {{"rewrites", true}});
    checkOutput(look, report, {"drop file", config.dropFilePath});
  }
  const DoorTable table = loadAndRecord(look.files, look.clock, look.quiet, config, options, drop);
  const float door = options.doorNumber;
  const bool listed =
      door >= 1 && door <= static_cast<float>(table.doorCount()) && door == std::floor(door);
  for (const std::string& warning : look.quiet.takeWarnings()) {
    const bool offLine = listed && isOffLine(table.entries[static_cast<std::size_t>(door) - 1]);
    (offLine ? report.notes : report.problems).push_back(warning);
  }
  if (!listed) return;
  const int number = static_cast<int>(door);
  const DoorEntry& entry = table.entries[static_cast<std::size_t>(number - 1)];
  std::string lines;
  appendDoorEntry(lines, entry);
  std::string shownLines;
  for (std::size_t start = 0; start < lines.size();) {
    const std::size_t end = lines.find("\r\n", start);
    shownLines += (shownLines.empty() ? "" : " | ") + lines.substr(start, end - start);
    start = end + 2;
  }
  const int row = (number - 1) % PAGE_ROWS + 1;
  report.fact("door list lines",
              "door " + std::to_string(number) +
                  " in the door list after the run: " + shownAsInMenus(shownLines),
              {{"door", static_cast<long long>(number)}, {"lines", shownAsInMenus(lines)}});
  const std::string rip = shownAsInMenus(ripRowLine(row, number, entry));
  const std::string text = shownAsInMenus(textRowLine(row, number, entry));
  report.fact("RIP menu row", "RIP menu row " + std::to_string(row) + ": " + rip,
              {{"row", static_cast<long long>(row)}, {"line", rip}});
  report.fact("text menu row", "text menu row " + std::to_string(row) + ": " + text,
              {{"row", static_cast<long long>(row)}, {"line", text}});
}

// How the history ends and how its lines end, and what the next door run
// does about it; the door list, when it reads, judges a last line left
// without its line end.
void checkHistoryTail(Looking& look, NodeReport& report, const NodeConfig& config,
                      const DoorTable* table) {
  std::unique_ptr<RecordFile> file;
  try {
    file = look.records.openRecordFile(config.historyPath.dosPath, {}, false,
                                       config.historyPath.origin());
  } catch (const RunFailure&) {
    return;  // missing, or told as the history's output
  }
  // Named as the history's output is, whatever the file calls itself.
  const std::string name = withOrigin(
      look.inspector.surveyOutput(config.historyPath.dosPath, config.historyPath.origin())
          .shownName,
      config.historyPath.origin());
  const std::string tail = tailNote(findHistoryTail(*file, table));
  if (!tail.empty()) report.notes.push_back(name + ": " + tail);
  static constexpr std::string_view WHAT_RUNS_DO =
      ": tavrell-stats reads them as lines, and door runs append theirs with CR LF";
  switch (sampleLineEnds(*file)) {
    case LineEnds::LF_ALONE:
      report.notes.push_back(name + ": its lines end in LF alone, not CR LF" +
                             std::string(WHAT_RUNS_DO));
      break;
    case LineEnds::CR_ALONE:
      report.notes.push_back(name + ": its lines end in CR alone, not CR LF" +
                             std::string(WHAT_RUNS_DO));
      break;
    case LineEnds::MIXED:
      report.notes.push_back(name + ": its lines end in more than one way (CR LF, LF or CR alone)" +
                             std::string(WHAT_RUNS_DO));
      break;
    case LineEnds::CR_LF:
    case LineEnds::NONE:
      break;
  }
}

// --- a node ----------------------------------------------------------------

NodeReport checkNode(Looking& look, int node, const RunOptions& options, bool forADoor) {
  NodeReport report;
  report.node = node;
  report.configFile = nodeConfigFileName(static_cast<float>(node));
  NodeConfig config;
  try {
    config = loadNodeConfig(look.files, look.quiet, static_cast<float>(node));
  } catch (const RunFailure& failure) {
    report.fact("configuration", report.configFile + ": cannot be read",
                {{"file", report.configFile}, {"reads", false}});
    report.problems.push_back(failure.what());
    return report;
  }
  report.config = config;
  std::string text = report.configFile + ": data folder " + config.dataDir.dosPath +
                     ", drop file " + config.dropFilePath.dosPath + ", RIP menu " +
                     config.ripMenuPath.dosPath + ", text menu " + config.textMenuPath.dosPath;
  text += config.clearScreen ? ", clear screen" : ", no clear screen";
  if (!config.menuCopies.empty()) {
    text += ", " + counted(config.menuCopies.size(), "copy", "copies");
  }
  report.fact("configuration", text,
              {{"file", report.configFile},
               {"reads", true},
               {"data_folder", config.dataDir.dosPath},
               {"drop_file", config.dropFilePath.dosPath},
               {"rip_menu", config.ripMenuPath.dosPath},
               {"text_menu", config.textMenuPath.dosPath},
               {"clear_screen", config.clearScreen}});
  // Taken silently by a run, and perhaps not as the sysop meant it.
  if (const std::string doubt = clearScreenDoubt(config, report.configFile); !doubt.empty()) {
    report.problems.push_back(doubt);
  }

  const std::optional<DropFile> drop = checkDropFile(look, report, config, forADoor);
  // A data folder that is missing or a file fails a run at once, in its own
  // words; the files it would hold need no word of their own.
  const OutputSurvey lockSurvey = look.inspector.surveyOutput(doorListLockPath(config), {});
  const FolderState dataFolder = lockSurvey.folderState;
  report.dataFolderOwner = lockSurvey.folderOwner;
  std::optional<DoorTable> table;
  if (dataFolder != FolderState::PRESENT) {
    report.fact("data folder",
                config.dataDir.described() +
                    (dataFolder == FolderState::MISSING ? ": missing" : ": not a folder"),
                {{"path", config.dataDir.dosPath}, {"folder", false}});
    report.problems.push_back(folderDiagnostic(config.dataDir.described(), dataFolder) +
                              " (create it, or correct the path " + config.dataDir.place + ")");
  } else {
    table = checkDoorList(look, report, config);
  }
  for (const Output& output : outputsOf(config)) {
    if (dataFolder == FolderState::PRESENT || !inDataFolder(config, output.path)) {
      checkOutput(look, report, output);
    }
  }
  if (dataFolder == FolderState::PRESENT) checkLock(look, report, config);
  if (config.historyPath.dosPath.empty()) {
    report.fact("history", "history: off (HISTORY=OFF)", {{"kept", false}});
  } else {
    checkHistoryTail(look, report, config, table ? &*table : nullptr);
  }
  if (forADoor && drop && table) checkDoor(look, report, config, options, *drop);
  return report;
}

// Two nodes that read one drop file record each other's callers, and a node
// whose menu is another node's drop file overwrites it.
void checkAcrossNodes(std::vector<NodeReport>& reports) {
  for (std::size_t i = 0; i < reports.size(); ++i) {
    if (!reports[i].config) continue;
    const ConfiguredPath& drop = reports[i].config->dropFilePath;
    for (std::size_t j = 0; j < reports.size(); ++j) {
      if (i == j || !reports[j].config) continue;
      const NodeConfig& other = *reports[j].config;
      const std::string node = "node " + std::to_string(reports[j].node);
      if (j < i && sameDosPath(drop.dosPath, other.dropFilePath.dosPath)) {
        reports[i].problems.push_back(
            drop.described() + " names the same file as the drop file of " + node + " " +
            other.dropFilePath.place +
            ": a caller on one node would be recorded for the other; "
            "give each node the path where the host writes its own drop file");
      }
      for (const Output& output : outputsOf(other)) {
        if (!sameDosPath(drop.dosPath, output.path.dosPath)) continue;
        reports[i].problems.push_back(drop.described() + " names the same file as the " +
                                      output.what + " of " + node + " " + output.path.place +
                                      ": a run of " + node +
                                      " would replace this node's drop "
                                      "file; correct one of the two lines");
      }
    }
  }
}

// --- the report ------------------------------------------------------------

std::string groupsText(const CheckingAccount& account) {
  std::string text;
  for (const std::string& group : account.groups) text += (text.empty() ? "" : ", ") + group;
  return text;
}

// Root's answers are not the host's user's: the data folders' owners are the
// likely users to check as.
std::string asRootNote(const std::vector<NodeReport>& reports, const CheckingAccount& account) {
  std::set<std::string> owners;
  std::string folders;
  for (const NodeReport& report : reports) {
    if (report.dataFolderOwner.empty() || report.dataFolderOwner == account.user) continue;
    if (owners.insert(report.dataFolderOwner).second) {
      folders += std::string(folders.empty() ? "" : "; ") + "the data folder " +
                 report.config->dataDir.dosPath + " of node " + std::to_string(report.node) +
                 " belongs to " + report.dataFolderOwner;
    }
  }
  std::string note = "checked as " + account.user +
                     ", whom no permission stops: a host that runs tavrell as another user may "
                     "see other results; ";
  if (owners.empty()) return note + "check as the host's user: tavrell --check --user NAME";
  return note + folders + ", likely the host's user: tavrell --check --user " + *owners.begin();
}

std::string jsonValue(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return jsonString(*text);
  if (const auto* number = std::get_if<long long>(&value)) return std::to_string(*number);
  return std::get<bool>(value) ? "true" : "false";
}

std::string jsonList(const std::vector<std::string>& texts, std::string_view indent) {
  if (texts.empty()) return "[]";
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out += std::string(indent) + "  " + jsonString(texts[i]);
  }
  return out + "\n" + std::string(indent) + "]";
}

std::string jsonReport(const std::vector<NodeReport>& reports,
                       const std::vector<std::string>& problems,
                       const std::vector<std::string>& notes, bool ready,
                       const CheckingAccount& account) {
  std::string out = "{\n  \"ready\": " + std::string(ready ? "true" : "false") + ",\n";
  out += "  \"user\": " + jsonString(account.user) + ",\n";
  std::string groups;
  for (const std::string& group : account.groups) {
    groups += (groups.empty() ? "" : ", ") + jsonString(group);
  }
  out += "  \"groups\": [" + groups + "],\n";
  out += "  \"nodes\": [";
  for (std::size_t n = 0; n < reports.size(); ++n) {
    const NodeReport& report = reports[n];
    out += n == 0 ? "\n" : ",\n";
    out += "    {\n      \"node\": " + std::to_string(report.node) + ",\n";
    out += "      \"configuration\": " + jsonString(report.configFile) + ",\n";
    out += "      \"ready\": " + std::string(report.ready() ? "true" : "false") + ",\n";
    out += "      \"facts\": [";
    for (std::size_t f = 0; f < report.facts.size(); ++f) {
      const Fact& fact = report.facts[f];
      out += f == 0 ? "\n" : ",\n";
      out +=
          "        {\"topic\": " + jsonString(fact.topic) + ", \"text\": " + jsonString(fact.text);
      for (const Field& field : fact.fields) {
        out += ", " + jsonString(field.key) + ": " + jsonValue(field.value);
      }
      out += "}";
    }
    out += report.facts.empty() ? "],\n" : "\n      ],\n";
    out += "      \"problems\": " + jsonList(report.problems, "      ") + ",\n";
    out += "      \"notes\": " + jsonList(report.notes, "      ") + "\n    }";
  }
  out += reports.empty() ? "],\n" : "\n  ],\n";
  out += "  \"problems\": " + jsonList(problems, "  ") + ",\n";
  out += "  \"notes\": " + jsonList(notes, "  ") + "\n}";
  return out;
}

void textReport(Console& out, const std::vector<NodeReport>& reports,
                const std::vector<std::string>& problems, const std::vector<std::string>& notes,
                bool ready, const CheckingAccount& account) {
  std::string as = "checked as user " + account.user;
  if (!account.groups.empty()) {
    as += account.groups.size() == 1 ? ", group " : ", groups ";
    as += groupsText(account);
  }
  out.consoleLine(as);
  int notReady = 0;
  for (const NodeReport& report : reports) {
    out.consoleLine("node " + std::to_string(report.node) + " (" + report.configFile + ")");
    for (const Fact& fact : report.facts) out.consoleLine("  " + fact.text);
    for (const std::string& note : report.notes) out.consoleLine("  note: " + note);
    for (const std::string& problem : report.problems) {
      out.consoleLine("  problem: " + problem);
    }
    if (report.ready()) {
      out.consoleLine("node " + std::to_string(report.node) + ": ready");
    } else {
      ++notReady;
      out.consoleLine("node " + std::to_string(report.node) + ": not ready, " +
                      counted(report.problems.size(), "problem", "problems"));
    }
  }
  for (const std::string& note : notes) out.consoleLine("note: " + note);
  for (const std::string& problem : problems) out.consoleLine("problem: " + problem);
  const std::string nodes = counted(reports.size(), "node", "nodes");
  if (ready) {
    out.consoleLine("every node ready (" + nodes + ")");
  } else {
    out.consoleLine(
        "not ready: " + std::to_string(notReady) + " of " + nodes +
        (problems.empty() ? "" : ", and " + counted(problems.size(), "problem", "problems")));
  }
}

}  // namespace

int runCheck(FileReader& files, FileInspector& inspector, RecordFileOpener& records, Clock& clock,
             Console& out, const RunOptions& options) {
  if (options.checkUserMissing) {
    throw RunFailure("--user needs the name of the host's user: tavrell --check --user NAME");
  }
  // Every look after this is the host's user's, the folders' listing too.
  if (!options.checkUser.empty()) inspector.lookAs(options.checkUser);
  const CheckingAccount account = inspector.checkingAccount();
  Looking looking{files, inspector, records, clock, {}};
  const bool forADoor = containsText(options.commandLine, "*");
  const bool oneNode = forADoor || containsText(options.commandLine, "#");
  std::vector<std::string> problems;
  std::vector<std::string> notes;
  std::vector<int> nodes;
  if (oneNode) {
    nodes.push_back(static_cast<int>(options.nodeNumber));
  } else {
    const NodeFiles found = nodeConfigurations(inspector);
    nodes = found.nodes;
    for (const std::string& name : found.unread) {
      notes.push_back(name +
                      " is no node's configuration: node N reads trcfg.NNN, N in at "
                      "least three digits (trcfg.001), #nn chooses it");
    }
    if (nodes.empty()) {
      problems.push_back("no node configuration (trcfg.NNN) in the current folder " +
                         files.currentFolder() +
                         ": a run of node 1 reads trcfg.001 here, #nn chooses another node");
    }
  }

  std::vector<NodeReport> reports;
  for (const int node : nodes) reports.push_back(checkNode(looking, node, options, forADoor));
  checkAcrossNodes(reports);

  if (account.superuser && options.checkUser.empty()) notes.push_back(asRootNote(reports, account));
  if (!account.unknowable.empty()) notes.push_back(account.unknowable);

  bool ready = problems.empty();
  for (const NodeReport& report : reports) ready = ready && report.ready();
  if (options.checkJson) {
    // Line by line, so that the console's own line end ends each.
    const std::string json = jsonReport(reports, problems, notes, ready, account);
    for (std::size_t start = 0; start <= json.size();) {
      const std::size_t end = std::min(json.find('\n', start), json.size());
      out.consoleLine(std::string_view(json).substr(start, end - start));
      start = end + 1;
    }
  } else {
    textReport(out, reports, problems, notes, ready, account);
  }
  // On a terminal that shows both, the report has said each problem already.
  if (out.warningsShowWithText()) return ready ? EXIT_RUN_OK : EXIT_RUN_FAILED;
  // A problem of a file that several nodes share is told once.
  std::vector<std::string> all;
  for (const NodeReport& report : reports) {
    all.insert(all.end(), report.problems.begin(), report.problems.end());
  }
  all.insert(all.end(), problems.begin(), problems.end());
  std::set<std::string> told;
  for (const std::string& problem : all) {
    if (told.insert(problem).second) out.warning(problem);
  }
  return ready ? EXIT_RUN_OK : EXIT_RUN_FAILED;
}

}  // namespace tavrell
