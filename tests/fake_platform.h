#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tavrell {

/// An in-memory platform: files by path, a clock the test sets, the console
/// as one text with "\n" line ends, and the warnings. A path finds a file as
/// on the real systems: the exact name first, otherwise the byte-wise first
/// whose path is the same DOS path ("\\" and "/" alike, letter case ignored);
/// a new file takes the path as written.
class FakePlatform : public Platform {
 public:
  std::map<std::string, std::string> files;
  std::string consoleText;
  LocalTime clock{2026, 12, 6, 14, 5, 0};
  int clockReadings = 0;
  std::set<std::string> lockedByOthers;               // tryLock of these fails
  std::set<std::string> locksHeld;                    // a second lock on one of these fails
  std::map<std::string, std::string> lockLikePaths;   // each lock opened, and its likePath
  std::chrono::steady_clock::time_point steadyClock;  // moved on by waiting for a lock alone
  int consoleFlushes = 0;
  std::vector<std::string> warnings;                       // each without "tavrell: "
  CheckingAccount account{"sysop", {"sysop"}, false, {}};  // whom the check looks as
  std::string folderOwner;                                 // each survey's folderOwner

  FileContents readFile(const std::string& path, std::size_t maxBytes,
                        std::string_view origin) override;
  std::unique_ptr<OutputFile> createFile(const std::string& path, std::string_view origin) override;
  std::unique_ptr<LockFile> openLock(const std::string& path, const std::string& likePath,
                                     std::string_view folder) override;
  OutputSurvey surveyOutput(const std::string& path, std::string_view origin) override;
  std::string surveyLock(const std::string&, std::string_view) override { return {}; }
  std::vector<std::string> currentFolderNames() override;
  void lookAs(const std::string& user) override;
  CheckingAccount checkingAccount() override { return account; }
  std::string currentFolder() override { return "C:\\BBS"; }
  std::unique_ptr<RecordFile> openRecordFile(const std::string& path, const std::string& likePath,
                                             bool forAppending, std::string_view origin) override;
  std::string appendToLog(const std::string& path, std::string_view bytes,
                          std::string_view origin) override;
  LocalTime now() override;
  std::chrono::steady_clock::time_point steadyNow() override { return steadyClock; }
  void removeLeftover(const std::string& path) override;
  void console(std::string_view text) override;
  void consoleLine(std::string_view text) override;
  void flushConsole() override { ++consoleFlushes; }
  void warning(std::string_view text) override { warnings.emplace_back(text); }
  bool warningsShowWithText() override { return oneScreen; }
  bool oneScreen = false;  // the console text and the warnings on one terminal

  /// The key in `files` of the file that `path` names, or the empty text.
  std::string storedName(const std::string& path) const;
  /// The key under which a file written to `path` is kept: the file's own
  /// when there is one, otherwise the name as written in the folder as the
  /// other files spell it.
  std::string nameForWrite(const std::string& path) const;

  std::set<std::string> openForWrite;  // in upper case, with "\\" between names
  std::set<std::string> replaceFails;  // replacing these fails
  std::set<std::string> putBackFails;  // putting these back fails
  std::set<std::string> unwritable;    // neither these nor their folders may be written
  std::set<std::string> appendFails;   // appending to these fails, as on a full disk
  std::set<std::string> logFails;      // appending to these logs fails
  std::size_t recordBytesRead = 0;     // by readAt of every record file
  /// "replace PATH", "flush FOLDER", "append PATH", "sync PATH" and
  /// "truncate PATH", in the order they happened.
  std::vector<std::string> events;
};

}  // namespace tavrell
