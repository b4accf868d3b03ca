#pragma once

#include <set>
#include <string>

#include "platform/buffered_console.h"
#include "platform/platform.h"

namespace tavrell {

/// The platform of a Windows host, where the DOS conventions of the files
/// (drive letters, backslashes, names without regard to case) are native.
/// Paths go to the system as the files give them, as bytes.
class WindowsPlatform : public Platform, public BufferedConsole {
 public:
  WindowsPlatform();
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;
  FileContents readFile(const std::string& path, std::size_t maxBytes,
                        std::string_view origin) override;
  std::unique_ptr<OutputFile> createFile(const std::string& path, std::string_view origin) override;
  std::unique_ptr<LockFile> openLock(const std::string& path, const std::string& likePath,
                                     std::string_view folder) override;
  OutputSurvey surveyOutput(const std::string& path, std::string_view origin) override;
  std::vector<std::string> currentFolderNames() override;
  void lookAs(const std::string& user) override;
  CheckingAccount checkingAccount() override;
  std::unique_ptr<RecordFile> openRecordFile(const std::string& path, const std::string& likePath,
                                             bool forAppending, std::string_view origin) override;
  std::string appendToLog(const std::string& path, std::string_view bytes,
                          std::string_view origin) override;
  LocalTime now() override;
  std::chrono::steady_clock::time_point steadyNow() override;
  void removeLeftover(const std::string& path) override;

 private:
  friend class WindowsOutputFile;
  std::set<std::string> filesBeingWritten_;
};

}  // namespace tavrell
