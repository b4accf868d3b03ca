#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace tavrell {

/// A local calendar time, already rounded to the whole second.
struct LocalTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

/// The bytes of a file read whole, and how to name the file in diagnostics.
struct FileContents {
  std::string bytes;
  std::string shownName;
};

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
  virtual const std::string& shownName() const = 0;

  /// Replaces the target with exactly `bytes`.
  void commit(std::string_view bytes) {
    write(bytes);
    replace();
  }
};

/// An exclusive lock, held until destroyed.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
};

/// Everything the program needs from the system. Paths are given as the
/// configuration files write them, DOS style; `origin` says where a path came
/// from ("the RIP menu on line 3 of trcfg.001", or empty) and is named in the
/// diagnostics about it. Every failure throws RunFailure.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual FileContents readFile(const std::string& path, std::string_view origin) = 0;
  /// At most one file may be open for writing under one name at a time.
  virtual std::unique_ptr<OutputFile> createFile(const std::string& path,
                                                 std::string_view origin) = 0;
  /// Waits at most `wait` for the lock named by `path`, made when missing.
  /// `folder` names the folder that holds it ("the data folder DATA on line 1
  /// of trcfg.001"); a folder that does not exist is reported as such.
  virtual std::unique_ptr<HeldLock> lockFile(const std::string& path,
                                             std::chrono::milliseconds wait,
                                             std::string_view folder) = 0;
  /// One reading of the clock.
  virtual LocalTime now() = 0;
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
};

}  // namespace tavrell
