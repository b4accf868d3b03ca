/*
 * Looks up users and groups in /etc/passwd and /etc/group, and turns a root process into another
 * user for the check. The lookups share eachEntry, which reads the tables directly, so an account
 * known only to a directory service is not found. takeOnUserForCheck finds the account, notes the
 * current folder, switches through takeOnAccount and enters the folder again. The order counts,
 * because the switch cannot be undone. runningAccount then describes whoever the process is.
 */
#include "system/posix_accounts/posix_accounts.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/run_failure.h"

namespace tavrell {
namespace {

// Calls `each(fields)` for each line of `table` split at its colons, until
// it says true.
template <typename Each>
void eachEntry(const char* table, Each&& each) {
  std::FILE* file = std::fopen(table, "re");
  // A table that cannot be opened counts as one without entries.
  if (file == nullptr) return;
  std::string line;
  char part[1024];
  while (std::fgets(part, sizeof part, file) != nullptr) {
    line += part;
    // fgets gives at most 1023 bytes at a time, so a longer line comes in parts that are joined
    // here until its newline, or the end of the file, is reached.
    if (line.empty() || (line.back() != '\n' && !std::feof(file))) continue;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // The fields are views into `line` and end with it, so `each` must copy what it wants to keep.
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
      const std::size_t colon = line.find(':', start);
      // At the last field `colon` is npos and the count reaches past the end, where substr stops.
      // Empty fields are kept: "a::c" gives three.
      fields.push_back(std::string_view(line).substr(start, colon - start));
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
    // Shorter lines are passed over, so `each` may read fields[0] to fields[3] without a test.
    const bool done = fields.size() >= 4 && each(fields);
    line.clear();
    if (done) break;
  }
  std::fclose(file);
}

// The name of `id` in the third field of `table`'s entries.
std::string accountName(const char* table, unsigned id) {
  const std::string number = std::to_string(id);
  // Stays the answer where no entry matches: an unlisted id 1042 is named "1042".
  std::string name = number;
  eachEntry(table, [&](const std::vector<std::string_view>& fields) {
    if (fields[2] != number) return false;
    name = std::string(fields[0]);
    return true;
  });
  return name;
}

// A number as the tables write ids; false for anything else.
bool idOf(std::string_view text, unsigned& id) {
  // Nine digits make at most 999999999, which cannot overflow `id`. After a refusal further down,
  // `id` may hold the digits read so far.
  if (text.empty() || text.size() > 9) return false;
  id = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    id = id * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

}  // namespace

std::string userName(uid_t user) { return accountName("/etc/passwd", user); }
std::string groupName(gid_t group) { return accountName("/etc/group", group); }

std::optional<PosixAccount> accountNamed(const std::string& name) {
  std::optional<PosixAccount> found;
  eachEntry("/etc/passwd", [&](const std::vector<std::string_view>& fields) {
    unsigned user = 0;
    unsigned group = 0;
    // An entry whose ids cannot be read is treated like one for another user, and the search goes
    // on.
    if (fields[0] != name || !idOf(fields[2], user) || !idOf(fields[3], group)) return false;
    found = PosixAccount{
        name, static_cast<uid_t>(user), static_cast<gid_t>(group), {static_cast<gid_t>(group)}};
    return true;
  });
  if (!found) return found;
  eachEntry("/etc/group", [&](const std::vector<std::string_view>& fields) {
    unsigned group = 0;
    if (!idOf(fields[2], group)) return false;
    for (std::string_view members = fields[3]; !members.empty();) {
      // The last name has no comma after it and ends with the list: "ann,bob" gives "ann", then
      // "bob". Whole names are compared, so "ann" does not match "anna".
      const std::size_t comma = std::min(members.find(','), members.size());
      if (members.substr(0, comma) == name &&
          std::find(found->groups.begin(), found->groups.end(), group) == found->groups.end()) {
        found->groups.push_back(static_cast<gid_t>(group));
      }
      members.remove_prefix(std::min(comma + 1, members.size()));
    }
    // A user can be in several groups, so the table is read to its end.
    return false;
  });
  return found;
}

void takeOnAccount(const PosixAccount& account) {
  // Reads `errno`, so it must come straight after the call that failed. It throws, which skips the
  // later steps but does not undo the earlier ones.
  const auto fail = [&](const char* step) {
    throw RunFailure("cannot check as " + account.name + ": " + step +
                     " failed: " + std::strerror(errno));
  };
  // Groups before the user: once the user is taken on, no group can be.
  if (::setgroups(account.groups.size(), account.groups.data()) != 0) fail("setgroups");
  if (::setgid(account.group) != 0) fail("setgid");
  // Called as root, this sets the real, effective and saved user ids together.
  if (::setuid(account.user) != 0) fail("setuid");
  // A user other than root must not be able to take root back.
  if (account.user != 0 && ::setuid(0) == 0) {
    // The call has just succeeded and left no error, so the message is given one.
    errno = EPERM;
    fail("giving up root");
  }
}

bool takeOnUserForCheck(const std::string& user) {
  const uid_t now = ::geteuid();
  // Comes before the test for root, so that a user can check as itself without being root.
  if (userName(now) == user) return false;
  if (now != 0) {
    throw RunFailure("cannot check as " + user +
                     ": only root can take on another user, and this check runs as " +
                     userName(now) + "; run it as root" +
                     (user == "root" ? "" : ", or as " + user));
  }
  const std::optional<PosixAccount> account = accountNamed(user);
  if (!account) throw RunFailure("cannot check as " + user + ": no such user in /etc/passwd");
  // Asked before the switch, as the new user may lack the rights to find the path out. getcwd
  // allocates the buffer here, hence the free; where it fails, `current` stays empty and the
  // folder is not entered again.
  char* const folder = ::getcwd(nullptr, 0);
  const std::string current = folder != nullptr ? folder : "";
  std::free(folder);
  takeOnAccount(*account);
  // Root stood in the folder already; the host's user has to get there, and
  // every folder on the way must let them.
  if (!current.empty() && ::chdir(current.c_str()) != 0) {
    throw RunFailure(user + " cannot enter the current folder " + current + ": " +
                     std::strerror(errno) + "; a host running as " + user +
                     " could not start tavrell here (every folder on the way must let " + user +
                     " pass)");
  }
  return true;
}

CheckingAccount runningAccount() {
  CheckingAccount account;
  account.user = userName(::geteuid());
  const gid_t primary = ::getegid();
  account.groups.push_back(groupName(primary));
  // The first call only asks for the number of groups; a failure, -1, is taken as none.
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  for (int i = 0; i < count; ++i) {
    // The primary group already stands first, and the system may list it again.
    if (groups[static_cast<std::size_t>(i)] != primary) {
      account.groups.push_back(groupName(groups[static_cast<std::size_t>(i)]));
    }
  }
  account.superuser = ::geteuid() == 0;
  return account;
}

}  // namespace tavrell
