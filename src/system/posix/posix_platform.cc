/*
 * Carries out the platform's calls by handing each to a function that does that one job. The
 * object adds what these calls share: the memo of folders, a buffer for mapped paths and the
 * record of files being written. Console output goes through the BufferedConsole base, which is
 * given the two write functions below. After lookAs has changed the user, later calls act with
 * that user's rights and start from an empty memo.
 */
#include "system/posix/posix_platform.h"

#include <unistd.h>

#include <system_error>

#include "system/posix/current_folder.h"
#include "system/posix/posix_clock.h"
#include "system/posix_accounts/posix_accounts.h"
#include "system/posix_files/file_basics.h"
#include "system/posix_files/lock_file.h"
#include "system/posix_files/log_file.h"
#include "system/posix_files/read_file.h"
#include "system/posix_files/record_file.h"
#include "system/posix_outputs/output_survey.h"
#include "system/posix_outputs/output_target.h"

namespace tavrell {
namespace {

// writeAll throws when a write fails, and what is left of `bytes` is then dropped. Just
// std::system_error is caught, so another exception still gets through.
void writeStandardOutput(std::string_view bytes) {
  try {
    posix::writeAll(STDOUT_FILENO, bytes);
  } catch (const std::system_error&) {
    // A console that cannot be written to must not end the run.
  }
}

void writeStandardError(std::string_view bytes) {
  try {
    posix::writeAll(STDERR_FILENO, bytes);
  } catch (const std::system_error&) {
    // Nor can a warning.
  }
}

}  // namespace

// The last argument is true only where standard output and standard error are both terminals;
// redirecting either one makes it false.
PosixPlatform::PosixPlatform()
    : BufferedConsole(writeStandardOutput, writeStandardError, "\n",
                      ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1) {}

FileContents PosixPlatform::readFile(const std::string& path, std::size_t maxBytes,
                                     std::string_view origin) {
  // `mapped_` is working space that the next call may overwrite, so nothing should count on its
  // content between calls.
  return posix::readFile(memo_, mapped_, path, maxBytes, origin);
}

// The namespace has to be named: a bare currentFolder() would find this method again and call
// itself without end. The same goes for the other methods that share a name with their function.
std::string PosixPlatform::currentFolder() { return posix::currentFolder(); }

std::unique_ptr<OutputFile> PosixPlatform::createFile(const std::string& path,
                                                      std::string_view origin) {
  return posix::createOutputFile(memo_, mapped_, filesBeingWritten_, path, origin);
}

void PosixPlatform::removeLeftover(const std::string& path) {
  posix::removeLeftover(memo_, mapped_, path);
}

std::unique_ptr<LockFile> PosixPlatform::openLock(const std::string& path,
                                                  const std::string& likePath,
                                                  std::string_view folder) {
  return posix::openLock(memo_, mapped_, path, likePath, folder);
}

std::unique_ptr<RecordFile> PosixPlatform::openRecordFile(const std::string& path,
                                                          const std::string& likePath,
                                                          bool forAppending,
                                                          std::string_view origin) {
  return posix::openRecordFile(memo_, mapped_, path, likePath, forAppending, origin);
}

std::string PosixPlatform::appendToLog(const std::string& path, std::string_view bytes,
                                       std::string_view origin) {
  return posix::appendToLog(memo_, path, bytes, origin);
}

OutputSurvey PosixPlatform::surveyOutput(const std::string& path, std::string_view origin) {
  return posix::surveyOutput(memo_, mapped_, path, origin);
}

std::string PosixPlatform::surveyLock(const std::string& path, std::string_view folder) {
  return posix::surveyLock(memo_, mapped_, path, folder);
}

std::vector<std::string> PosixPlatform::currentFolderNames() { return posix::currentFolderNames(); }

void PosixPlatform::lookAs(const std::string& user) {
  // What root saw of the folders is not what the user sees.
  if (takeOnUserForCheck(user)) memo_ = NameMemo();
}

// Looked up anew at each call, so after lookAs it describes the user taken on.
CheckingAccount PosixPlatform::checkingAccount() { return runningAccount(); }

LocalTime PosixPlatform::now() { return localTimeNow(); }

// Meant for measuring spans: unlike now(), this clock does not jump when the system's time is set.
std::chrono::steady_clock::time_point PosixPlatform::steadyNow() {
  return std::chrono::steady_clock::now();
}

}  // namespace tavrell
