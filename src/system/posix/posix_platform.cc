#include "system/posix/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/configured_path.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "base/values.h"

namespace tavrell {
namespace {

std::string systemReason() { return std::strerror(errno); }

std::string shownName(const std::string& path, const std::string& mapped) {
  return mapped == path ? path : path + " (" + mapped + ")";
}

std::string joinPath(const std::string& directory, std::string_view name) {
  std::string path;
  path.reserve(directory.size() + 1 + name.size());
  path += directory;
  if (!directory.empty() && directory.back() != '/') path += '/';
  path += name;
  return path;
}

std::vector<std::string> directoryEntries(const std::string& directory) {
  std::vector<std::string> entries;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* entry = ::readdir(dir)) entries.emplace_back(entry->d_name);
  ::closedir(dir);
  return entries;
}

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The folder of a mapped path as the mapping names it ("" for the current
// one), the key of its listing in the memo.
std::string folderOf(const std::string& mapped) {
  const std::size_t slash = mapped.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : mapped.substr(0, slash);
}

std::pair<std::string, std::string> splitParent(const std::string& mapped) {
  const std::size_t slash = mapped.rfind('/');
  if (slash == std::string::npos) return {".", mapped};
  if (slash == 0) return {"/", mapped.substr(1)};
  return {mapped.substr(0, slash), mapped.substr(slash + 1)};
}

// Two names for one file are one file: the key is the directory, as the
// system identifies it, and the name in upper case, as DOS compares it. A
// folder's identity is asked for once a run.
std::string writeKey(const std::string& mapped, NameMemo& memo) {
  const auto [parent, name] = splitParent(mapped);
  auto known = memo.folderKeys.find(parent);
  if (known == memo.folderKeys.end()) {
    struct stat folder;
    if (::stat(parent.c_str(), &folder) != 0) return parent + "/" + upperCase(name);
    known =
        memo.folderKeys
            .emplace(parent, std::to_string(folder.st_dev) + ":" + std::to_string(folder.st_ino))
            .first;
  }
  return known->second + "/" + upperCase(name);
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw std::system_error(errno, std::generic_category());
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

mode_t fileCreationMask() {
  static const mode_t mask = [] {
    const mode_t read = ::umask(0);
    ::umask(read);
    return read;
  }();
  return mask;
}

// Why `path` cannot be mapped onto this system, or the empty text.
std::string whyUnmappable(const std::string& path, const DosPath& split) {
  if (!split.drive.empty()) {
    return "drive letters such as " + split.drive +
           " cannot be mapped on this system; give the path without one";
  }
  // A Windows network path: here a share is reached where it is mounted.
  if (path.starts_with("\\\\")) {
    std::string share = "\\";
    for (std::size_t i = 0; i < split.names.size() && i < 2; ++i) share += "\\" + split.names[i];
    return "network (UNC) paths cannot be opened on this system; give the folder where the "
           "share " +
           share + " is mounted instead";
  }
  return {};
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Whether the folder `name` stands in the mapped folder `parent` as written,
// `asWritten` being its path: a folder already listed answers from its
// listing, without asking the system again.
bool folderPresent(const std::string& parent, std::string_view name, const std::string& asWritten,
                   const NameMemo* memo) {
  if (memo != nullptr) {
    if (const auto listed = memo->listings.find(parent); listed != memo->listings.end()) {
      return std::find(listed->second.begin(), listed->second.end(), name) != listed->second.end();
    }
  }
  return exists(asWritten);
}

// `path` mapped onto this system, as mapDosPath describes. Whether the last
// name stands in its folder as written is for `present` to say, which may
// learn more of the file on the way (open it, keep its status); the folders
// before it are looked up with lstat.
template <typename Present>
std::string mapPath(std::string_view path, NameMemo* memo, std::string_view origin,
                    Present&& present) {
  if ((path.size() >= 2 && path[1] == ':') || path.starts_with("\\\\")) {
    if (const std::string why = whyUnmappable(std::string(path), splitDosPath(path));
        !why.empty()) {
      throw RunFailure(withOrigin(std::string(path), origin) + ": " + why);
    }
  }
  std::string mapped = !path.empty() && isSeparator(path.front()) ? "/" : "";
  std::string key;
  for (std::size_t at = 0;;) {
    while (at < path.size() && isSeparator(path[at])) ++at;
    if (at == path.size()) break;
    std::size_t end = at;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    const std::string_view name = path.substr(at, end - at);
    at = end;
    while (at < path.size() && isSeparator(path[at])) ++at;
    const bool last = at == path.size();

    std::string asWritten = joinPath(mapped, name);
    if (name == "." || name == "..") {
      mapped = std::move(asWritten);
      continue;
    }
    if (memo != nullptr) {
      key.assign(mapped).append(1, '/').append(name);
      if (const auto known = memo->names.find(key); known != memo->names.end()) {
        mapped = joinPath(mapped, known->second);
        continue;
      }
    }
    if (last ? present(asWritten) : folderPresent(mapped, name, asWritten, memo)) {
      if (memo != nullptr) memo->names.emplace(key, name);
      mapped = std::move(asWritten);
      continue;
    }
    std::vector<std::string> scanned;
    const std::vector<std::string>* entries = &scanned;
    if (memo != nullptr) {
      auto listing = memo->listings.find(mapped);
      if (listing == memo->listings.end()) {
        listing = memo->listings.emplace(mapped, directoryEntries(mapped)).first;
      }
      entries = &listing->second;
    } else {
      scanned = directoryEntries(mapped);
    }
    std::string found = pickName(name, *entries);
    if (found.empty()) found = name;
    if (memo != nullptr) memo->names.emplace(key, found);
    mapped = joinPath(mapped, found);
  }
  return mapped;
}

// Whether `candidate` names a file as written; one found by the last name of
// a path leaves its status with the memo, for whatever the run does next
// with that file.
bool presentByStatus(const std::string& candidate, NameMemo* memo) {
  struct stat info;
  if (::lstat(candidate.c_str(), &info) != 0) return false;
  if (memo != nullptr) memo->statuses.insert_or_assign(candidate, info);
  return true;
}

}  // namespace

std::string mapDosPath(const std::string& path, NameMemo* memo, std::string_view origin) {
  return mapPath(path, memo, origin,
                 [memo](const std::string& candidate) { return presentByStatus(candidate, memo); });
}

// Writes into a file beside the target and renames it over the target, so
// the target holds either its old bytes or all the new ones.
class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(PosixPlatform& platform, std::string key, std::string target, std::string shown,
                  std::string described, std::string temporary, int fd, mode_t mode)
      : platform_(platform),
        key_(std::move(key)),
        target_(std::move(target)),
        folder_(splitParent(target_).first),
        shown_(std::move(shown)),
        described_(std::move(described)),
        temporary_(std::move(temporary)),
        fd_(fd),
        mode_(mode) {}

  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!replaced_) ::unlink(temporary_.c_str());
    platform_.filesBeingWritten_.erase(key_);
  }

  void write(std::string_view bytes) override {
    try {
      writeAll(fd_, bytes);
    } catch (const std::system_error& error) {
      throw RunFailure("cannot write " + described_ + ": " + error.code().message());
    }
    // The file creation mask, or open() itself, may have dropped bits of the
    // old file's mode.
    const bool modeDropped = (mode_ & (fileCreationMask() | 07000)) != 0;
    if ((modeDropped && ::fchmod(fd_, mode_) != 0) || ::fsync(fd_) != 0) {
      throw RunFailure("cannot write " + described_ + ": " + systemReason());
    }
    if (::close(std::exchange(fd_, -1)) != 0) {
      throw RunFailure("cannot write " + described_ + ": " + systemReason());
    }
  }

  void replace() override {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      throw RunFailure("cannot replace " + described_ + ": " + systemReason());
    }
    replaced_ = true;
  }

  // A rename is on disk only once its folder is. A file system that cannot
  // flush a folder (EINVAL) keeps its renames in order by itself.
  void flushFolder() override {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
      throw RunFailure("cannot flush the folder of " + described_ + ": " + systemReason());
    if (::fsync(fd) != 0 && errno != EINVAL) {
      const std::string reason = systemReason();
      ::close(fd);
      throw RunFailure("cannot flush the folder of " + described_ + ": " + reason);
    }
    ::close(fd);
  }

  const std::string& folder() const override { return folder_; }
  const std::string& shownName() const override { return shown_; }

 private:
  PosixPlatform& platform_;
  std::string key_;
  std::string target_;
  std::string folder_;
  std::string shown_;
  std::string described_;
  std::string temporary_;
  int fd_;
  mode_t mode_;
  bool replaced_ = false;
};

namespace {

// What a file is when it is not a regular one, for diagnostics.
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

constexpr int MAX_LINK_HOPS = 40;

// The file that `path` names in the end: a symbolic link in its place is
// followed, also to a target that does not exist yet, so that a file linked
// into another folder is replaced there and stays linked. `info` is that
// file's status, when `found`.
std::string finalTarget(const std::string& path, const std::string& shown, struct stat& info,
                        bool& found, NameMemo& memo) {
  std::string target = path;
  for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
    // What the mapping or a read learnt of the path is taken, not asked again.
    if (const auto known = memo.statuses.find(target); known != memo.statuses.end()) {
      info = known->second;
      found = true;
      memo.statuses.erase(known);
    } else {
      found = ::lstat(target.c_str(), &info) == 0;
    }
    if (!found || !S_ISLNK(info.st_mode)) return target;
    std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) return target;
    std::string to(link.data(), static_cast<std::size_t>(length));
    target = !to.empty() && to.front() == '/' ? to : joinPath(splitParent(target).first, to);
  }
  throw RunFailure("cannot create " + shown + ": Too many levels of symbolic links");
}

struct OwnerAndGroup {
  uid_t owner;
  gid_t group;
};

constexpr uid_t UNCHANGED_OWNER = static_cast<uid_t>(-1);

// What a file just made by this run asks for to take the owner and group of
// `model` where the run may (the owner as root, the group where the run
// belongs to it), unless it has them already: nothing, or the owner and
// group to give it, UNCHANGED_OWNER for the owner it has.
std::optional<OwnerAndGroup> ownerAndGroupToTake(const struct stat& model) {
  static const uid_t user = ::geteuid();
  static const gid_t group = ::getegid();
  if (model.st_uid == user && model.st_gid == group) return std::nullopt;
  if (user == 0) return OwnerAndGroup{model.st_uid, model.st_gid};
  if (model.st_gid != group) return OwnerAndGroup{UNCHANGED_OWNER, model.st_gid};
  return std::nullopt;
}

// Where the system refuses the group (the run's user is not in it), the file
// keeps the one it was made with.
void takeOwnerAndGroup(int fd, const struct stat& model) {
  if (const std::optional<OwnerAndGroup> wanted = ownerAndGroupToTake(model)) {
    (void)!::fchown(fd, wanted->owner, wanted->group);
  }
}

// What `createFile` finds before it writes a byte: the file that is to be
// replaced in the end, through any links, and the mode the new one gets.
struct OutputPlan {
  std::string mapped;
  std::string shown;
  std::string described;
  std::string target;
  bool replacing = false;
  struct stat old {};
  mode_t mode = 0;
};

// Everything that would stop the rename shows here, before a byte is written.
OutputPlan planOutput(NameMemo& memo, const std::string& path, std::string_view origin) {
  if (const std::string_view why = whyNoFileName(path); !why.empty()) {
    throw RunFailure("cannot create " + withOrigin("\"" + path + "\"", origin) + ": " +
                     std::string(why));
  }
  OutputPlan plan;
  plan.mapped = mapDosPath(path, &memo, origin);
  plan.shown = shownName(path, plan.mapped);
  plan.described = withOrigin(plan.shown, origin);
  plan.target = finalTarget(plan.mapped, plan.described, plan.old, plan.replacing, memo);
  const int lookedUp = errno;
  plan.mode = 0666 & ~fileCreationMask();
  if (plan.replacing) {
    if (S_ISDIR(plan.old.st_mode)) {
      throw RunFailure("cannot create " + plan.described + ": Is a directory");
    }
    if (!S_ISREG(plan.old.st_mode)) {
      throw RunFailure("cannot create " + plan.described + ": it is " + kindOf(plan.old.st_mode) +
                       ", not a regular file");
    }
    plan.mode = plan.old.st_mode & 07777;
  } else if (lookedUp != ENOENT) {
    throw RunFailure("cannot create " + plan.described + ": " + std::strerror(lookedUp));
  }
  return plan;
}

}  // namespace

namespace {

// Opens `mapped` for reading, without blocking: a FIFO would wait for a
// writer, holding the run. Where no link stands in its place it is opened
// without following one, so that its status is the file's own: `itself`.
int openForReading(const std::string& mapped, bool& itself) {
  constexpr int READ = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(mapped.c_str(), READ | O_NOFOLLOW);
  itself = fd >= 0;
  if (fd < 0 && (errno == ELOOP || errno == EMLINK)) fd = ::open(mapped.c_str(), READ);
  return fd;
}

}  // namespace

FileContents PosixPlatform::readFile(const std::string& path, std::size_t maxBytes,
                                     std::string_view origin) {
  // The file is looked for by opening it: no other question is asked of
  // its name when it stands there as written.
  int fd = -1;
  bool itself = false;
  const std::string mapped = mapPath(path, &memo_, origin, [&](const std::string& candidate) {
    fd = openForReading(candidate, itself);
    return fd >= 0 || errno != ENOENT;
  });
  if (fd < 0) fd = openForReading(mapped, itself);
  const int openError = errno;
  FileContents contents{{}, shownName(path, mapped)};
  if (fd < 0) {
    throw RunFailure("cannot open " + withOrigin(contents.shownName + " for reading", origin) +
                     ": " + std::strerror(openError));
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const std::string kind = kindOf(info.st_mode);
    ::close(fd);
    throw RunFailure("cannot read " + withOrigin(contents.shownName, origin) + ": it is " + kind +
                     ", not a regular file");
  }
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    ::close(fd);
    throw RunFailure(tooLargeDiagnostic(withOrigin(contents.shownName, origin), maxBytes));
  }
  // A file the run may replace next is not asked after again.
  if (itself) memo_.statuses.insert_or_assign(mapped, info);
  // Read straight into the contents, with room for the size and the read
  // that finds the end; a file that grows while read gets more.
  std::string& bytes = contents.bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t length = 0;
  for (;;) {
    if (length == bytes.size()) {
      if (length > maxBytes) {  // it grew while read
        ::close(fd);
        throw RunFailure(tooLargeDiagnostic(withOrigin(contents.shownName, origin), maxBytes));
      }
      bytes.resize(std::min(std::max<std::size_t>(2 * length, 4096), maxBytes + 1));
    }
    const ssize_t got = ::read(fd, bytes.data() + length, bytes.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string reason = systemReason();
      ::close(fd);
      throw RunFailure("cannot read " + withOrigin(contents.shownName, origin) + ": " + reason);
    }
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (length > maxBytes) {  // it grew while read
    throw RunFailure(tooLargeDiagnostic(withOrigin(contents.shownName, origin), maxBytes));
  }
  bytes.resize(length);
  return contents;
}

std::unique_ptr<OutputFile> PosixPlatform::createFile(const std::string& path,
                                                      std::string_view origin) {
  const OutputPlan plan = planOutput(memo_, path, origin);
  std::string key = writeKey(plan.target, memo_);
  if (filesBeingWritten_.count(key) != 0) {
    throw RunFailure("cannot open " + withOrigin(plan.shown + " for writing", origin) +
                     ": it is already open for writing in this run");
  }
  // One temporary file per target, named after it: writers of one file take
  // turns, so whatever stands under that name was left by a crashed run. It
  // goes, whatever its mode; a symbolic link there goes unfollowed.
  const auto [parent, name] = splitParent(plan.target);
  std::string temporary = joinPath(parent, temporaryNameFor(name));
  constexpr int CREATE_NEW = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(temporary.c_str(), CREATE_NEW, plan.mode);
  if (fd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0) {
    fd = ::open(temporary.c_str(), CREATE_NEW, plan.mode);
  }
  if (fd < 0) {
    throw RunFailure("cannot create " + plan.described + ": " + systemReason());
  }
  // The replacement keeps the old file's owner and group where the run may
  // give them; where it may not, it has the run's own, as any new file would.
  if (plan.replacing) takeOwnerAndGroup(fd, plan.old);
  memo_.listings.erase(folderOf(plan.mapped));  // it holds a new name now
  memo_.listings.erase(folderOf(plan.target));
  filesBeingWritten_.insert(key);
  return std::make_unique<PosixOutputFile>(*this, std::move(key), plan.target, plan.shown,
                                           plan.described, std::move(temporary), fd, plan.mode);
}

namespace {

// A user's or group's name from `table` (/etc/passwd, /etc/group), or its
// number where the table has none.
std::string accountName(const char* table, unsigned id) {
  const std::string number = std::to_string(id);
  std::FILE* file = std::fopen(table, "re");
  if (file == nullptr) return number;
  std::string name = number;
  char line[1024];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    const std::string_view entry(line);
    const std::size_t first = entry.find(':');
    const std::size_t second = entry.find(':', first + 1);
    const std::size_t third = entry.find(':', second + 1);
    if (third == std::string_view::npos) continue;
    if (entry.substr(second + 1, third - second - 1) == number) {
      name = std::string(entry.substr(0, first));
      break;
    }
  }
  std::fclose(file);
  return name;
}

std::string ownerName(uid_t owner) { return accountName("/etc/passwd", owner); }
std::string groupName(gid_t group) { return accountName("/etc/group", group); }

bool runsInGroup(gid_t group) {
  if (group == ::getegid()) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  return std::find(groups.begin(), groups.begin() + std::max(count, 0), group) !=
         groups.begin() + std::max(count, 0);
}

std::string modeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

OutputSurvey PosixPlatform::surveyOutput(const std::string& path, std::string_view origin) {
  OutputSurvey survey;
  survey.shownName = path;
  try {
    const OutputPlan plan = planOutput(memo_, path, origin);
    survey.shownName = plan.shown;
    survey.absent = !plan.replacing;
    survey.writable =
        plan.replacing && ::faccessat(AT_FDCWD, plan.target.c_str(), W_OK, AT_EACCESS) == 0;
    if (plan.target != plan.mapped) survey.linkTarget = plan.target;
    survey.mode = modeText(plan.mode);
    // The run makes its file beside the target, so the folder must let it.
    const std::string parent = splitParent(plan.target).first;
    if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      survey.folderFailure = "cannot create " + plan.described + ": " + systemReason();
      return survey;
    }
    // A new file has the run's user and, in a setgid folder, the folder's group.
    struct stat folder {};
    const bool folderGroup = ::stat(parent.c_str(), &folder) == 0 && (folder.st_mode & S_ISGID);
    uid_t owner = ::geteuid();
    gid_t group = folderGroup ? folder.st_gid : ::getegid();
    if (plan.replacing) {
      survey.owner = ownerName(plan.old.st_uid);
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
    survey.ownerAfter = ownerName(owner);
    survey.groupAfter = groupName(group);
  } catch (const RunFailure& failure) {
    survey.failure = failure.what();
  }
  return survey;
}

std::vector<std::string> PosixPlatform::currentFolderNames() { return directoryEntries(""); }

void PosixPlatform::removeLeftover(const std::string& path) {
  // Nothing can be left where nothing can be written; the read says why.
  if (!whyUnmappable(path, splitDosPath(path)).empty()) return;
  const std::string mapped = mapDosPath(path, &memo_);
  struct stat info;
  bool found = false;
  const auto [parent, name] = splitParent(finalTarget(mapped, mapped, info, found, memo_));
  ::unlink(joinPath(parent, temporaryNameFor(name)).c_str());  // most often there is none
}

namespace {

// A write lock on byte 0, the byte the Windows build locks: Samba maps its
// clients' byte-range locks onto record locks of the server's file, and NFS
// carries record locks between machines, so nodes on several machines take
// turns too. An open-file-description lock belongs to this descriptor alone
// and dies with it, so a run that crashed blocks nobody; where the system
// lacks them, a process-owned lock does the same for one lock per run.
// Waiting, it sleeps in the kernel, which wakes it as soon as the holder
// lets go.
bool lockByteZero(int fd, bool wait) {
  struct flock byteZero {};
  byteZero.l_type = F_WRLCK;
  byteZero.l_whence = SEEK_SET;
  byteZero.l_start = 0;
  byteZero.l_len = 1;
#ifdef F_OFD_SETLK
  if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &byteZero) == 0) return true;
  if (errno != EINVAL) return false;
#endif
  return ::fcntl(fd, wait ? F_SETLKW : F_SETLK, &byteZero) == 0;
}

void ignoreSignal(int) {}

// Ends a waiting lock request after a while: the timer's signal interrupts
// it. The timer repeats, in case its first signal comes before the request.
// The signal is let through even where the host started the run with it
// blocked, or the wait would have no end.
class LockWaitTimer {
 public:
  explicit LockWaitTimer(std::chrono::microseconds patience) {
    struct sigaction interrupt {};
    interrupt.sa_handler = ignoreSignal;  // no SA_RESTART: the request returns EINTR
    sigemptyset(&interrupt.sa_mask);
    ::sigaction(SIGALRM, &interrupt, &savedAction_);
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &alarm, &savedMask_);
    const long long us = std::max<long long>(patience.count(), 1);
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(us / 1000000);
    timer.it_value.tv_usec = static_cast<suseconds_t>(us % 1000000);
    timer.it_interval = timer.it_value;
    ::setitimer(ITIMER_REAL, &timer, &savedTimer_);
  }
  ~LockWaitTimer() {
    ::setitimer(ITIMER_REAL, &savedTimer_, nullptr);
    ::sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
    ::sigaction(SIGALRM, &savedAction_, nullptr);
  }
  LockWaitTimer(const LockWaitTimer&) = delete;
  LockWaitTimer& operator=(const LockWaitTimer&) = delete;

 private:
  struct sigaction savedAction_ {};
  sigset_t savedMask_{};
  itimerval savedTimer_{};
};

}  // namespace

class PosixLockFile : public LockFile {
 public:
  PosixLockFile(int fd, std::string shown) : fd_(fd), shown_(std::move(shown)) {}
  ~PosixLockFile() override { ::close(fd_); }

  bool tryLock(std::chrono::microseconds patience) override {
    int error = 0;
    if (patience.count() > 0) {
      const LockWaitTimer timer(patience);
      if (lockByteZero(fd_, true)) return true;
      error = errno;
      if (error == EINTR) return false;  // the time is up
    } else {
      do {
        if (lockByteZero(fd_, false)) return true;
        error = errno;
      } while (error == EINTR);
    }
    if (error == EAGAIN || error == EACCES) return false;
    throw RunFailure("cannot lock " + shown_ + ": " + std::strerror(error));
  }

  const std::string& shownName() const override { return shown_; }

 private:
  int fd_;
  std::string shown_;
};

namespace {

// The folder of the lock file, as the configuration names it where it can.
std::string lockFolderNamed(std::string_view folder, const std::string& shown) {
  return folder.empty() ? "the folder of the lock file " + shown : std::string(folder);
}

}  // namespace

std::unique_ptr<LockFile> PosixPlatform::openLock(const std::string& path,
                                                  const std::string& likePath,
                                                  std::string_view folder) {
  const std::string inFolder = folder.empty() ? std::string() : " in " + std::string(folder);
  // A planted link must not make the run create or lock a file elsewhere.
  constexpr int OPEN = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // Looked for by opening it, as a file to read is.
  int fd = -1;
  const std::string mapped =
      mapPath(path, &memo_, inFolder.empty() ? inFolder : "the lock file" + inFolder,
              [&](const std::string& candidate) {
                fd = ::open(candidate.c_str(), OPEN);
                return fd >= 0 || errno != ENOENT;
              });
  const std::string shown = shownName(path, mapped);
  if (fd < 0) fd = ::open(mapped.c_str(), OPEN);
  if (fd < 0 && errno == ENOTDIR)
    throw RunFailure(lockFolderNamed(folder, shown) + " is not a folder");
  if (fd < 0 && errno == ENOENT) {
    // Nodes that run as different users of one group all take this lock.
    struct stat like;
    const bool liked = ::stat(mapDosPath(likePath, &memo_).c_str(), &like) == 0;
    const mode_t mode = liked ? like.st_mode & 0666 : 0666 & ~fileCreationMask();
    fd = ::open(mapped.c_str(), OPEN | O_CREAT | O_EXCL, mode);
    if (fd >= 0) {
      if (liked) takeOwnerAndGroup(fd, like);
      if ((mode & fileCreationMask()) != 0) (void)!::fchmod(fd, mode);
      memo_.listings.erase(folderOf(mapped));  // it holds a new name now
    } else if (errno == EEXIST) {
      fd = ::open(mapped.c_str(), OPEN);  // another run made it just now
    } else if (errno == ENOENT || errno == ENOTDIR) {
      // The lock file is made when missing, so only its folder can be missing.
      throw RunFailure(lockFolderNamed(folder, shown) +
                       (errno == ENOENT ? " does not exist" : " is not a folder"));
    }
  }
  if (fd < 0) {
    const std::string reason = errno == ELOOP ? "it is a symbolic link" : systemReason();
    throw RunFailure("cannot open the lock file " + shown + inFolder + ": " + reason);
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw RunFailure("cannot open the lock file " + shown + inFolder + ": not a regular file");
  }
  return std::make_unique<PosixLockFile>(fd, shown);
}

namespace {

// Appends with plain writes at the end the file had: only one run at a time
// appends, under the door list's lock, and a cut-back file must not be
// written past its end.
class PosixRecordFile : public RecordFile {
 public:
  PosixRecordFile(int fd, std::string shown) : fd_(fd), shown_(std::move(shown)) {}
  ~PosixRecordFile() override { ::close(fd_); }
  PosixRecordFile(const PosixRecordFile&) = delete;
  PosixRecordFile& operator=(const PosixRecordFile&) = delete;

  std::uint64_t size() override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) fail("read");
    return static_cast<std::uint64_t>(info.st_size);
  }

  std::string readAt(std::uint64_t offset, std::size_t count) override {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n =
          ::pread(fd_, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail("read");
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
  }

  void append(std::string_view bytes) override {
    const off_t end = static_cast<off_t>(size());
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          ::pwrite(fd_, bytes.data() + done, bytes.size() - done, end + static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) fail("write");
      done += static_cast<std::size_t>(n);
    }
  }

  void sync() override {
    if (::fsync(fd_) != 0) fail("write");
  }

  void truncate(std::uint64_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) fail("write");
  }

  const std::string& shownName() const override { return shown_; }

 private:
  [[noreturn]] void fail(const char* what) const {
    throw RunFailure(std::string("cannot ") + what + " " + shown_ + ": " + systemReason());
  }

  int fd_;
  std::string shown_;
};

}  // namespace

std::unique_ptr<RecordFile> PosixPlatform::openRecordFile(const std::string& path,
                                                          const std::string& likePath,
                                                          bool forAppending,
                                                          std::string_view origin) {
  const std::string mapped = mapDosPath(path, &memo_, origin);
  const std::string plain = shownName(path, mapped);
  const std::string shown = withOrigin(plain, origin);
  int fd = ::open(mapped.c_str(), (forAppending ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && forAppending) {
    // Nodes that run as different users of one group all append to it.
    struct stat like;
    const bool liked = ::stat(mapDosPath(likePath, &memo_).c_str(), &like) == 0;
    const mode_t mode = liked ? like.st_mode & 0666 : 0666 & ~fileCreationMask();
    fd = ::open(mapped.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd >= 0) {
      if (liked) takeOwnerAndGroup(fd, like);
      if ((mode & fileCreationMask()) != 0) (void)!::fchmod(fd, mode);
      memo_.listings.erase(folderOf(mapped));  // it holds a new name now
    }
  }
  if (fd < 0) {
    throw RunFailure(
        "cannot open " +
        withOrigin(plain + (forAppending ? " for appending" : " for reading"), origin) + ": " +
        systemReason());
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const std::string kind = kindOf(info.st_mode);
    ::close(fd);
    throw RunFailure("cannot open " + shown + ": it is " + kind + ", not a regular file");
  }
  return std::make_unique<PosixRecordFile>(fd, shown);
}

LocalTime roundedLocalTime(std::time_t seconds, long nanoseconds) {
  if (nanoseconds >= 500000000L) ++seconds;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return LocalTime{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(local.tm_gmtoff / 60)};
}

LocalTime PosixPlatform::now() {
  timespec instant{};
  ::clock_gettime(CLOCK_REALTIME, &instant);
  return roundedLocalTime(instant.tv_sec, instant.tv_nsec);
}

std::chrono::steady_clock::time_point PosixPlatform::steadyNow() {
  return std::chrono::steady_clock::now();
}

namespace {

void writeStandardOutput(std::string_view bytes) {
  try {
    writeAll(STDOUT_FILENO, bytes);
  } catch (const std::system_error&) {
    // A console that cannot be written to must not end the run.
  }
}

void writeStandardError(std::string_view bytes) {
  try {
    writeAll(STDERR_FILENO, bytes);
  } catch (const std::system_error&) {
    // Nor can a warning.
  }
}

}  // namespace

PosixPlatform::PosixPlatform() : BufferedConsole(writeStandardOutput, writeStandardError, "\n") {}

}  // namespace tavrell
