#include "system/posix_files/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/configured_path.h"
#include "base/run_failure.h"
#include "system/posix_files/file_basics.h"

namespace tavrell::posix {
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

FileContents readFile(NameMemo& memo, std::string& mapped, const std::string& path,
                      std::size_t maxBytes, std::string_view origin) {
  failIfUnmappable(path, origin);
  // The file is looked for by opening it: no other question is asked of
  // its name when it stands there as written.
  int fd = -1;
  bool itself = false;
  mapPath(
      path, &memo,
      [&](const std::string& candidate) {
        fd = openForReading(candidate, itself);
        return fd >= 0 || errno != ENOENT;
      },
      mapped);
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
  if (itself) keepStatus(memo, mapped, info);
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

}  // namespace tavrell::posix
