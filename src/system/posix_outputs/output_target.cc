#include "system/posix_outputs/output_target.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/configured_path.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "system/posix_files/file_basics.h"

namespace tavrell::posix {
namespace {

constexpr int MAX_LINK_HOPS = 40;

// The file that `target`, the path given, names in the end: a symbolic link
// in its place is followed, also to a target that does not exist yet, so
// that a file linked into another folder is replaced there and stays
// linked. `info` is that file's status, when `found`; `described` names the
// path for a failure.
template <typename Described>
void finalTarget(std::string& target, struct stat& info, bool& found, NameMemo& memo,
                 Described&& described) {
  for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
    // What the mapping or a read learnt of the path is taken, not asked again.
    found = takeStatus(memo, target, info) || ::lstat(target.c_str(), &info) == 0;
    if (!found || !S_ISLNK(info.st_mode)) return;
    std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) return;
    const std::string_view to(link.data(), static_cast<std::size_t>(length));
    if (!to.empty() && to.front() == '/') {
      target.assign(to);
    } else {
      target = joinPath(std::string(splitParent(target).first), to);
    }
  }
  throw RunFailure("cannot create " + described() + ": Too many levels of symbolic links");
}

}  // namespace

OutputPlan planOutput(NameMemo& memo, std::string& mapped, const std::string& path,
                      std::string_view origin) {
  if (const std::string_view why = whyNoFileName(path); !why.empty()) {
    throw RunFailure("cannot create " + withOrigin("\"" + path + "\"", origin) + ": " +
                     std::string(why));
  }
  failIfUnmappable(path, origin);
  mapPath(
      path, &memo,
      [&memo](const std::string& candidate) { return presentByStatus(candidate, &memo); }, mapped);
  OutputPlan plan;
  const auto described = [&] { return withOrigin(shownName(path, mapped), origin); };
  plan.target = mapped;
  finalTarget(plan.target, plan.old, plan.replacing, memo, described);
  const int lookedUp = errno;
  plan.mode = 0666 & ~fileCreationMask();
  if (plan.replacing) {
    if (S_ISDIR(plan.old.st_mode)) {
      throw RunFailure("cannot create " + described() + ": Is a directory");
    }
    if (!S_ISREG(plan.old.st_mode)) {
      throw RunFailure("cannot create " + described() + ": it is " + kindOf(plan.old.st_mode) +
                       ", not a regular file");
    }
    plan.mode = plan.old.st_mode & 07777;
  } else if (lookedUp != ENOENT) {
    throw RunFailure("cannot create " + described() + ": " + std::strerror(lookedUp));
  }
  return plan;
}

std::string temporaryPathFor(std::string_view target) {
  const auto [parent, name] = splitParent(target);
  std::string temporary(parent);
  if (temporary.back() != '/') temporary.push_back('/');
  appendTemporaryNameFor(temporary, name);
  return temporary;
}

void removeLeftover(NameMemo& memo, std::string& mapped, const std::string& path) {
  // Nothing can be left where nothing can be written; the read says why.
  if (mayBeUnmappable(path) && !whyUnmappable(path, splitDosPath(path)).empty()) return;
  const char type = mapPath(
      path, &memo,
      [&memo](const std::string& candidate) { return presentByStatus(candidate, &memo); }, mapped);
  struct stat info;
  bool found = false;
  // A name that its folder's listing showed to be no link is its own target.
  if (type == NameMemo::ENTRY_OTHER) {
    takeStatus(memo, mapped, info);
  } else {
    std::string target = mapped;
    finalTarget(target, info, found, memo, [&mapped] { return mapped; });
    mapped = std::move(target);
  }
  ::unlink(temporaryPathFor(mapped).c_str());  // most often there is none
}

}  // namespace tavrell::posix
