/*
 * Gives tests temporary directories and child processes whose output can be examined. A
 * RunningProgram starts its child in the constructor, with standard output and error sent to files
 * in its own ScratchDir; finish() waits for the end and only then reads those files back. The
 * Windows and POSIX halves implement the same members, so tests need not know which one they use.
 * runWithFileSizeLimit stands apart: it captures nothing and returns only a status.
 */
#include "scratch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace tavrell::testing {

// The random runId is drawn once per process and keeps test programs running side by side apart;
// the atomic counter separates directories within one process, so the first two end in -0 and -1.
// Anything already at the path is removed first, so the directory starts empty.
ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  static const unsigned long long runId = std::random_device{}();
  path_ = std::filesystem::temp_directory_path() /
          ("tavrell-test-" + std::to_string(runId) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

// The error_code overload matters: an exception leaving a destructor would end the whole test
// program.
ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path target = path_ / name;
  std::filesystem::create_directories(target.parent_path());
  // Binary mode keeps "\r\n" and "\n" exactly as the test gave them on Windows too.
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this check covers it.
  if (!out) throw std::runtime_error("cannot write " + target.string());
}

std::string ScratchDir::read(const std::string& name) const { return readFileBytes(path_ / name); }

bool ScratchDir::exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

std::vector<std::string> ScratchDir::listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    if (entry.is_regular_file()) {
      // generic_string() puts "/" between folders on every platform, so expected names can be
      // written one way. Folders themselves are not listed, even empty ones.
      names.push_back(std::filesystem::relative(entry.path(), path_).generic_string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  // For an empty file this sets the failbit on bytes, not on in, and str() still returns an empty
  // string.
  bytes << in.rdbuf();
  return bytes.str();
}

#ifdef _WIN32

namespace {

// The TRUE in the attributes makes the handle inheritable, without which the child could not use
// it as a standard stream. The caller must close it.
HANDLE inheritableFile(const std::filesystem::path& path, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE file = ::CreateFileA(path.string().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inherit, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path.string());
  return file;
}

std::string quoted(const std::string& argument) {
  // An empty argument has to become "" or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string text(1, '"');
  text += argument;
  text += '"';
  return text;
}

}  // namespace

RunningProgram::RunningProgram(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& directory, StandardOutput output) {
  std::string commandLine = quoted(program);
  for (const std::string& argument : arguments) {
    commandLine += ' ';
    commandLine += quoted(argument);
  }
  HANDLE in = inheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = INVALID_HANDLE_VALUE;
  if (output == StandardOutput::CLOSED_PIPE) {
    HANDLE reading = INVALID_HANDLE_VALUE;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(&reading, &out, &inherit, 0)) throw std::runtime_error("cannot make a pipe");
    ::CloseHandle(reading);
    // finish() reads "out" in either mode, so an empty file has to exist when the output goes to
    // the pipe.
    capture_.write("out", "");
  } else {
    out = inheritableFile(capture_.path() / "out", GENERIC_WRITE, CREATE_ALWAYS);
  }
  HANDLE err = inheritableFile(capture_.path() / "err", GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // Without this flag the three handles set below would be ignored.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // The first TRUE lets the child inherit the handles. This process closes its own copies straight
  // afterwards, whether or not the start succeeded.
  const BOOL started = ::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, directory.string().c_str(), &startup, &process);
  ::CloseHandle(in);
  ::CloseHandle(out);
  ::CloseHandle(err);
  if (!started) throw std::runtime_error("cannot start " + commandLine);
  ::CloseHandle(process.hThread);
  process_ = reinterpret_cast<long long>(process.hProcess);
}

// Waits before the members are destroyed, since capture_ then removes the files the child writes
// to. A program that never ends by itself must be killed first, or this blocks.
RunningProgram::~RunningProgram() {
  if (!finished_) finish();
}

// 137 is 128 + 9, the status the POSIX half reports for a program ended by SIGKILL.
void RunningProgram::kill() { ::TerminateProcess(reinterpret_cast<HANDLE>(process_), 137); }

// Call it once at most: it closes the process handle. Setting finished_ keeps the destructor from
// waiting on that handle again.
ProcessResult RunningProgram::finish() {
  HANDLE process = reinterpret_cast<HANDLE>(process_);
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  finished_ = true;
  ProcessResult result;
  result.exitStatus = static_cast<int>(code);
  result.out = capture_.read("out");
  result.err = capture_.read("err");
  return result;
}

std::string consoleLines(std::string text) {
  // Stepping by 2 passes the inserted "\r" and the "\n" after it. In "a\nb" the match is at 1, the
  // text becomes "a\r\nb" and the search resumes at 3; a step of 1 would find the same "\n" for
  // ever.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
    text.insert(at, 1, '\r');
  }
  return text;
}

#else

RunningProgram::RunningProgram(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& directory, StandardOutput output) {
  const std::string outPath = (capture_.path() / "out").string();
  const std::string errPath = (capture_.path() / "err").string();
  // The pointers borrow the callers' strings, which outlive the spawn call. The list must end with
  // a null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  int pipeEnds[2] = {-1, -1};
  if (output == StandardOutput::CLOSED_PIPE) {
    // O_CLOEXEC keeps the pipe's own descriptors out of the started program; the copy that dup2
    // makes as descriptor 1 does not carry the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    ::close(pipeEnds[0]);  // nobody reads
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    capture_.write("out", "");
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // File actions run in the order they were added, so the capture files are opened before the
  // directory changes.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // The program starts with SIGPIPE as a shell would give it, whatever this
  // process does with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The signal set has no effect unless this flag is set.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // posix_spawn returns the error number itself instead of -1, hence the test against 0 below.
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  process_ = pid;
}

RunningProgram::~RunningProgram() {
  if (!finished_) finish();
}

// Valid only before finish(): once the child has been waited for, its pid may belong to another
// process. The leading :: is needed because the member hides the system call.
void RunningProgram::kill() { ::kill(static_cast<pid_t>(process_), SIGKILL); }

ProcessResult RunningProgram::finish() {
  int status = 0;
  // A signal can interrupt the wait before the child has ended, so EINTR means try again.
  while (::waitpid(static_cast<pid_t>(process_), &status, 0) < 0 && errno == EINTR) {
  }
  finished_ = true;
  ProcessResult result;
  // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = capture_.read("out");
  result.err = capture_.read("err");
  return result;
}

std::string consoleLines(std::string text) { return text; }

#endif

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory, StandardOutput output) {
  RunningProgram running(program, arguments, directory, output);
  return running.finish();
}

#ifndef _WIN32
// Forks instead of spawning because the limits must be set inside the child, before execv. The
// argument list is built before the fork, so the child only makes system calls.
int runWithFileSizeLimit(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory, unsigned long long limit,
                         PastTheLimit past) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // _exit skips the exit handlers and buffered output copied from the test process. 126 reports
    // a failed chdir and 127 a failed execv.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::signal(SIGXFSZ, past == PastTheLimit::WRITE_FAILS ? SIG_IGN : SIG_DFL);
    // SIGXFSZ dumps core by default; a core limit of 0 keeps that file from appearing.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // The hard limit equals the soft one, so an unprivileged program cannot raise it again. Both
    // the limit and an ignored SIGXFSZ survive execv.
    const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    ::setrlimit(RLIMIT_FSIZE, &size);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

}  // namespace tavrell::testing
