#include "system/posix_files/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "base/run_failure.h"
#include "system/posix_files/file_basics.h"
#include "system/posix_files/file_owner.h"

namespace tavrell::posix {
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

std::unique_ptr<LockFile> openLock(NameMemo& memo, std::string& mapped, const std::string& path,
                                   const std::string& likePath, std::string_view folder) {
  if (mayBeUnmappable(path)) failIfUnmappable(path, lockOrigin(folder));
  // A planted link must not make the run create or lock a file elsewhere.
  constexpr int OPEN = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // Looked for by opening it, as a file to read is.
  int fd = -1;
  mapPath(
      path, &memo,
      [&](const std::string& candidate) {
        fd = ::open(candidate.c_str(), OPEN);
        return fd >= 0 || errno != ENOENT;
      },
      mapped);
  std::string shown = shownName(path, mapped);
  if (fd < 0) fd = ::open(mapped.c_str(), OPEN);
  if (fd < 0 && errno == ENOTDIR)
    throw RunFailure(folderDiagnostic(lockFolderNamed(folder, shown), FolderState::NOT_A_FOLDER));
  if (fd < 0 && errno == ENOENT) {
    // Nodes that run as different users of one group all take this lock.
    fd = createLike(mapped, likePath, OPEN, memo);
    if (fd < 0 && errno == EEXIST) {
      fd = ::open(mapped.c_str(), OPEN);  // another run made it just now
    } else if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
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

std::string surveyLock(NameMemo& memo, std::string& mapped, const std::string& path,
                       std::string_view folder) {
  if (mayBeUnmappable(path)) {
    try {
      failIfUnmappable(path, lockOrigin(folder));
    } catch (const RunFailure& failure) {
      return failure.what();
    }
  }
  mapPath(
      path, &memo,
      [&memo](const std::string& candidate) { return presentByStatus(candidate, &memo); }, mapped);
  const std::string shown = shownName(path, mapped);
  struct stat info;
  if (::lstat(mapped.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) return lockOpenDiagnostic(shown, folder, LOCK_IS_A_LINK);
    if (S_ISDIR(info.st_mode)) return lockOpenDiagnostic(shown, folder, std::strerror(EISDIR));
    if (::faccessat(AT_FDCWD, mapped.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
      return lockOpenDiagnostic(shown, folder, systemReason());
    }
    if (!S_ISREG(info.st_mode)) return lockOpenDiagnostic(shown, folder, LOCK_NOT_REGULAR);
    return {};
  }
  if (errno != ENOENT && errno != ENOTDIR) return lockOpenDiagnostic(shown, folder, systemReason());
  // Made when missing, so only its folder can be missing, or be a file.
  if (const FolderState state = folderStateOf(mapped); state != FolderState::PRESENT) {
    return folderDiagnostic(lockFolderNamed(folder, shown), state);
  }
  const std::string parent(splitParent(mapped).first);
  if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return lockOpenDiagnostic(shown, folder, systemReason());
  }
  return {};
}

}  // namespace tavrell::posix
