#include "system/posix_files/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "base/configured_path.h"
#include "base/run_failure.h"
#include "system/posix_files/file_basics.h"
#include "system/posix_files/file_owner.h"

namespace tavrell::posix {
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

}  // namespace

std::unique_ptr<RecordFile> openRecordFile(NameMemo& memo, std::string& mapped,
                                           const std::string& path, const std::string& likePath,
                                           bool forAppending, std::string_view origin) {
  failIfUnmappable(path, origin);
  const int open = (forAppending ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
  // Looked for by opening it, as a file to read is.
  int fd = -1;
  mapPath(
      path, &memo,
      [&](const std::string& candidate) {
        fd = ::open(candidate.c_str(), open);
        return fd >= 0 || errno != ENOENT;
      },
      mapped);
  if (fd < 0) fd = ::open(mapped.c_str(), open);
  if (fd < 0 && errno == ENOENT && forAppending) {
    // Nodes that run as different users of one group all append to it.
    fd = createLike(mapped, likePath, O_RDWR | O_NONBLOCK | O_CLOEXEC, memo);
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

}  // namespace tavrell::posix
