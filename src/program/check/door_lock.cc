/*
 * Surveys the lock path, asks surveyLock about opening it where something stands there, and
 * records the outcome as the "lock" fact, with any failure also as a problem.
 */
#include "program/check/door_lock.h"

#include <string>
#include <utility>

#include "records/door_list.h"

namespace tavrell {

void checkLock(Looking& look, NodeReport& report, const NodeConfig& config) {
  const std::string path = doorListLockPath(config);
  const OutputSurvey survey = look.inspector.surveyOutput(path, {});
  // Absent alone is not enough: a survey that is absent yet names a link target goes on to
  // surveyLock, and a problem found there says to remove it.
  if (survey.absent && survey.linkTarget.empty()) {
    report.fact("lock", survey.shownName + ": none yet; the first run makes it",
                {{"path", path}, {"exists", false}});
    return;
  }
  std::string problem = look.inspector.surveyLock(path, config.dataDir.described());
  if (!problem.empty()) {
    // A link, or what is no regular file, stands where a run would make its own.
    const bool inTheWay = !survey.linkTarget.empty() || !survey.failure.empty();
    problem += inTheWay ? " (remove it; a run makes the lock file itself)"
                        : " (the run's user must be allowed to write it)";
  }
  report.fact("lock", survey.shownName + (problem.empty() ? ": present" : ": cannot be opened"),
              {{"path", path}, {"exists", true}, {"opens", problem.empty()}});
  // Moved out last, because the fact above still tests whether it is empty.
  if (!problem.empty()) report.problems.push_back(std::move(problem));
}

}  // namespace tavrell
