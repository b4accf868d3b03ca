#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/configured_path.h"
#include "base/local_time.h"

namespace tavrell {

/// The bytes of a file read whole, and how to name the file in diagnostics.
struct FileContents {
  std::string bytes;
  std::string shownName;
};

/// The diagnostic of an input larger than any real one of its kind.
inline std::string tooLargeDiagnostic(const std::string& shownName, std::size_t maxBytes) {
  return "cannot read " + shownName + ": larger than " + std::to_string(maxBytes) +
         " bytes, more than such a file ever holds";
}

/// A file being written. Opening it finds every problem with the path at
/// once; nothing reaches the target until `replace`, and a file destroyed
/// before that leaves the target as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  /// Writes `bytes` as the whole new content and flushes them to disk; the
  /// target still holds its old bytes.
  virtual void write(std::string_view bytes) = 0;
  /// Replaces the target with what `write` wrote.
  virtual void replace() = 0;
  /// Called before `replace`: keeps what the target holds now aside (or
  /// that there is none), so that `putBack` can restore it. What is kept
  /// goes when the file is destroyed.
  virtual void keepOld() = 0;
  /// After `replace`, puts back what `keepOld` kept: the old file, or no
  /// file where there was none.
  virtual void putBack() = 0;
  /// Puts the replacement itself on disk: flushes the target's folder.
  virtual void flushFolder() = 0;
  /// The folder the target stands in; one text for one folder.
  virtual const std::string& folder() const = 0;
  virtual const std::string& shownName() const = 0;

  /// Replaces the target with exactly `bytes`.
  void commit(std::string_view bytes) {
    write(bytes);
    replace();
  }
};

/// Whether the folder a file is to stand in is there to hold it.
enum class FolderState { PRESENT, MISSING, NOT_A_FOLDER };

/// How a run says that a folder cannot hold its files, `folder` named as the
/// configuration names it: "the data folder DATA on line 1 of trcfg.001 does
/// not exist".
inline std::string folderDiagnostic(std::string_view folder, FolderState state) {
  return std::string(folder) +
         (state == FolderState::NOT_A_FOLDER ? " is not a folder" : " does not exist");
}

/// How a run says it cannot make the file that replaces `described` (the
/// file's name with its origin).
inline std::string createDiagnostic(std::string_view described, std::string_view reason) {
  std::string text = "cannot create ";
  text += described;
  text += ": ";
  text += reason;
  return text;
}

/// How a run says it cannot open a file of records: "cannot open
/// DATA\history.csv for appending, the history on line 8 of trcfg.001:
/// Permission denied".
inline std::string recordOpenDiagnostic(std::string_view shownName, bool forAppending,
                                        std::string_view origin, std::string_view reason) {
  std::string text = "cannot open ";
  text += withOrigin(std::string(shownName) + (forAppending ? " for appending" : " for reading"),
                     origin);
  text += ": ";
  text += reason;
  return text;
}

/// How a run says it cannot append to its log.
inline std::string logAppendDiagnostic(std::string_view shownName, std::string_view origin,
                                       std::string_view reason) {
  std::string text = "cannot append to ";
  text += withOrigin(std::string(shownName), origin);
  text += ": ";
  text += reason;
  return text;
}

/// How a run says it cannot open the lock file, `folder` naming the folder
/// that holds it as `LockOpener::openLock` is given it.
inline std::string lockOpenDiagnostic(std::string_view shownName, std::string_view folder,
                                      std::string_view reason) {
  std::string text = "cannot open the lock file ";
  text += shownName;
  if (!folder.empty()) {
    text += " in ";
    text += folder;
  }
  text += ": ";
  text += reason;
  return text;
}

/// What replacing one file would meet, found without changing anything: the
/// checks `createFile` makes before it writes, and the folder's permission,
/// which it finds only by making the file beside the target.
struct OutputSurvey {
  std::string shownName;      // as configured and, where it differs, as mapped
  std::string failure;        // what `createFile` would fail with at once; empty: nothing
  std::string folderFailure;  // the same for making a file in the folder; empty: it could
  bool absent = false;        // nothing stands under the name: the run would make the file
  bool readOnly = false;      // it has the read-only attribute, which the run heeds (Windows)
  std::string linkTarget;     // where a symbolic link in its place leads; empty for no link
  std::string mode;           // the file's mode after the run, "0644"; empty where unknown
  std::string owner;          // owner and group now, by name where known; empty where unknown
  std::string group;
  std::string ownerAfter;  // the same after the run replaced it, as the owner rules keep them
  std::string groupAfter;
  /// The folder the file stands in, or would: a missing one (or a file on
  /// the way) fails every file the run makes there.
  FolderState folderState = FolderState::PRESENT;
  std::string folderOwner;  // the owner of that folder, by name where known; empty where unknown

  /// What opening it to append would fail with, in the words of
  /// `RecordFileOpener::openRecordFile` (the history) and of
  /// `LogAppender::appendToLog` (the log); empty where it would open.
  std::string appendFailure;
  std::string logFailure;

  /// Why a run could not replace the file; empty when it could.
  const std::string& replaceFailure() const { return failure.empty() ? folderFailure : failure; }
};

/// How long a run waits for another run's lock on the door list, and for
/// another program to close a file the run must replace or append to.
inline constexpr std::chrono::milliseconds LOCK_WAIT{10000};

/// A file of records that grows at its end: read at any place, appended to,
/// cut back. Every failure throws RunFailure naming the file.
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  virtual std::uint64_t size() = 0;
  /// At most `count` bytes from `offset`; fewer only at the file's end.
  virtual std::string readAt(std::uint64_t offset, std::size_t count) = 0;
  /// Writes `bytes` at the file's end; `sync` puts them on disk.
  virtual void append(std::string_view bytes) = 0;
  virtual void sync() = 0;
  /// Cuts the file to `size` bytes.
  virtual void truncate(std::uint64_t size) = 0;
  virtual const std::string& shownName() const = 0;
};

/// An exclusive lock, held until destroyed.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
};

/// A lock file open for this run. The lock is taken by `tryLock` and held
/// until the object is destroyed.
class LockFile : public HeldLock {
 public:
  /// Takes the lock. While another run holds it, waits at most `patience`
  /// for it to let go (not at all when zero), and is false when it still
  /// holds it; the wait may also end sooner.
  virtual bool tryLock(std::chrono::microseconds patience) = 0;
  virtual const std::string& shownName() const = 0;
};

// The seam between the program and the system, cut by job so that a
// signature says what a step touches: a step that only reads is handed a
// FileReader, never a FileWriter. Paths are given as the configuration files
// write them, DOS style; `origin` says where a path came from ("the RIP menu
// on line 3 of trcfg.001", or empty) and is named in the diagnostics about
// it. Every failure throws RunFailure.

/// Reads files whole.
class FileReader {
 public:
  virtual ~FileReader() = default;
  /// The whole file, which must be a regular file of at most `maxBytes`
  /// bytes: anything else (a FIFO, a device, a file far too large for what
  /// it holds) fails at once, without waiting for data.
  virtual FileContents readFile(const std::string& path, std::size_t maxBytes,
                                std::string_view origin) = 0;
  /// The folder a path without one is read from, as the system names it.
  virtual std::string currentFolder() = 0;
};

/// Writes files whole, each replacing its target only when committed.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  /// At most one file may be open for writing under one name at a time.
  virtual std::unique_ptr<OutputFile> createFile(const std::string& path,
                                                 std::string_view origin) = 0;
  /// Removes the temporary file that a run killed while replacing `path`
  /// left beside it, if there is one.
  virtual void removeLeftover(const std::string& path) = 0;
};

/// Opens lock files, so that runs of several nodes take turns.
class LockOpener {
 public:
  virtual ~LockOpener() = default;
  /// Opens the lock file `path`, never through a symbolic link. When it has
  /// to make it, it gives it the mode and group of `likePath`, so that every
  /// user who may write that file may take the lock. `folder` names the
  /// folder that holds it ("the data folder DATA on line 1 of trcfg.001"); a
  /// folder that does not exist is reported as such.
  virtual std::unique_ptr<LockFile> openLock(const std::string& path, const std::string& likePath,
                                             std::string_view folder) = 0;
};

/// Opens files of records, which grow at their end.
class RecordFileOpener {
 public:
  virtual ~RecordFileOpener() = default;
  /// Opens a file of records. For appending, a missing file is made, with
  /// the mode and group of `likePath` as the lock file is; for reading alone,
  /// a missing file fails.
  virtual std::unique_ptr<RecordFile> openRecordFile(const std::string& path,
                                                     const std::string& likePath, bool forAppending,
                                                     std::string_view origin) = 0;
};

/// Whom the sysop's check looks as.
struct CheckingAccount {
  std::string user;
  std::vector<std::string> groups;  // the primary group first
  bool superuser = false;           // root: permissions that stop a host's user pass
  std::string unknowable;           // what this system keeps from the check; empty: nothing
};

/// Appends to the sysop's log of diagnostics. A log that cannot be written
/// must not change what a run does, so this one throws no RunFailure.
class LogAppender {
 public:
  virtual ~LogAppender() = default;
  /// Appends `bytes` at the end of the file `path` in one write, making the
  /// file when it is missing; several nodes may append to one log at once.
  /// Returns why it could not ("cannot append to ...: Permission denied"),
  /// naming the file with `origin`; empty when it could.
  virtual std::string appendToLog(const std::string& path, std::string_view bytes,
                                  std::string_view origin) = 0;
};

/// Looks at the file system without changing it, for the sysop's check.
class FileInspector {
 public:
  virtual ~FileInspector() = default;
  /// Takes on `user`, with their groups, for the rest of this process, so
  /// that every look after it gets the answers a run as that user would;
  /// fails, saying why, where it cannot.
  virtual void lookAs(const std::string& user) = 0;
  /// Whom the looks are made as now.
  virtual CheckingAccount checkingAccount() = 0;
  /// What a run replacing `path`, or appending to it, would meet; changes
  /// nothing.
  virtual OutputSurvey surveyOutput(const std::string& path, std::string_view origin) = 0;
  /// What `LockOpener::openLock` would fail with for the same `path` and
  /// `folder`; empty where it would open the lock file, or make it. Opens
  /// and makes nothing.
  virtual std::string surveyLock(const std::string& path, std::string_view folder) = 0;
  /// The names in the current folder.
  virtual std::vector<std::string> currentFolderNames() = 0;
};

/// The system's clocks.
class Clock {
 public:
  virtual ~Clock() = default;
  /// One reading of the calendar clock.
  virtual LocalTime now() = 0;
  /// A clock for waiting, which never goes back.
  virtual std::chrono::steady_clock::time_point steadyNow() = 0;
};

/// The console: progress for the sysop, and warnings.
class Console {
 public:
  virtual ~Console() = default;
  /// Console text without a line end. It may be held back until
  /// `flushConsole`, which the run calls before a diagnostic and at its end.
  virtual void console(std::string_view text) = 0;
  /// Console text and a line end.
  virtual void consoleLine(std::string_view text) = 0;
  /// Shows all console text held back.
  virtual void flushConsole() = 0;
  /// A warning: "tavrell: ", `text` and a line end for standard error, held
  /// back with the console text and shown after it. A run that does all it
  /// was asked to writes none.
  virtual void warning(std::string_view text) = 0;
  /// True when the console text and the warnings show on one terminal, so
  /// that a warning repeating a line of the text would be read twice.
  virtual bool warningsShowWithText() { return false; }
};

/// `count` dots of progress, a line's or a file's worth in one call.
inline void consoleDots(Console& console, std::size_t count) {
  static constexpr std::string_view DOTS =
      "................................................................";
  for (; count > DOTS.size(); count -= DOTS.size()) console.console(DOTS);
  if (count > 0) console.console(DOTS.substr(0, count));
}

/// Everything a whole run needs from the system, which only the run
/// sequence and `main` hold. The console is a virtual base, so that an
/// implementation may take it from a console class of its own.
class Platform : public FileReader,
                 public FileWriter,
                 public LockOpener,
                 public RecordFileOpener,
                 public LogAppender,
                 public FileInspector,
                 public Clock,
                 public virtual Console {};

}  // namespace tavrell
