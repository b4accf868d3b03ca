#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/platform.h"

namespace tavrell {

/// An in-memory platform: files by path exactly as given, a clock the test
/// sets, the console as one text with "\n" line ends, and the warnings.
class FakePlatform : public Platform {
 public:
  std::map<std::string, std::string> files;
  std::string consoleText;
  LocalTime clock{2026, 12, 6, 14, 5, 0};
  int clockReadings = 0;
  std::set<std::string> lockedByOthers;  // lockFile of these fails
  std::set<std::string> locksHeld;
  std::vector<std::string> warnings;  // each without "tavrell: "

  FileContents readFile(const std::string& path, std::string_view origin) override;
  std::unique_ptr<OutputFile> createFile(const std::string& path, std::string_view origin) override;
  std::unique_ptr<HeldLock> lockFile(const std::string& path, std::chrono::milliseconds wait,
                                     std::string_view folder) override;
  LocalTime now() override;
  void console(std::string_view text) override;
  void consoleLine(std::string_view text) override;
  void flushConsole() override {}
  void warning(std::string_view text) override { warnings.emplace_back(text); }

  std::set<std::string> openForWrite;
};

}  // namespace tavrell
