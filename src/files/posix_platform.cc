#include "files/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "files/configured_path.h"
#include "files/dos_path.h"
#include "files/run_failure.h"
#include "files/values.h"

namespace tavrell {
namespace {

std::string systemReason() { return std::strerror(errno); }

std::string shownName(const std::string& path, const std::string& mapped) {
  return mapped == path ? path : path + " (" + mapped + ")";
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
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
// system identifies it, and the name in upper case, as DOS compares it.
std::string writeKey(const std::string& mapped) {
  const auto [parent, name] = splitParent(mapped);
  struct stat folder;
  if (::stat(parent.c_str(), &folder) != 0) return parent + "/" + upperCase(name);
  return std::to_string(folder.st_dev) + ":" + std::to_string(folder.st_ino) + "/" +
         upperCase(name);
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

class PosixLock : public HeldLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override { ::close(fd_); }

 private:
  int fd_;
};

}  // namespace

std::string mapDosPath(const std::string& path, NameMemo* memo, std::string_view origin) {
  const DosPath split = splitDosPath(path);
  if (!split.drive.empty()) {
    throw RunFailure(withOrigin(path, origin) + ": drive letters such as " + split.drive +
                     " cannot be mapped on this system; give the path without one");
  }
  // A Windows network path: here a share is reached where it is mounted.
  if (path.starts_with("\\\\")) {
    std::string share = "\\";
    for (std::size_t i = 0; i < split.names.size() && i < 2; ++i) share += "\\" + split.names[i];
    throw RunFailure(withOrigin(path, origin) +
                     ": network (UNC) paths cannot be opened on this system; give the folder "
                     "where the share " +
                     share + " is mounted instead");
  }
  std::string mapped = split.absolute ? "/" : "";
  for (const std::string& name : split.names) {
    if (name == "." || name == "..") {
      mapped = joinPath(mapped, name);
      continue;
    }
    std::string key = mapped + '/' + name;
    if (memo != nullptr) {
      if (const auto known = memo->names.find(key); known != memo->names.end()) {
        mapped = joinPath(mapped, known->second);
        continue;
      }
    }
    std::string found = name;
    if (!exists(joinPath(mapped, name))) {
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
      const std::string picked = pickName(name, *entries);
      if (!picked.empty()) found = picked;
    }
    if (memo != nullptr) memo->names.emplace(std::move(key), found);
    mapped = joinPath(mapped, found);
  }
  return mapped;
}

// Writes into a file beside the target and renames it over the target, so
// the target holds either its old bytes or all the new ones.
class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(PosixPlatform& platform, std::string key, std::string target, std::string shown,
                  std::string temporary, int fd, mode_t mode)
      : platform_(platform),
        key_(std::move(key)),
        target_(std::move(target)),
        shown_(std::move(shown)),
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
      throw RunFailure("cannot write " + shown_ + ": " + error.code().message());
    }
    // The file creation mask, or open() itself, may have dropped bits of the
    // old file's mode.
    const bool modeDropped = (mode_ & (fileCreationMask() | 07000)) != 0;
    if ((modeDropped && ::fchmod(fd_, mode_) != 0) || ::fsync(fd_) != 0) {
      throw RunFailure("cannot write " + shown_ + ": " + systemReason());
    }
    if (::close(std::exchange(fd_, -1)) != 0) {
      throw RunFailure("cannot write " + shown_ + ": " + systemReason());
    }
  }

  void replace() override {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      throw RunFailure("cannot replace " + shown_ + ": " + systemReason());
    }
    replaced_ = true;
  }

  const std::string& shownName() const override { return shown_; }

 private:
  PosixPlatform& platform_;
  std::string key_;
  std::string target_;
  std::string shown_;
  std::string temporary_;
  int fd_;
  mode_t mode_;
  bool replaced_ = false;
};

FileContents PosixPlatform::readFile(const std::string& path, std::string_view origin) {
  const std::string mapped = mapDosPath(path, &memo_, origin);
  FileContents contents{{}, shownName(path, mapped)};
  const int fd = ::open(mapped.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw RunFailure("cannot open " + withOrigin(contents.shownName + " for reading", origin) +
                     ": " + systemReason());
  }
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string reason = systemReason();
      ::close(fd);
      throw RunFailure("cannot read " + withOrigin(contents.shownName, origin) + ": " + reason);
    }
    if (got == 0) break;
    contents.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return contents;
}

std::unique_ptr<OutputFile> PosixPlatform::createFile(const std::string& path,
                                                      std::string_view origin) {
  if (const std::string_view why = whyNoFileName(path); !why.empty()) {
    throw RunFailure("cannot create " + withOrigin("\"" + path + "\"", origin) + ": " +
                     std::string(why));
  }
  const std::string mapped = mapDosPath(path, &memo_, origin);
  const std::string shown = withOrigin(shownName(path, mapped), origin);
  std::string key = writeKey(mapped);
  if (filesBeingWritten_.count(key) != 0) {
    throw RunFailure("cannot open " + withOrigin(shownName(path, mapped) + " for writing", origin) +
                     ": it is already open for writing in this run");
  }
  // Everything that would stop the rename shows now, before a byte is written.
  mode_t mode = 0666 & ~fileCreationMask();
  struct stat old;
  if (::lstat(mapped.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) throw RunFailure("cannot create " + shown + ": Is a directory");
    mode = old.st_mode & 07777;
  } else if (errno != ENOENT) {
    throw RunFailure("cannot create " + shown + ": " + systemReason());
  }
  // One temporary file per target, named after it: writers of one file take
  // turns, so whatever stands under that name was left by a crashed run. It
  // goes, whatever its mode; a symbolic link there goes unfollowed.
  const auto [parent, name] = splitParent(mapped);
  std::string temporary = joinPath(parent, temporaryNameFor(name));
  constexpr int CREATE_NEW = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(temporary.c_str(), CREATE_NEW, mode);
  if (fd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0) {
    fd = ::open(temporary.c_str(), CREATE_NEW, mode);
  }
  if (fd < 0) {
    throw RunFailure("cannot create " + shown + ": " + systemReason());
  }
  memo_.listings.erase(folderOf(mapped));  // it holds a new name now
  filesBeingWritten_.insert(key);
  return std::make_unique<PosixOutputFile>(*this, std::move(key), mapped, shown,
                                           std::move(temporary), fd, mode);
}

namespace {

// A write lock on byte 0, the byte the Windows build locks: Samba maps its
// clients' byte-range locks onto record locks of the server's file, and NFS
// carries record locks between machines, so nodes on several machines take
// turns too. An open-file-description lock belongs to this descriptor alone
// and dies with it, so a run that crashed blocks nobody; where the system
// lacks them, a process-owned lock does the same for one lock per run.
bool lockByteZero(int fd) {
  struct flock byteZero {};
  byteZero.l_type = F_WRLCK;
  byteZero.l_whence = SEEK_SET;
  byteZero.l_start = 0;
  byteZero.l_len = 1;
#ifdef F_OFD_SETLK
  if (::fcntl(fd, F_OFD_SETLK, &byteZero) == 0) return true;
  if (errno != EINVAL) return false;
#endif
  return ::fcntl(fd, F_SETLK, &byteZero) == 0;
}

}  // namespace

std::unique_ptr<HeldLock> PosixPlatform::lockFile(const std::string& path,
                                                  std::chrono::milliseconds wait,
                                                  std::string_view folder) {
  const std::string inFolder = folder.empty() ? std::string() : "in " + std::string(folder);
  const std::string mapped =
      mapDosPath(path, &memo_, inFolder.empty() ? inFolder : "the lock file " + inFolder);
  const std::string shown = shownName(path, mapped);
  const int fd = ::open(mapped.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    // The lock file is made when missing, so only a missing folder is missing.
    if (errno == ENOENT || errno == ENOTDIR) {
      const std::string named =
          folder.empty() ? "the folder of the lock file " + shown : std::string(folder);
      throw RunFailure(named + (errno == ENOENT ? " does not exist" : " is not a folder"));
    }
    throw RunFailure("cannot open the lock file " + shown + (inFolder.empty() ? "" : " ") +
                     inFolder + ": " + systemReason());
  }
  memo_.listings.erase(folderOf(mapped));  // it may hold a new name now
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!lockByteZero(fd)) {
    const bool busy = errno == EAGAIN || errno == EACCES;
    if ((!busy && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      const std::string reason = systemReason();
      ::close(fd);
      if (busy) {
        throw RunFailure("the door list is locked by another run: gave up waiting for " + shown +
                         " after " + std::to_string(wait.count()) + " ms");
      }
      throw RunFailure("cannot lock " + shown + ": " + reason);
    }
    flushConsole();  // the dots so far show while the run waits
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::make_unique<PosixLock>(fd);
}

LocalTime roundedLocalTime(std::time_t seconds, long nanoseconds) {
  if (nanoseconds >= 500000000L) ++seconds;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

LocalTime PosixPlatform::now() {
  timespec instant{};
  ::clock_gettime(CLOCK_REALTIME, &instant);
  return roundedLocalTime(instant.tv_sec, instant.tv_nsec);
}

PosixPlatform::~PosixPlatform() { flushConsole(); }

void PosixPlatform::console(std::string_view text) { consoleBuffer_ += text; }

void PosixPlatform::consoleLine(std::string_view text) {
  consoleBuffer_ += text;
  consoleBuffer_ += '\n';
}

void PosixPlatform::flushConsole() {
  try {
    writeAll(STDOUT_FILENO, consoleBuffer_);
  } catch (const std::system_error&) {
    // A console that cannot be written to must not end the run.
  }
  consoleBuffer_.clear();
  if (warnings_.empty()) return;
  try {
    writeAll(STDERR_FILENO, warnings_);
  } catch (const std::system_error&) {
    // Nor can a warning.
  }
  warnings_.clear();
}

void PosixPlatform::warning(std::string_view text) {
  warnings_ += "tavrell: ";
  warnings_ += text;
  warnings_ += '\n';
}

}  // namespace tavrell
