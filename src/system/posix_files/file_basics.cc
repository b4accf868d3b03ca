/*
 * Holds what the file jobs have in common: the wording of failures, a look at the folder a file
 * stands in, a write that finishes, and the creation mask. systemReason reads `errno`, so it has
 * to be called before another system call can change it.
 */
#include "system/posix_files/file_basics.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "system/posix_names/posix_names.h"

namespace tavrell::posix {

std::string systemReason() { return std::strerror(errno); }

std::string shownName(std::string_view path, std::string_view mapped) {
  if (mapped == path) return std::string(path);
  return std::string(mapped) + " (from " + std::string(path) + ")";
}

std::string notRegularReason(mode_t mode) {
  return "it is " + kindOf(mode) + ", not a regular file";
}

std::string notRegularRecordFailure(const std::string& shown, mode_t mode) {
  return "cannot open " + shown + ": " + notRegularReason(mode);
}

FolderState folderStateOf(const std::string& mapped) {
  const std::string_view parent = splitParent(mapped).first;
  struct stat info {};
  // A path with no folder part stands in the current folder.
  if (::stat(parent.empty() ? "." : std::string(parent).c_str(), &info) == 0) {
    return S_ISDIR(info.st_mode) ? FolderState::PRESENT : FolderState::NOT_A_FOLDER;
  }
  // Any other failure, such as a folder that may not be searched, does not prove the folder
  // missing, so it counts as present.
  return errno == ENOTDIR  ? FolderState::NOT_A_FOLDER
         : errno == ENOENT ? FolderState::MISSING
                           : FolderState::PRESENT;
}

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // A signal came before any byte was written, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw std::system_error(errno, std::generic_category());
    // A write may take fewer bytes than asked: after 3 of 10, the loop goes on with the other 7.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

mode_t fileCreationMask() {
  // Asked once: reading the mask means setting it, and back.
  static const mode_t mask = [] {
    const mode_t read = ::umask(0);
    ::umask(read);
    return read;
  }();
  // The first call settles the answer for the whole run; a later change of the mask does not show
  // here.
  return mask;
}

}  // namespace tavrell::posix
