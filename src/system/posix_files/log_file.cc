/*
 * Appends lines to the log and reports trouble as text instead of throwing it. The path is checked
 * by `whyNoLogPath`, mapped through the memo, opened or created, confirmed to be a regular file,
 * and then written in one go. Each failure goes through the `cannot` helper, and an empty result
 * means the bytes were written.
 */
#include "system/posix_files/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/configured_path.h"
#include "base/dos_path.h"
#include "system/posix_files/file_basics.h"

namespace tavrell::posix {

std::string whyNoLogPath(const std::string& path) {
  if (const std::string_view why = whyNoFileName(path); !why.empty()) return std::string(why);
  if (mayBeUnmappable(path)) return whyUnmappable(path, splitDosPath(path));
  return {};
}

std::string appendToLog(NameMemo& memo, const std::string& path, std::string_view bytes,
                        std::string_view origin) {
  const auto cannot = [&](std::string_view shown, std::string_view why) {
    return logAppendDiagnostic(shown, origin, why);
  };
  // Checked first because `mapDosPath` throws on a path it cannot map, while this function answers
  // with text.
  if (const std::string why = whyNoLogPath(path); !why.empty()) return cannot(path, why);
  const std::string mapped = mapDosPath(path, &memo);
  // O_APPEND: the lines of nodes that fail at once stay whole, one after another.
  constexpr int APPEND = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  // Tried without O_CREAT first, so that ENOENT shows when the folder's remembered listing has to
  // be dropped.
  int fd = ::open(mapped.c_str(), APPEND);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(mapped.c_str(), APPEND | O_CREAT, 0666 & ~fileCreationMask());
    if (fd >= 0) forgetListing(memo, folderOf(mapped));  // it holds a new name now
  }
  if (fd < 0) return cannot(shownName(path, mapped), systemReason());
  std::string failure;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    failure = cannot(shownName(path, mapped), notRegularReason(info.st_mode));
  } else {
    // Caught here so that the descriptor is still closed below.
    try {
      writeAll(fd, bytes);
    } catch (const std::system_error& error) {
      failure = cannot(shownName(path, mapped), std::strerror(error.code().value()));
    }
  }
  ::close(fd);
  return failure;
}

}  // namespace tavrell::posix
