#pragma once

// Whose a file is that the run makes: the owner and group it takes from the
// file it replaces or stands beside, where the run may give them.

#include <sys/stat.h>

#include <optional>
#include <string>

#include "system/posix_names/posix_names.h"

namespace tavrell::posix {

struct OwnerAndGroup {
  uid_t owner;
  gid_t group;
};

/// The owner that a change of group alone leaves as it is.
inline constexpr uid_t UNCHANGED_OWNER = static_cast<uid_t>(-1);

/// What a file just made by this run asks for to take the owner and group of
/// `model` where the run may (the owner as root, the group where the run
/// belongs to it), unless it has them already: nothing, or the owner and
/// group to give it, UNCHANGED_OWNER for the owner it has.
std::optional<OwnerAndGroup> ownerAndGroupToTake(const struct stat& model);

/// Gives the open file `fd` the owner and group of `model` as
/// ownerAndGroupToTake says. Where the system refuses the group (the run's
/// user is not in it), the file keeps the one it was made with.
void takeOwnerAndGroup(int fd, const struct stat& model);

/// Whether the run's user belongs to `group`.
bool runsInGroup(gid_t group);

/// Makes the file `mapped`, which must not stand yet, opened with `flags`,
/// with the mode, owner and group of the file `likePath` names where there
/// is one, so that nodes that run as different users of one group can all
/// use it. -1 with `errno` where it cannot be made.
int createLike(const std::string& mapped, const std::string& likePath, int flags, NameMemo& memo);

}  // namespace tavrell::posix
