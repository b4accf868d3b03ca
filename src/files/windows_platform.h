#pragma once

#include <set>
#include <string>

#include "files/platform.h"

namespace tavrell {

/// The platform of a Windows host, where the DOS conventions of the files
/// (drive letters, backslashes, names without regard to case) are native.
/// Paths go to the system as the files give them, as bytes.
class WindowsPlatform : public Platform {
 public:
  WindowsPlatform() = default;
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;
  /// Shows what is left of the console text.
  ~WindowsPlatform() override;
  FileContents readFile(const std::string& path, std::string_view origin) override;
  std::unique_ptr<OutputFile> createFile(const std::string& path, std::string_view origin) override;
  std::unique_ptr<HeldLock> lockFile(const std::string& path, std::chrono::milliseconds wait,
                                     std::string_view folder) override;
  LocalTime now() override;
  void console(std::string_view text) override;
  void consoleLine(std::string_view text) override;
  void flushConsole() override;
  void warning(std::string_view text) override;

 private:
  // One write at the end instead of one per dot.
  std::string consoleBuffer_;
  std::string warnings_;
  friend class WindowsOutputFile;
  std::set<std::string> filesBeingWritten_;
};

}  // namespace tavrell
