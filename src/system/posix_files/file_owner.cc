#include "system/posix_files/file_owner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "system/posix_files/file_basics.h"

namespace tavrell::posix {

// Asked each time: a check that took on the host's user is that user from
// then on.
std::optional<OwnerAndGroup> ownerAndGroupToTake(const struct stat& model) {
  const uid_t user = ::geteuid();
  const gid_t group = ::getegid();
  if (model.st_uid == user && model.st_gid == group) return std::nullopt;
  if (user == 0) return OwnerAndGroup{model.st_uid, model.st_gid};
  if (model.st_gid != group) return OwnerAndGroup{UNCHANGED_OWNER, model.st_gid};
  return std::nullopt;
}

void takeOwnerAndGroup(int fd, const struct stat& model) {
  if (const std::optional<OwnerAndGroup> wanted = ownerAndGroupToTake(model)) {
    (void)!::fchown(fd, wanted->owner, wanted->group);
  }
}

bool runsInGroup(gid_t group) {
  if (group == ::getegid()) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  return std::find(groups.begin(), groups.begin() + std::max(count, 0), group) !=
         groups.begin() + std::max(count, 0);
}

int createLike(const std::string& mapped, const std::string& likePath, int flags, NameMemo& memo) {
  struct stat like;
  const bool liked = ::stat(mapDosPath(likePath, &memo).c_str(), &like) == 0;
  const mode_t mode = liked ? like.st_mode & 0666 : 0666 & ~fileCreationMask();
  const int fd = ::open(mapped.c_str(), flags | O_CREAT | O_EXCL, mode);
  if (fd < 0) return fd;
  if (liked) takeOwnerAndGroup(fd, like);
  // The creation mask may have dropped bits of the model's mode.
  if ((mode & fileCreationMask()) != 0) (void)!::fchmod(fd, mode);
  forgetListing(memo, folderOf(mapped));  // it holds a new name now
  return fd;
}

}  // namespace tavrell::posix
