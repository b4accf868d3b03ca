#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavrell::testing {

/// A fresh directory under the system's temporary directory, removed with
/// everything in it when the test ends.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// Writes `bytes` to `name` below the directory, making folders as needed.
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  /// Every file name below the directory, relative, sorted.
  std::vector<std::string> listing() const;

 private:
  std::filesystem::path path_;
};

std::string readFileBytes(const std::filesystem::path& path);

struct ProcessResult {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

/// Where a started program's standard output goes.
enum class StandardOutput {
  CAPTURED,     // into `ProcessResult::out`
  CLOSED_PIPE,  // a pipe whose reading end is closed before the program starts
};

/// A program started and not yet waited for.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& directory,
                 StandardOutput output = StandardOutput::CAPTURED);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  /// Ends the program at once, as a power cut would: no handler runs.
  void kill();
  /// Waits for the program to end.
  ProcessResult finish();

 private:
  ScratchDir capture_;
  long long process_ = 0;  // a pid, or a process handle on Windows
  bool finished_ = false;
};

/// Runs `program` with `arguments` in `directory` and waits for it.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory,
                         StandardOutput output = StandardOutput::CAPTURED);

#ifndef _WIN32
/// What a run's write past its file size limit does.
enum class PastTheLimit {
  WRITE_FAILS,  // as on a full disk: SIGXFSZ ignored, the write fails
  RUN_ENDS,     // SIGXFSZ ends the run, wherever in its writing it is
};

/// Runs `program` with `arguments` in `directory`, its standard streams on
/// /dev/null and no file allowed past `limit` bytes, and waits for it. The
/// exit status, or 128 and the signal that ended it.
int runWithFileSizeLimit(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory, unsigned long long limit,
                         PastTheLimit past);
#endif

/// Console text as the platform writes it: "\n" line ends become "\r\n" on
/// Windows.
std::string consoleLines(std::string text);

}  // namespace tavrell::testing
