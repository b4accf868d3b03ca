#pragma once

#include <chrono>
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
  /// `heldOpenWait`: how long an attempt on a file that another program
  /// holds open is repeated before the run gives up on it.
  explicit WindowsPlatform(std::chrono::milliseconds heldOpenWait = LOCK_WAIT);
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;
  FileContents readFile(const std::string& path, std::size_t maxBytes,
                        std::string_view origin) override;
  std::unique_ptr<OutputFile> createFile(const std::string& path, std::string_view origin) override;
  std::unique_ptr<LockFile> openLock(const std::string& path, const std::string& likePath,
                                     std::string_view folder) override;
  OutputSurvey surveyOutput(const std::string& path, std::string_view origin) override;
  std::string surveyLock(const std::string& path, std::string_view folder) override;
  std::vector<std::string> currentFolderNames() override;
  void lookAs(const std::string& user) override;
  CheckingAccount checkingAccount() override;
  std::string currentFolder() override;
  std::unique_ptr<RecordFile> openRecordFile(const std::string& path, const std::string& likePath,
                                             bool forAppending, std::string_view origin) override;
  std::string appendToLog(const std::string& path, std::string_view bytes,
                          std::string_view origin) override;
  LocalTime now() override;
  std::chrono::steady_clock::time_point steadyNow() override;
  void removeLeftover(const std::string& path) override;

 private:
  friend class WindowsOutputFile;
  template <class Attempt>
  bool retryWhileHeldOpen(const std::string& path, Attempt&& attempt);
  std::string failureReason(const std::string& path) const;

  std::set<std::string> filesBeingWritten_;
  std::chrono::milliseconds heldOpenWait_;
};

}  // namespace tavrell
