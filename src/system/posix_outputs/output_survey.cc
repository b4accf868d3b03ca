#include "system/posix_outputs/output_survey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/configured_path.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "system/posix_accounts/posix_accounts.h"
#include "system/posix_files/file_basics.h"
#include "system/posix_files/file_owner.h"
#include "system/posix_files/log_file.h"
#include "system/posix_outputs/output_target.h"

namespace tavrell::posix {
namespace {

std::string modeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Why opening `mapped` to append (with `access`) would fail, in the order the
// open meets it; empty where it opens. A missing file is made in its folder,
// with O_EXCL where `exclusive`. `notRegular`: the mode of what opens, where
// it is no regular file, which the run refuses after the open; else 0.
std::string appendingReason(const std::string& mapped, int access, bool exclusive,
                            mode_t& notRegular) {
  struct stat info;
  notRegular = 0;
  if (::stat(mapped.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (::faccessat(AT_FDCWD, mapped.c_str(), access, AT_EACCESS) != 0) return systemReason();
    // Opened to write alone, without waiting, a FIFO that nobody reads refuses.
    if (S_ISFIFO(info.st_mode) && (access & R_OK) == 0) return std::strerror(ENXIO);
    if (!S_ISREG(info.st_mode)) notRegular = info.st_mode;
    return {};
  }
  if (errno != ENOENT) return systemReason();
  if (exclusive && ::lstat(mapped.c_str(), &info) == 0) return std::strerror(EEXIST);
  const std::string parent(splitParent(mapped).first);
  if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return systemReason();
  return {};
}

// As openRecordFile opens the history for appending, and appendToLog the log.
void surveyAppending(NameMemo& memo, std::string& mapped, OutputSurvey& survey,
                     const std::string& path, std::string_view origin) {
  const std::string noLog = whyNoLogPath(path);
  if (!noLog.empty()) survey.logFailure = logAppendDiagnostic(path, origin, noLog);
  try {
    failIfUnmappable(path, origin);
  } catch (const RunFailure& failure) {
    survey.appendFailure = failure.what();
    return;
  }
  mapPath(
      path, &memo,
      [&memo](const std::string& candidate) { return presentByStatus(candidate, &memo); }, mapped);
  const std::string shown = shownName(path, mapped);
  mode_t notRegular = 0;
  const std::string reason = appendingReason(mapped, R_OK | W_OK, true, notRegular);
  if (!reason.empty()) {
    survey.appendFailure = recordOpenDiagnostic(shown, true, origin, reason);
  } else if (notRegular != 0) {
    survey.appendFailure = notRegularRecordFailure(withOrigin(shown, origin), notRegular);
  }
  if (!noLog.empty()) return;
  const std::string logReason = appendingReason(mapped, W_OK, false, notRegular);
  if (!logReason.empty() || notRegular != 0) {
    survey.logFailure = logAppendDiagnostic(
        shown, origin, logReason.empty() ? notRegularReason(notRegular) : logReason);
  }
}

// What replacing the file would meet.
OutputSurvey surveyReplacing(NameMemo& memo, std::string& mapped, const std::string& path,
                             std::string_view origin) {
  OutputSurvey survey;
  survey.shownName = path;
  try {
    const OutputPlan plan = planOutput(memo, mapped, path, origin);
    survey.shownName = shownName(path, mapped);
    survey.absent = !plan.replacing;
    if (plan.target != mapped) survey.linkTarget = plan.target;
    survey.mode = modeText(plan.mode);
    // The run makes its file beside the target, so the folder must let it.
    const std::string parent(splitParent(plan.target).first);
    if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      survey.folderFailure = createDiagnostic(withOrigin(survey.shownName, origin), systemReason());
      survey.folderState = folderStateOf(plan.target);
      return survey;
    }
    // A new file has the run's user and, in a setgid folder, the folder's group.
    struct stat folder {};
    const bool folderKnown = ::stat(parent.c_str(), &folder) == 0;
    if (folderKnown) survey.folderOwner = userName(folder.st_uid);
    const bool folderGroup = folderKnown && (folder.st_mode & S_ISGID);
    uid_t owner = ::geteuid();
    gid_t group = folderGroup ? folder.st_gid : ::getegid();
    if (plan.replacing) {
      survey.owner = userName(plan.old.st_uid);
      survey.group = groupName(plan.old.st_gid);
      if (const std::optional<OwnerAndGroup> wanted = ownerAndGroupToTake(plan.old)) {
        if (wanted->owner != UNCHANGED_OWNER) {
          owner = wanted->owner;
          group = wanted->group;
        } else if (runsInGroup(wanted->group)) {
          group = wanted->group;
        }
      }
    }
    survey.ownerAfter = userName(owner);
    survey.groupAfter = groupName(group);
  } catch (const RunFailure& failure) {
    survey.failure = failure.what();
  }
  // A path that names no file, or cannot be mapped, says so itself.
  if (!survey.replaceFailure().empty() && whyNoFileName(path).empty() && !mayBeUnmappable(path)) {
    survey.folderState = folderStateOf(mapped);
  }
  return survey;
}

}  // namespace

OutputSurvey surveyOutput(NameMemo& memo, std::string& mapped, const std::string& path,
                          std::string_view origin) {
  OutputSurvey survey = surveyReplacing(memo, mapped, path, origin);
  surveyAppending(memo, mapped, survey, path, origin);
  return survey;
}

}  // namespace tavrell::posix
