#include "system/posix_outputs/output_survey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "base/configured_path.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "system/posix_accounts/posix_accounts.h"
#include "system/posix_files/file_basics.h"
#include "system/posix_files/file_owner.h"
#include "system/posix_outputs/output_target.h"

namespace tavrell::posix {
namespace {

// The folder that `mapped`, a mapped path, stands in.
FolderState folderStateOf(const std::string& mapped) {
  const std::string_view parent = splitParent(mapped).first;
  struct stat info {};
  if (::stat(parent.empty() ? "." : std::string(parent).c_str(), &info) == 0) {
    return S_ISDIR(info.st_mode) ? FolderState::PRESENT : FolderState::NOT_A_FOLDER;
  }
  return errno == ENOTDIR  ? FolderState::NOT_A_FOLDER
         : errno == ENOENT ? FolderState::MISSING
                           : FolderState::PRESENT;
}

std::string modeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

OutputSurvey surveyOutput(NameMemo& memo, std::string& mapped, const std::string& path,
                          std::string_view origin) {
  OutputSurvey survey;
  survey.shownName = path;
  try {
    const OutputPlan plan = planOutput(memo, mapped, path, origin);
    survey.shownName = shownName(path, mapped);
    survey.absent = !plan.replacing;
    survey.writable =
        plan.replacing && ::faccessat(AT_FDCWD, plan.target.c_str(), W_OK, AT_EACCESS) == 0;
    if (plan.target != mapped) survey.linkTarget = plan.target;
    survey.mode = modeText(plan.mode);
    // The run makes its file beside the target, so the folder must let it.
    const std::string parent(splitParent(plan.target).first);
    if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      survey.folderFailure =
          "cannot create " + withOrigin(survey.shownName, origin) + ": " + systemReason();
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

}  // namespace tavrell::posix
