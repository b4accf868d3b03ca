#include "system/posix/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/auxv.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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
#include "system/posix_accounts/posix_accounts.h"

namespace tavrell {
namespace {

std::string systemReason() { return std::strerror(errno); }

// A file as diagnostics name it: as this system names it, then, where the
// configuration writes it otherwise (DOS style, another letter case), as
// written: "data/tavrell.dat (from DATA\tavrell.dat)".
std::string shownName(std::string_view path, std::string_view mapped) {
  if (mapped == path) return std::string(path);
  static constexpr std::string_view FROM = " (from ";
  std::string shown;
  shown.reserve(mapped.size() + FROM.size() + path.size() + 1);
  shown.append(mapped).append(FROM).append(path).push_back(')');
  return shown;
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

}  // namespace

// Writes into a file beside the target and renames it over the target, so
// the target holds either its old bytes or all the new ones. Its texts share
// one: the target, the temporary file, the origin, the path as given and,
// where it differs, as mapped, from which the name shown is made when a
// diagnostic asks for it.
class PosixOutputFile : public OutputFile {
 public:
  struct Texts {
    std::string all;
    std::size_t nameAt;  // the target's name, after its folder
    std::size_t temporaryAt;
    std::size_t originAt;
    std::size_t pathAt;
    std::size_t mappedAt;
  };

  PosixOutputFile(PosixPlatform& platform, Texts texts, int fd, mode_t mode)
      : platform_(platform),
        texts_(std::move(texts)),
        folder_(splitParent(target()).first),
        fd_(fd),
        mode_(mode) {
    platform_.filesBeingWritten_.push_back(this);
  }

  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!replaced_) ::unlink(temporary());
    if (old_ == Old::KEPT) ::unlink(kept_.c_str());
    auto& writing = platform_.filesBeingWritten_;
    writing.erase(std::find(writing.begin(), writing.end(), this));
  }

  void write(std::string_view bytes) override {
    try {
      writeAll(fd_, bytes);
    } catch (const std::system_error& error) {
      throw RunFailure("cannot write " + described() + ": " + error.code().message());
    }
    // The file creation mask, or open() itself, may have dropped bits of the
    // old file's mode.
    const bool modeDropped = (mode_ & (fileCreationMask() | 07000)) != 0;
    if ((modeDropped && ::fchmod(fd_, mode_) != 0) || ::fsync(fd_) != 0) {
      throw RunFailure("cannot write " + described() + ": " + systemReason());
    }
    if (::close(std::exchange(fd_, -1)) != 0) {
      throw RunFailure("cannot write " + described() + ": " + systemReason());
    }
  }

  void replace() override {
    if (::rename(temporary(), target().data()) != 0) {
      throw RunFailure("cannot replace " + described() + ": " + systemReason());
    }
    replaced_ = true;
  }

  // A second name for the old file, which the rename over the target leaves
  // standing. A file system without such names (FAT) keeps nothing.
  void keepOld() override {
    kept_.assign(temporary());
    kept_.replace(kept_.size() - 3, 3, "old");
    bool linked = ::link(target().data(), kept_.c_str()) == 0;
    if (!linked && errno == EEXIST && ::unlink(kept_.c_str()) == 0) {  // left by a killed run
      linked = ::link(target().data(), kept_.c_str()) == 0;
    }
    if (linked) {
      old_ = Old::KEPT;
    } else if (errno == ENOENT) {
      old_ = Old::NONE;
    } else {
      old_ = Old::NOT_KEPT;
      notKept_ = systemReason();
    }
  }

  void putBack() override {
    if (old_ == Old::NOT_KEPT) {
      throw RunFailure("cannot put back " + described() +
                       ": its old bytes could not be kept: " + notKept_);
    }
    const bool done = old_ == Old::KEPT ? ::rename(kept_.c_str(), target().data()) == 0
                                        : ::unlink(target().data()) == 0 || errno == ENOENT;
    if (!done) throw RunFailure("cannot put back " + described() + ": " + systemReason());
    old_ = Old::NONE;
  }

  // A rename is on disk only once its folder is. A file system that cannot
  // flush a folder (EINVAL) keeps its renames in order by itself.
  void flushFolder() override {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
      throw RunFailure("cannot flush the folder of " + described() + ": " + systemReason());
    if (::fsync(fd) != 0 && errno != EINVAL) {
      const std::string reason = systemReason();
      ::close(fd);
      throw RunFailure("cannot flush the folder of " + described() + ": " + reason);
    }
    ::close(fd);
  }

  const std::string& folder() const override { return folder_; }
  const std::string& shownName() const override {
    if (shown_.empty()) {
      const std::string_view path = text(texts_.pathAt, texts_.mappedAt);
      const bool mappedDiffers = texts_.mappedAt < texts_.all.size();
      shown_ = tavrell::shownName(
          path, mappedDiffers ? std::string_view(texts_.all).substr(texts_.mappedAt) : path);
    }
    return shown_;
  }

  /// The target, NUL-terminated.
  std::string_view target() const { return text(0, texts_.temporaryAt); }
  std::string_view name() const { return text(texts_.nameAt, texts_.temporaryAt); }

 private:
  // The text from `at` to the NUL before `next`.
  std::string_view text(std::size_t at, std::size_t next) const {
    return std::string_view(texts_.all).substr(at, next - 1 - at);
  }
  const char* temporary() const { return texts_.all.data() + texts_.temporaryAt; }
  std::string described() const {
    return withOrigin(shownName(), text(texts_.originAt, texts_.pathAt));
  }

  PosixPlatform& platform_;
  Texts texts_;
  std::string folder_;
  mutable std::string shown_;
  int fd_;
  mode_t mode_;
  bool replaced_ = false;
  enum class Old { NONE, KEPT, NOT_KEPT } old_ = Old::NONE;
  std::string kept_;
  std::string notKept_;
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

struct OwnerAndGroup {
  uid_t owner;
  gid_t group;
};

constexpr uid_t UNCHANGED_OWNER = static_cast<uid_t>(-1);

#ifdef __linux__
// The run's user and group as the system handed them to it at its start, so
// that they are not asked for again; the program never changes them.
unsigned long startingId(unsigned long type, unsigned long (*asked)()) {
  errno = 0;
  const unsigned long id = ::getauxval(type);
  return errno == 0 ? id : asked();
}
// A check that took on the host's user is that user from then on.
uid_t runsAsUser() {
  if (accountTakenOn()) return ::geteuid();
  return static_cast<uid_t>(
      startingId(AT_EUID, [] { return static_cast<unsigned long>(::geteuid()); }));
}
gid_t runsAsGroup() {
  if (accountTakenOn()) return ::getegid();
  return static_cast<gid_t>(
      startingId(AT_EGID, [] { return static_cast<unsigned long>(::getegid()); }));
}
#else
uid_t runsAsUser() { return ::geteuid(); }
gid_t runsAsGroup() { return ::getegid(); }
#endif

// What a file just made by this run asks for to take the owner and group of
// `model` where the run may (the owner as root, the group where the run
// belongs to it), unless it has them already: nothing, or the owner and
// group to give it, UNCHANGED_OWNER for the owner it has.
std::optional<OwnerAndGroup> ownerAndGroupToTake(const struct stat& model) {
  static const uid_t user = runsAsUser();
  static const gid_t group = runsAsGroup();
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
// The path as mapped is left in the platform's text for it.
struct OutputPlan {
  std::string target;
  bool replacing = false;
  struct stat old {};
  mode_t mode = 0;
};

// Everything that would stop the rename shows here, before a byte is written.
// `forWriting`, the target's text has room for what createFile adds to it.
OutputPlan planOutput(NameMemo& memo, std::string& mapped, const std::string& path,
                      std::string_view origin, bool forWriting) {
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
  if (forWriting) plan.target.reserve(3 * mapped.size() + 18 + origin.size() + path.size());
  plan.target.assign(mapped);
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

// Reads what is left of the open file `fd` into `bytes`, which holds
// `bytes.size()` bytes of room from the size it had; a file that grows
// while read gets more, up to `maxBytes` and one byte over, to tell.
std::size_t readRest(int fd, std::string& bytes, std::size_t maxBytes) {
  std::size_t length = 0;
  for (;;) {
    if (length == bytes.size()) {
      if (length > maxBytes) return length;  // it grew while read
      bytes.resize(std::min(std::max<std::size_t>(2 * length, 4096), maxBytes + 1));
    }
    const ssize_t got = ::read(fd, bytes.data() + length, bytes.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::system_error(errno, std::generic_category());
    if (got == 0) return length;
    length += static_cast<std::size_t>(got);
  }
}

}  // namespace

FileContents PosixPlatform::readFile(const std::string& path, std::size_t maxBytes,
                                     std::string_view origin) {
  failIfUnmappable(path, origin);
  // The file is looked for by opening it: no other question is asked of
  // its name when it stands there as written.
  int fd = -1;
  bool itself = false;
  mapPath(
      path, &memo_,
      [&](const std::string& candidate) {
        fd = openForReading(candidate, itself);
        return fd >= 0 || errno != ENOENT;
      },
      mapped_);
  if (fd < 0) fd = openForReading(mapped_, itself);
  const int openError = errno;
  FileContents contents{{}, shownName(path, mapped_)};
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
  if (itself) keepStatus(memo_, mapped_, info);
  // Read straight into the contents, with room for the size and the read
  // that finds the end.
  std::string& bytes = contents.bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t length = 0;
  try {
    length = readRest(fd, bytes, maxBytes);
  } catch (const std::system_error& error) {
    ::close(fd);
    throw RunFailure("cannot read " + withOrigin(contents.shownName, origin) + ": " +
                     error.code().message());
  }
  ::close(fd);
  if (length > maxBytes) {  // it grew while read
    throw RunFailure(tooLargeDiagnostic(withOrigin(contents.shownName, origin), maxBytes));
  }
  bytes.resize(length);
  return contents;
}

namespace {

// The texts of a file to write, from its target's: the temporary file's
// path, the origin, the path as given and as mapped, each after a NUL.
PosixOutputFile::Texts textsFor(std::string target, std::string_view origin, std::string_view path,
                                std::string_view mapped) {
  PosixOutputFile::Texts texts{std::move(target), 0, 0, 0, 0, 0};
  std::string& all = texts.all;
  const auto [parent, name] = splitParent(all);
  const bool ownParent = parent.data() == all.data();  // not "." or "/"
  const std::string_view shared = ownParent ? std::string_view() : parent;
  const std::size_t parentLength = parent.size();
  const std::size_t nameLength = name.size();
  const std::size_t temporaryLength = std::min(nameLength + 13, MAX_NAME_LENGTH);
  const bool mappedDiffers = mapped != path;
  // Room for all of it first, so that what is copied from the text stays put.
  all.reserve(all.size() + parentLength + temporaryLength + origin.size() + path.size() +
              (mappedDiffers ? mapped.size() : 0) + 5);
  const std::size_t targetLength = all.size();
  texts.nameAt = targetLength - nameLength;
  all.push_back('\0');
  texts.temporaryAt = all.size();
  if (ownParent) {
    all.append(all, 0, parentLength);
  } else {
    all.append(shared);
  }
  if (all.back() != '/') all.push_back('/');
  appendTemporaryNameFor(all, std::string_view(all).substr(targetLength - nameLength, nameLength));
  all.push_back('\0');
  texts.originAt = all.size();
  all.append(origin).push_back('\0');
  texts.pathAt = all.size();
  all.append(path).push_back('\0');
  texts.mappedAt = all.size();
  if (mappedDiffers) all.append(mapped);
  return texts;
}

}  // namespace

std::unique_ptr<OutputFile> PosixPlatform::createFile(const std::string& path,
                                                      std::string_view origin) {
  OutputPlan plan = planOutput(memo_, mapped_, path, origin, true);
  const auto described = [&] { return withOrigin(shownName(path, mapped_), origin); };
  const auto [parent, name] = splitParent(plan.target);
  for (const PosixOutputFile* other : filesBeingWritten_) {
    if (sameNameIgnoringCase(name, other->name()) &&
        sameFolder(memo_, std::string(parent), std::string(splitParent(other->target()).first))) {
      throw RunFailure("cannot open " +
                       withOrigin(shownName(path, mapped_) + " for writing", origin) +
                       ": it is already open for writing in this run");
    }
  }
  // One temporary file per target, named after it: writers of one file take
  // turns, so whatever stands under that name was left by a crashed run. It
  // goes, whatever its mode; a symbolic link there goes unfollowed.
  PosixOutputFile::Texts texts = textsFor(std::move(plan.target), origin, path, mapped_);
  constexpr int CREATE_NEW = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const char* temporary = texts.all.data() + texts.temporaryAt;
  int fd = ::open(temporary, CREATE_NEW, plan.mode);
  if (fd < 0 && errno == EEXIST && ::unlink(temporary) == 0) {
    fd = ::open(temporary, CREATE_NEW, plan.mode);
  }
  if (fd < 0) throw RunFailure(createDiagnostic(described(), systemReason()));
  // The replacement keeps the old file's owner and group where the run may
  // give them; where it may not, it has the run's own, as any new file would.
  if (plan.replacing) takeOwnerAndGroup(fd, plan.old);
  forgetListing(memo_, folderOf(mapped_));  // it holds a new name now
  forgetListing(memo_, folderOf(std::string_view(texts.all.data(), texts.temporaryAt - 1)));
  return std::make_unique<PosixOutputFile>(*this, std::move(texts), fd, plan.mode);
}

namespace {

bool runsInGroup(gid_t group) {
  if (group == ::getegid()) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  return std::find(groups.begin(), groups.begin() + std::max(count, 0), group) !=
         groups.begin() + std::max(count, 0);
}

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

OutputSurvey PosixPlatform::surveyOutput(const std::string& path, std::string_view origin) {
  OutputSurvey survey = surveyReplacing(path, origin);
  surveyAppending(survey, path, origin);
  return survey;
}

OutputSurvey PosixPlatform::surveyReplacing(const std::string& path, std::string_view origin) {
  OutputSurvey survey;
  survey.shownName = path;
  try {
    const OutputPlan plan = planOutput(memo_, mapped_, path, origin, false);
    survey.shownName = shownName(path, mapped_);
    survey.absent = !plan.replacing;
    if (plan.target != mapped_) survey.linkTarget = plan.target;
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
    survey.folderState = folderStateOf(mapped_);
  }
  return survey;
}

void PosixPlatform::lookAs(const std::string& user) {
  const uid_t now = ::geteuid();
  if (userName(now) == user) return;
  if (now != 0) {
    throw RunFailure("cannot check as " + user +
                     ": only root can take on another user, and this check runs as " +
                     userName(now) + "; run it as root" +
                     (user == "root" ? "" : ", or as " + user));
  }
  const std::optional<PosixAccount> account = accountNamed(user);
  if (!account) throw RunFailure("cannot check as " + user + ": no such user in /etc/passwd");
  char* const folder = ::getcwd(nullptr, 0);
  const std::string current = folder != nullptr ? folder : "";
  std::free(folder);
  takeOnAccount(*account);
  memo_ = NameMemo();  // what root saw of the folders is not what the user sees
  // Root stood in the folder already; the host's user has to get there, and
  // every folder on the way must let them.
  if (!current.empty() && ::chdir(current.c_str()) != 0) {
    throw RunFailure(user + " cannot enter the current folder " + current + ": " + systemReason() +
                     "; a host running as " + user +
                     " could not start tavrell here (every folder on the way must let " + user +
                     " pass)");
  }
}

CheckingAccount PosixPlatform::checkingAccount() {
  CheckingAccount account;
  account.user = userName(::geteuid());
  const gid_t primary = ::getegid();
  account.groups.push_back(groupName(primary));
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  for (int i = 0; i < count; ++i) {
    if (groups[static_cast<std::size_t>(i)] != primary) {
      account.groups.push_back(groupName(groups[static_cast<std::size_t>(i)]));
    }
  }
  account.superuser = ::geteuid() == 0;
  return account;
}

std::string PosixPlatform::currentFolder() {
  std::string folder(4096, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    folder.resize(folder.size() * 2);
  }
  folder.resize(std::strlen(folder.c_str()));
  return folder;
}

std::vector<std::string> PosixPlatform::currentFolderNames() {
  std::string entries;
  listFolder("", entries);
  std::vector<std::string> names;
  anyEntry(entries, [&](char, std::string_view name) {
    names.emplace_back(name);
    return false;
  });
  return names;
}

void PosixPlatform::removeLeftover(const std::string& path) {
  // Nothing can be left where nothing can be written; the read says why.
  if (mayBeUnmappable(path) && !whyUnmappable(path, splitDosPath(path)).empty()) return;
  const char type = mapPath(
      path, &memo_,
      [this](const std::string& candidate) { return presentByStatus(candidate, &memo_); }, mapped_);
  struct stat info;
  bool found = false;
  // A name that its folder's listing showed to be no link is its own target.
  if (type == NameMemo::ENTRY_OTHER) {
    takeStatus(memo_, mapped_, info);
  } else {
    std::string target = mapped_;
    finalTarget(target, info, found, memo_, [this] { return mapped_; });
    mapped_ = std::move(target);
  }
  const auto [parent, name] = splitParent(mapped_);
  std::string leftover;
  leftover.reserve(parent.size() + 1 + std::min(name.size() + 13, MAX_NAME_LENGTH));
  leftover.append(parent);
  if (leftover.back() != '/') leftover.push_back('/');
  appendTemporaryNameFor(leftover, name);
  ::unlink(leftover.c_str());  // most often there is none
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

// Where an unmappable lock path came from.
std::string lockOrigin(std::string_view folder) {
  return folder.empty() ? std::string() : "the lock file in " + std::string(folder);
}

constexpr std::string_view LOCK_IS_A_LINK = "it is a symbolic link";
constexpr std::string_view LOCK_NOT_REGULAR = "not a regular file";

}  // namespace

std::unique_ptr<LockFile> PosixPlatform::openLock(const std::string& path,
                                                  const std::string& likePath,
                                                  std::string_view folder) {
  if (mayBeUnmappable(path)) failIfUnmappable(path, lockOrigin(folder));
  // A planted link must not make the run create or lock a file elsewhere.
  constexpr int OPEN = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // Looked for by opening it, as a file to read is.
  int fd = -1;
  mapPath(
      path, &memo_,
      [&](const std::string& candidate) {
        fd = ::open(candidate.c_str(), OPEN);
        return fd >= 0 || errno != ENOENT;
      },
      mapped_);
  const std::string& mapped = mapped_;
  std::string shown = shownName(path, mapped);
  if (fd < 0) fd = ::open(mapped.c_str(), OPEN);
  if (fd < 0 && errno == ENOTDIR)
    throw RunFailure(folderDiagnostic(lockFolderNamed(folder, shown), FolderState::NOT_A_FOLDER));
  if (fd < 0 && errno == ENOENT) {
    // Nodes that run as different users of one group all take this lock.
    struct stat like;
    const bool liked = ::stat(mapDosPath(likePath, &memo_).c_str(), &like) == 0;
    const mode_t mode = liked ? like.st_mode & 0666 : 0666 & ~fileCreationMask();
    fd = ::open(mapped.c_str(), OPEN | O_CREAT | O_EXCL, mode);
    if (fd >= 0) {
      if (liked) takeOwnerAndGroup(fd, like);
      if ((mode & fileCreationMask()) != 0) (void)!::fchmod(fd, mode);
      forgetListing(memo_, folderOf(mapped));  // it holds a new name now
    } else if (errno == EEXIST) {
      fd = ::open(mapped.c_str(), OPEN);  // another run made it just now
    } else if (errno == ENOENT || errno == ENOTDIR) {
      // The lock file is made when missing, so only its folder can be missing.
      throw RunFailure(
          folderDiagnostic(lockFolderNamed(folder, shown),
                           errno == ENOENT ? FolderState::MISSING : FolderState::NOT_A_FOLDER));
    }
  }
  if (fd < 0) {
    const std::string reason = errno == ELOOP ? std::string(LOCK_IS_A_LINK) : systemReason();
    throw RunFailure(lockOpenDiagnostic(shown, folder, reason));
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw RunFailure(lockOpenDiagnostic(shown, folder, LOCK_NOT_REGULAR));
  }
  return std::make_unique<PosixLockFile>(fd, std::move(shown));
}

namespace {

// Appends with plain writes at the end the file had: only one run at a time
// appends, under the door list's lock, and a cut-back file must not be
// written past its end. The size the open learnt holds until the run first
// changes the file; after that it is asked for again each time.
class PosixRecordFile : public RecordFile {
 public:
  PosixRecordFile(int fd, std::string shown, std::uint64_t size)
      : fd_(fd), shown_(std::move(shown)), openedSize_(size) {}
  ~PosixRecordFile() override { ::close(fd_); }
  PosixRecordFile(const PosixRecordFile&) = delete;
  PosixRecordFile& operator=(const PosixRecordFile&) = delete;

  std::uint64_t size() override {
    if (!changed_) return openedSize_;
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
    changed_ = true;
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
    changed_ = true;
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) fail("write");
  }

  const std::string& shownName() const override { return shown_; }

 private:
  [[noreturn]] void fail(const char* what) const {
    throw RunFailure(std::string("cannot ") + what + " " + shown_ + ": " + systemReason());
  }

  int fd_;
  std::string shown_;
  std::uint64_t openedSize_;
  bool changed_ = false;
};

// Why a file that opens is refused: it is no regular one.
std::string notRegularReason(mode_t mode) {
  return "it is " + kindOf(mode) + ", not a regular file";
}

// How a run refuses a file of records that is no regular one; `shown` with
// its origin.
std::string notRegularRecordFailure(const std::string& shown, mode_t mode) {
  return "cannot open " + shown + ": " + notRegularReason(mode);
}

// Why the log cannot be `path`, whatever stands there; empty where it can.
std::string whyNoLogPath(const std::string& path) {
  if (const std::string_view why = whyNoFileName(path); !why.empty()) return std::string(why);
  if (mayBeUnmappable(path)) return whyUnmappable(path, splitDosPath(path));
  return {};
}

}  // namespace

std::unique_ptr<RecordFile> PosixPlatform::openRecordFile(const std::string& path,
                                                          const std::string& likePath,
                                                          bool forAppending,
                                                          std::string_view origin) {
  failIfUnmappable(path, origin);
  const int open = (forAppending ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
  // Looked for by opening it, as a file to read is.
  int fd = -1;
  mapPath(
      path, &memo_,
      [&](const std::string& candidate) {
        fd = ::open(candidate.c_str(), open);
        return fd >= 0 || errno != ENOENT;
      },
      mapped_);
  const std::string& mapped = mapped_;
  if (fd < 0) fd = ::open(mapped.c_str(), open);
  if (fd < 0 && errno == ENOENT && forAppending) {
    // Nodes that run as different users of one group all append to it.
    struct stat like;
    const bool liked = ::stat(mapDosPath(likePath, &memo_).c_str(), &like) == 0;
    const mode_t mode = liked ? like.st_mode & 0666 : 0666 & ~fileCreationMask();
    fd = ::open(mapped.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd >= 0) {
      if (liked) takeOwnerAndGroup(fd, like);
      if ((mode & fileCreationMask()) != 0) (void)!::fchmod(fd, mode);
      forgetListing(memo_, folderOf(mapped));  // it holds a new name now
    }
  }
  if (fd < 0) {
    throw RunFailure(
        recordOpenDiagnostic(shownName(path, mapped), forAppending, origin, systemReason()));
  }
  std::string shown = withOrigin(shownName(path, mapped), origin);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const std::string failure = notRegularRecordFailure(shown, info.st_mode);
    ::close(fd);
    throw RunFailure(failure);
  }
  return std::make_unique<PosixRecordFile>(fd, std::move(shown),
                                           static_cast<std::uint64_t>(info.st_size));
}

std::string PosixPlatform::appendToLog(const std::string& path, std::string_view bytes,
                                       std::string_view origin) {
  const auto cannot = [&](std::string_view shown, std::string_view why) {
    return logAppendDiagnostic(shown, origin, why);
  };
  if (const std::string why = whyNoLogPath(path); !why.empty()) return cannot(path, why);
  const std::string mapped = mapDosPath(path, &memo_);
  // O_APPEND: the lines of nodes that fail at once stay whole, one after another.
  constexpr int APPEND = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(mapped.c_str(), APPEND);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(mapped.c_str(), APPEND | O_CREAT, 0666 & ~fileCreationMask());
    if (fd >= 0) forgetListing(memo_, folderOf(mapped));  // it holds a new name now
  }
  if (fd < 0) return cannot(shownName(path, mapped), systemReason());
  std::string failure;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    failure = cannot(shownName(path, mapped), notRegularReason(info.st_mode));
  } else {
    try {
      writeAll(fd, bytes);
    } catch (const std::system_error& error) {
      failure = cannot(shownName(path, mapped), std::strerror(error.code().value()));
    }
  }
  ::close(fd);
  return failure;
}

namespace {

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

}  // namespace

// As openRecordFile opens the history for appending, and appendToLog the log.
void PosixPlatform::surveyAppending(OutputSurvey& survey, const std::string& path,
                                    std::string_view origin) {
  const std::string noLog = whyNoLogPath(path);
  if (!noLog.empty()) survey.logFailure = logAppendDiagnostic(path, origin, noLog);
  try {
    failIfUnmappable(path, origin);
  } catch (const RunFailure& failure) {
    survey.appendFailure = failure.what();
    return;
  }
  mapPath(
      path, &memo_,
      [this](const std::string& candidate) { return presentByStatus(candidate, &memo_); }, mapped_);
  const std::string shown = shownName(path, mapped_);
  mode_t notRegular = 0;
  const std::string reason = appendingReason(mapped_, R_OK | W_OK, true, notRegular);
  if (!reason.empty()) {
    survey.appendFailure = recordOpenDiagnostic(shown, true, origin, reason);
  } else if (notRegular != 0) {
    survey.appendFailure = notRegularRecordFailure(withOrigin(shown, origin), notRegular);
  }
  if (!noLog.empty()) return;
  const std::string logReason = appendingReason(mapped_, W_OK, false, notRegular);
  if (!logReason.empty() || notRegular != 0) {
    survey.logFailure = logAppendDiagnostic(
        shown, origin, logReason.empty() ? notRegularReason(notRegular) : logReason);
  }
}

// As openLock opens the lock file: never through a link, and made when missing.
std::string PosixPlatform::surveyLock(const std::string& path, std::string_view folder) {
  if (mayBeUnmappable(path)) {
    try {
      failIfUnmappable(path, lockOrigin(folder));
    } catch (const RunFailure& failure) {
      return failure.what();
    }
  }
  mapPath(
      path, &memo_,
      [this](const std::string& candidate) { return presentByStatus(candidate, &memo_); }, mapped_);
  const std::string shown = shownName(path, mapped_);
  struct stat info;
  if (::lstat(mapped_.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) return lockOpenDiagnostic(shown, folder, LOCK_IS_A_LINK);
    if (S_ISDIR(info.st_mode)) return lockOpenDiagnostic(shown, folder, std::strerror(EISDIR));
    if (::faccessat(AT_FDCWD, mapped_.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
      return lockOpenDiagnostic(shown, folder, systemReason());
    }
    if (!S_ISREG(info.st_mode)) return lockOpenDiagnostic(shown, folder, LOCK_NOT_REGULAR);
    return {};
  }
  if (errno != ENOENT && errno != ENOTDIR) return lockOpenDiagnostic(shown, folder, systemReason());
  // Made when missing, so only its folder can be missing, or be a file.
  if (const FolderState state = folderStateOf(mapped_); state != FolderState::PRESENT) {
    return folderDiagnostic(lockFolderNamed(folder, shown), state);
  }
  const std::string parent(splitParent(mapped_).first);
  if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return lockOpenDiagnostic(shown, folder, systemReason());
  }
  return {};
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

PosixPlatform::PosixPlatform()
    : BufferedConsole(writeStandardOutput, writeStandardError, "\n",
                      ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1) {
#ifdef M_TRIM_THRESHOLD
  // A run is short: a heap that shrinks when its menus are freed costs a
  // system call for each step, and the pages again if it grows once more.
  ::mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
  filesBeingWritten_.reserve(4);
}

}  // namespace tavrell
