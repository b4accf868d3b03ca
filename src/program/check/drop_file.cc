/*
 * Surveys the drop file's path, reads the file where one is to be expected, and reports the
 * caller, the speed and graphics lines and what /NR and /BD would change. checkDropFile returns
 * nothing when the file is absent and its folder is not usable, when it is absent and no door was
 * asked for, or when the read fails. Otherwise one DropFile and the line numbers for its kind go
 * through the three reporters, and the DropFile is returned. Line numbers count from 1, and 0
 * stands for a line the kind does not have.
 */
#include "program/check/drop_file.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/run_failure.h"
#include "config/run_options.h"
#include "records/door_list.h"

namespace tavrell {
namespace {

std::string changeText(std::string_view flag, const std::vector<DropFileChange>& changes,
                       std::size_t line, const DropFile& drop) {
  // One change is worded, the first; the "to" field of the fact in reportSwitchChanges takes the
  // same one, so text and JSON agree.
  if (!changes.empty()) {
    return std::string(flag) + " would change line " + std::to_string(changes[0].line) + " from " +
           quoted(changes[0].from) + " to " + quoted(changes[0].to);
  }
  // Tested before drop.line(line) is asked for, as 0 is no line of the file.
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
  // The name is neutralised before it is made fit to show, so the fact gives the form a run would
  // record; "as_written" beside it skips the neutralising and lets the two be compared.
  const std::string caller = shownAsInMenus(neutralisedCallerName(drop.callerName));
  std::string from = "line " + std::to_string(lines.name);
  if (drop.kind == DropFileKind::DOOR32_SYS) {
    from += ", or " + std::to_string(lines.otherName) + " when it is empty";
  } else if (lines.otherName != 0) {
    from = "lines " + std::to_string(lines.name) + " and " + std::to_string(lines.otherName);
  }
  report.fact("caller", "caller a door run would record: " + quoted(caller) + " (" + from + ")",
              {{"caller", caller}, {"as_written", shownAsInMenus(drop.callerName)}});
  // Comes before the test for an empty name, since a file that ends too early can leave the name
  // empty as well: that is a problem with the host's setup, while an empty name in a long enough
  // file is just a note.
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
  // A kind without a graphics line has 0 here, and then both the text and the "graphics" field are
  // left out.
  if (lines.graphics != 0) {
    seen += ", graphics mode " + quoted(drop.line(lines.graphics)) + " (line " +
            std::to_string(lines.graphics) + ")";
    seenFields.push_back({"graphics", std::string(drop.line(lines.graphics))});
  }
  report.fact("speed and graphics", seen, std::move(seenFields));
}

// What /NR and /BD would change in this drop file.
void reportSwitchChanges(NodeReport& report, const DropFile& drop, const DropFileLines& lines) {
  // Each switch gets options of its own with nothing else set, so its fact shows what it does
  // alone and not together with the other.
  RunOptions notRip;
  notRip.notRip = true;
  RunOptions limitSpeed;
  limitSpeed.limitSpeed = true;
  const std::vector<DropFileChange> nr = dropFileChanges(drop, notRip);
  const std::vector<DropFileChange> bd = dropFileChanges(drop, limitSpeed);
  // The conditional also guards nr[0], which does not exist when nothing would change; "to" is
  // then empty.
  report.fact("/NR", changeText("/NR", nr, lines.graphics, drop),
              {{"changes", !nr.empty()}, {"to", nr.empty() ? std::string() : nr[0].to}});
  report.fact("/BD", changeText("/BD", bd, lines.speed, drop),
              {{"changes", !bd.empty()}, {"to", bd.empty() ? std::string() : bd[0].to}});
}

}  // namespace

std::optional<DropFile> checkDropFile(Looking& look, NodeReport& report, const NodeConfig& config,
                                      bool forADoor) {
  const ConfiguredPath& path = config.dropFilePath;
  // Surveyed before reading, to tell a folder that cannot hold the file, a file merely not there
  // and a file that does not read apart.
  const OutputSurvey survey = look.inspector.surveyOutput(path.dosPath, path.origin());
  const std::string described = withOrigin(survey.shownName, path.origin());
  // This test stands before the one for a missing file because it is a problem with or without a
  // door, whereas a missing file alone can be normal.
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
  // Without a door in question an idle node has no drop file, so this adds a fact and no problem.
  // When forADoor is set the code goes on to readDropFile, and a RunFailure from it becomes a
  // problem.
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
  // The kind by name is shown for comparison and decides nothing: the line numbers come from
  // drop.kind, the kind by content. A difference between the two appears in the fact and adds no
  // problem by itself.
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

}  // namespace tavrell
