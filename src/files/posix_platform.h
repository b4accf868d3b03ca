#pragma once

#include <ctime>
#include <set>
#include <string>

#include "files/platform.h"

namespace tavrell {

/// A path mapped onto this system: each name is looked up in its directory
/// without regard to letter case; names not found stay as written.
std::string mapDosPath(const std::string& path);

/// The local time of an instant, rounded to the nearest second first, so the
/// date and the time always agree.
LocalTime roundedLocalTime(std::time_t seconds, long nanoseconds);

/// The platform of a Linux or other POSIX host.
class PosixPlatform : public Platform {
 public:
  FileContents readFile(const std::string& path) override;
  std::unique_ptr<OutputFile> createFile(const std::string& path) override;
  std::unique_ptr<HeldLock> lockFile(const std::string& path,
                                     std::chrono::milliseconds wait) override;
  LocalTime now() override;
  void console(std::string_view text) override;
  void consoleLine(std::string_view text) override;

 private:
  friend class PosixOutputFile;
  std::set<std::string> filesBeingWritten_;
};

}  // namespace tavrell
