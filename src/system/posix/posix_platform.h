#pragma once

#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/buffered_console.h"
#include "platform/platform.h"

namespace tavrell {

class PosixOutputFile;

/// What one run has learnt of its directories: how each name looked up in
/// each directory maps, and the names that directories hold; and, so that no
/// path is asked after twice, the status of a file found (its own, never
/// that of a link's target) until the next step takes it, and each folder's
/// identity. A run touches a handful of folders and files, so each table is
/// a short list searched from the front, whose texts mostly fit in place.
struct NameMemo {
  struct Name {
    std::string folder;  // as mapped: "" for the current one
    std::string asWritten;
    std::string found;
  };
  /// A folder's names, each as a type (see `ENTRY_LINK`), the name and a
  /// NUL; `current` is false once the run made a name there.
  struct Listing {
    std::string folder;
    std::string entries;
    bool current = false;
  };
  struct Status {
    std::string path;
    struct stat info;
    bool held = false;
  };
  struct Folder {
    std::string path;
    bool known = false;  // false: it could not be asked; its path stands for it
    dev_t device = 0;
    ino_t inode = 0;
  };
  static constexpr char ENTRY_LINK = 'l';
  static constexpr char ENTRY_OTHER = 'o';  // anything known not to be a link
  static constexpr char ENTRY_UNKNOWN = '?';

  std::vector<Name> names;
  std::vector<Listing> listings;
  std::vector<Status> statuses;
  std::vector<Folder> folders;
};

/// A path mapped onto this system: each name is looked up in its directory
/// without regard to letter case; names not found stay as written. With a
/// memo, a name already mapped is not looked up again.
/// Paths that cannot be mapped (drive letters, network paths) fail naming
/// `origin`.
std::string mapDosPath(const std::string& path, NameMemo* memo = nullptr,
                       std::string_view origin = {});

/// The local time of an instant, rounded to the nearest second first, so the
/// date and the time always agree.
LocalTime roundedLocalTime(std::time_t seconds, long nanoseconds);

/// The platform of a Linux or other POSIX host.
class PosixPlatform : public Platform, public BufferedConsole {
 public:
  PosixPlatform();
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;
  FileContents readFile(const std::string& path, std::size_t maxBytes,
                        std::string_view origin) override;
  std::unique_ptr<OutputFile> createFile(const std::string& path, std::string_view origin) override;
  std::unique_ptr<LockFile> openLock(const std::string& path, const std::string& likePath,
                                     std::string_view folder) override;
  OutputSurvey surveyOutput(const std::string& path, std::string_view origin) override;
  std::vector<std::string> currentFolderNames() override;
  std::unique_ptr<RecordFile> openRecordFile(const std::string& path, const std::string& likePath,
                                             bool forAppending, std::string_view origin) override;
  LocalTime now() override;
  std::chrono::steady_clock::time_point steadyNow() override;
  void removeLeftover(const std::string& path) override;

 private:
  // A run maps the same few folders again and again.
  NameMemo memo_;
  // Reused for each path mapped, so that mapping one allocates nothing.
  std::string mapped_;
  friend class PosixOutputFile;
  std::vector<const PosixOutputFile*> filesBeingWritten_;
};

}  // namespace tavrell
