#pragma once

#include <string>

#include "platform/buffered_console.h"
#include "platform/platform.h"
#include "system/posix_names/posix_names.h"
#include "system/posix_outputs/output_file.h"

namespace tavrell {

/// The platform of a Linux or other POSIX host. Each part of the seam is a
/// job of its own in this folder; the platform holds what they share: what
/// the run has learnt of its folders, and the files open for writing.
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
  // A run maps the same few folders again and again.
  NameMemo memo_;
  // Reused for each path mapped, so that mapping one allocates nothing.
  std::string mapped_;
  posix::FilesBeingWritten filesBeingWritten_;
};

}  // namespace tavrell
