#include "program/check/outputs.h"

#include <cstdint>
#include <utility>

#include "base/dos_path.h"
#include "base/run_failure.h"

namespace tavrell {
namespace {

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

// The history and the log are opened and appended to, never replaced: a
// file that stands there must be writable itself, and only a missing one is
// made in its folder. The history's size is read with the run's own reader.
void checkAppended(Looking& look, NodeReport& report, const Output& output,
                   const OutputSurvey& survey, std::vector<Field> fields) {
  const bool isLog = output.what == "log";
  const std::string described = withOrigin(survey.shownName, output.path.origin());
  std::string problem = isLog ? survey.logFailure : survey.appendFailure;
  std::string text;
  if (survey.absent) {
    // The history's users share it as they share the door list; the log's
    // lines are the sysop's.
    text =
        described + (isLog ? ": a new file" : ": a new file, with the door list's mode and group");
  } else if (survey.failure.empty() && !survey.readOnly) {
    // A regular file: its size is told, whether or not a run may append.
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
      if (problem.empty()) problem = failure.what();
    }
  }
  fields.push_back({"appendable", problem.empty()});
  if (!problem.empty()) {
    report.fact(output.what, described + ": cannot be appended to", std::move(fields));
    // The read-only attribute's refusal names its own remedy.
    if (survey.readOnly && !isLog) {
      report.problems.push_back(problem);
      return;
    }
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

}  // namespace

bool inDataFolder(const NodeConfig& config, const ConfiguredPath& path) {
  const std::size_t slash = path.dosPath.find_last_of("\\/");
  return slash != std::string::npos &&
         sameDosPath(std::string_view(path.dosPath).substr(0, slash), config.dataDir.dosPath);
}

std::vector<Output> outputsOf(const NodeConfig& config) {
  std::vector<Output> outputs;
  for (const RunOutput& output : runOutputs(config)) {
    // The drop file has a step of its own.
    if (output.kind == OutputKind::DROP_FILE) continue;
    outputs.push_back({outputName(output), *output.path, isAppended(output)});
  }
  return outputs;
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

}  // namespace tavrell
