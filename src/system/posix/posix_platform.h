#pragma once

#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/buffered_console.h"
#include "platform/platform.h"

namespace tavrell {

/// What one run has learnt of its directories: how each name looked up in
/// each directory maps, and the names that directories hold; and, so that no
/// path is asked after twice, the status of a file found (its own, never
/// that of a link's target) until the next step takes it, and each folder's
/// identity.
struct NameMemo {
  std::map<std::string, std::string, std::less<>> names;
  std::map<std::string, std::vector<std::string>, std::less<>> listings;
  std::map<std::string, struct stat, std::less<>> statuses;
  std::map<std::string, std::string, std::less<>> folderKeys;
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
  friend class PosixOutputFile;
  std::set<std::string> filesBeingWritten_;
};

}  // namespace tavrell
