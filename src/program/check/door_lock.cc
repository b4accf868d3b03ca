#include "program/check/door_lock.h"

#include <string>
#include <utility>

#include "records/door_list.h"

namespace tavrell {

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

}  // namespace tavrell
