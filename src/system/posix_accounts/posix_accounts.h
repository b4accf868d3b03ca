#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tavrell {

/// A user's or group's name, or its number where the system's tables
/// (/etc/passwd, /etc/group) have none.
std::string userName(uid_t user);
std::string groupName(gid_t group);

/// A user as the system's tables give it, with every group it belongs to.
struct PosixAccount {
  std::string name;
  uid_t user = 0;
  gid_t group = 0;            // the primary group
  std::vector<gid_t> groups;  // the primary group, then those that list the user
};

/// The user named `name` in /etc/passwd and its groups from /etc/group.
std::optional<PosixAccount> accountNamed(const std::string& name);

/// Makes this process `account`, groups first, for good: a process that
/// has taken on a user cannot go back. Fails naming the step that failed.
void takeOnAccount(const PosixAccount& account);

/// Makes this process the user named `user` for the check, as
/// `FileInspector::lookAs` describes, and enters the current folder again
/// as that user: true; false where it runs as that user already. Only root
/// can take on another user.
bool takeOnUserForCheck(const std::string& user);

/// Whom this process runs as, for the check.
CheckingAccount runningAccount();

}  // namespace tavrell
