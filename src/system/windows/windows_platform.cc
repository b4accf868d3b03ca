#include "system/windows/windows_platform.h"

#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <system_error>
#include <thread>
#include <utility>

#include "base/configured_path.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "base/values.h"

namespace tavrell {
namespace {

// The reasons worded as on the other platforms, so diagnostics read alike.
std::string systemReason(DWORD code = ::GetLastError()) {
  // The default argument reads the last error at the moment of the call, so no other system call
  // may come between the failure and this one unless the code was saved first.
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    default:
      break;
  }
  char* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
  // `text`, hence the cast; LocalFree has to release it. Inserts are ignored because no arguments
  // are passed for them.
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
  ::LocalFree(text);
  // System messages end in a full stop and a line break, which would look odd inside a longer
  // sentence. If nothing else is in the text, npos + 1 is 0 and the whole of it is erased.
  reason.erase(reason.find_last_not_of(" \r\n.") + 1);
  return reason;
}

std::string fullPath(const std::string& path) {
  char buffer[MAX_PATH * 4];
  const DWORD length = ::GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  // Zero means failure, and a length not below the buffer's size means the path did not fit. In
  // both cases the path is used as given.
  if (length == 0 || length >= sizeof buffer) return path;
  return std::string(buffer, length);
}

// Whether `code`, met on `path`, says another program has the file open: a
// sharing violation, or a denied access where the file itself may be
// deleted by this run, so that only a handle open on it stands in the way.
bool heldOpenByAnother(DWORD code, const std::string& path) {
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) return true;
  if (code != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }
  HANDLE probe =
      ::CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_SHARING_VIOLATION;
  ::CloseHandle(probe);
  return true;
}

}  // namespace

// A host shows a menu to a caller, a spreadsheet shows the history: the
// program holding the file lets go in a moment, so an attempt refused for
// that is made again after short, growing pauses, up to the platform's wait.
// The attempt returns true when done, false with the last error set.
template <class Attempt>
bool WindowsPlatform::retryWhileHeldOpen(const std::string& path, Attempt&& attempt) {
  const auto end = std::chrono::steady_clock::now() + heldOpenWait_;
  auto pause = std::chrono::milliseconds(2);
  for (;;) {
    if (attempt()) return true;
    const DWORD code = ::GetLastError();
    if (!heldOpenByAnother(code, path) || std::chrono::steady_clock::now() >= end) {
      ::SetLastError(code);
      return false;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(200));
  }
}

// Why an attempt that `retryWhileHeldOpen` gave up on failed.
std::string WindowsPlatform::failureReason(const std::string& path) const {
  const DWORD code = ::GetLastError();
  if (heldOpenByAnother(code, path)) {
    return "another program has the file open, and did not close it within " +
           std::to_string(heldOpenWait_.count()) + " ms";
  }
  return systemReason(code);
}

namespace {

void writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile counts in 32 bits, so a large text goes in pieces of at most 1 GiB: 2.5 GiB takes
    // at least three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    // A call that succeeds but writes nothing is treated as a failure too, as the loop would
    // otherwise go round for ever.
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
      throw std::system_error(static_cast<int>(::GetLastError()), std::system_category());
    }
    bytes.remove_prefix(written);
  }
}

void writeStream(DWORD stream, std::string_view text) {
  HANDLE out = ::GetStdHandle(stream);
  // A process started without a console may have no standard handles; its output is then dropped
  // silently.
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  try {
    writeAll(out, text);
  } catch (const std::system_error&) {
    // A console that cannot be written to must not end the run.
  }
}

std::string temporaryBeside(const std::string& full) {
  const std::size_t slash = full.find_last_of("\\/");  // npos + 1 is 0: no folder part
  // For "C:\DATA\LOG.TXT" the last separator is at 7, so the first 8 characters, "C:\DATA\", are
  // kept and the new name is made from "LOG.TXT". Being in the target's folder keeps the later
  // move on one volume, where it is a rename.
  return full.substr(0, slash + 1) + temporaryNameFor(full.substr(slash + 1));
}

// Even read-only; a symbolic link goes itself, unfollowed.
void removeTemporary(const std::string& temporary) {
  // Windows refuses to delete a read-only file with "access denied", so the attributes are cleared
  // and the deletion tried once more. Failure is not reported here: in createTemporary, CREATE_NEW
  // then fails on the file still there.
  if (!::DeleteFileA(temporary.c_str()) && ::GetLastError() == ERROR_ACCESS_DENIED &&
      ::SetFileAttributesA(temporary.c_str(), FILE_ATTRIBUTE_NORMAL)) {
    ::DeleteFileA(temporary.c_str());
  }
}

void writeConsole(std::string_view text) { writeStream(STD_OUTPUT_HANDLE, text); }
void writeWarnings(std::string_view text) { writeStream(STD_ERROR_HANDLE, text); }

}  // namespace

// Writes into a file beside the target and moves it over the target, so
// the target holds either its old bytes or all the new ones.
class WindowsOutputFile : public OutputFile {
 public:
  WindowsOutputFile(WindowsPlatform& platform, std::string key, std::string target,
                    std::string full, std::string described, std::string temporary, HANDLE file)
      : platform_(platform),
        key_(std::move(key)),
        target_(std::move(target)),
        full_(std::move(full)),
        described_(std::move(described)),
        temporary_(std::move(temporary)),
        folder_(upperCase(temporary_.substr(0, temporary_.find_last_of("\\/") + 1))),
        file_(file) {}

  ~WindowsOutputFile() override {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
    if (!replaced_) ::DeleteFileA(temporary_.c_str());
    if (old_ == Old::KEPT) ::DeleteFileA(kept_.c_str());
    platform_.filesBeingWritten_.erase(key_);
  }

  // Takes the whole contents in one call, since it closes the file at the end; it must come before
  // replace, which could not move a file still held open without sharing. If it throws, the handle
  // stays open for the destructor to close.
  void write(std::string_view bytes) override {
    try {
      writeAll(file_, bytes);
    } catch (const std::system_error& error) {
      throw RunFailure("cannot write " + described_ + ": " +
                       systemReason(static_cast<DWORD>(error.code().value())));
    }
    // The bytes must reach the disk before the move, or a power loss could leave the target's name
    // on a file whose contents were not yet written.
    if (!::FlushFileBuffers(file_)) {
      throw RunFailure("cannot write " + described_ + ": " + systemReason());
    }
    ::CloseHandle(std::exchange(file_, INVALID_HANDLE_VALUE));
  }

  void replace() override {
    // The old file's attributes stay with the name.
    const DWORD attributes = ::GetFileAttributesA(full_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
      ::SetFileAttributesA(temporary_.c_str(), attributes);
    }
    if (!platform_.retryWhileHeldOpen(full_, [&] { return attemptReplace(); })) {
      throw RunFailure("cannot replace " + described_ + ": " + platform_.failureReason(full_));
    }
    replaced_ = true;
  }

  // The old file is kept as `replace` moves the new one in.
  void keepOld() override {
    kept_ = temporary_;
    kept_.replace(kept_.size() - 3, 3, "old");
    old_ = Old::WANTED;
  }

  void putBack() override {
    const bool done =
        old_ == Old::KEPT
            ? platform_.retryWhileHeldOpen(full_, [&] { return moveOver(kept_); })
            : platform_.retryWhileHeldOpen(full_, [&] {
                return ::DeleteFileA(full_.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND;
              });
    if (!done) {
      throw RunFailure("cannot put back " + described_ + ": " + platform_.failureReason(full_));
    }
    old_ = Old::NONE;
  }

  // The move was written through to disk, the folder's entry with it.
  void flushFolder() override {}

  const std::string& folder() const override { return folder_; }
  const std::string& shownName() const override { return target_; }

 private:
  // One attempt: where the old file is to be kept, a second name for it,
  // which the move leaves standing (a copy where the file system has no
  // such names, as FAT). A file another program holds open without letting
  // it be deleted gets no second name: that name could not go again.
  bool attemptReplace() {
    if (old_ == Old::WANTED) {
      HANDLE probe = ::CreateFileA(full_.c_str(), DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (probe == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_FILE_NOT_FOUND) return false;
        return moveOver(temporary_);  // nothing to keep
      }
      ::CloseHandle(probe);
      bool kept = ::CreateHardLinkA(kept_.c_str(), full_.c_str(), nullptr) != 0;
      if (!kept && ::GetLastError() == ERROR_ALREADY_EXISTS) {  // left by a killed run
        ::DeleteFileA(kept_.c_str());
        kept = ::CreateHardLinkA(kept_.c_str(), full_.c_str(), nullptr) != 0;
      }
      if (!kept && !::CopyFileA(full_.c_str(), kept_.c_str(), FALSE)) return false;
    }
    if (moveOver(temporary_)) {
      if (old_ == Old::WANTED) old_ = Old::KEPT;
      return true;
    }
    const DWORD code = ::GetLastError();
    // Plainly deleted: the second name's attributes are the target's own.
    if (old_ == Old::WANTED) ::DeleteFileA(kept_.c_str());
    ::SetLastError(code);
    return false;
  }

  bool moveOver(const std::string& from) const {
    return ::MoveFileExA(from.c_str(), full_.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }

  WindowsPlatform& platform_;
  std::string key_;
  std::string target_;
  std::string full_;
  std::string described_;
  std::string temporary_;
  std::string folder_;
  HANDLE file_;
  bool replaced_ = false;
  enum class Old { NONE, WANTED, KEPT } old_ = Old::NONE;
  std::string kept_;
};

FileContents WindowsPlatform::readFile(const std::string& path, std::size_t maxBytes,
                                       std::string_view origin) {
  FileContents contents{{}, path};
  const std::string shown = withOrigin(path, origin);
  HANDLE file = INVALID_HANDLE_VALUE;
  const bool opened = retryWhileHeldOpen(path, [&] {
    file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE;
  });
  if (!opened) {
    throw RunFailure("cannot open " + withOrigin(path + " for reading", origin) + ": " +
                     failureReason(path));
  }
  // A device (CON, NUL, COM1) or a pipe would wait for data, holding the run.
  LARGE_INTEGER size{};
  const DWORD type = ::GetFileType(file);
  if (type != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    throw RunFailure("cannot read " + shown + ": it is " +
                     (type == FILE_TYPE_PIPE ? "a pipe" : "a device") + ", not a regular file");
  }
  if (!::GetFileSizeEx(file, &size) || static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
    ::CloseHandle(file);
    throw RunFailure(tooLargeDiagnostic(shown, maxBytes));
  }
  char buffer[16384];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      const std::string reason = systemReason();
      ::CloseHandle(file);
      throw RunFailure("cannot read " + shown + ": " + reason);
    }
    if (got == 0) break;
    contents.bytes.append(buffer, got);
    if (contents.bytes.size() > maxBytes) {  // it grew while read
      ::CloseHandle(file);
      throw RunFailure(tooLargeDiagnostic(shown, maxBytes));
    }
  }
  ::CloseHandle(file);
  return contents;
}

namespace {

HANDLE createTemporary(const std::string& temporary) {
  // Writers of one file take turns, so whatever stands under this name was
  // left by a crashed run. It goes first.
  removeTemporary(temporary);
  // CREATE_NEW fails if the name still exists instead of opening what stands there, and share mode
  // 0 keeps others from opening the file until write closes it.
  return ::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

void WindowsPlatform::removeLeftover(const std::string& path) {
  // Takes the same route from path to temporary name as createFile, so both arrive at the same
  // file.
  removeTemporary(temporaryBeside(fullPath(path)));
}

namespace {

const char* const READ_ONLY = "it has the read-only attribute";
constexpr std::string_view A_DEVICE = "it is a device, not a regular file";

// How the history and the log are opened: shared, so that a report may read
// them and a sysop rename them while a run appends.
constexpr DWORD RECORD_ACCESS = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD LOG_ACCESS = FILE_APPEND_DATA | SYNCHRONIZE;  // each write lands at the end
HANDLE openShared(const std::string& path, DWORD access, DWORD disposition) {
  return ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// How a run refuses a file of records that is a device; `shown` with its
// origin.
std::string deviceRecordFailure(const std::string& shown) {
  return "cannot open " + shown + ": " + std::string(A_DEVICE);
}

// Why opening `path` with `access` to append to it would fail: a file that
// stands there is opened as a run opens it, which changes nothing, and closed
// again. Empty where it opens, where it is missing (a run makes it in its
// folder) and where only another program holds it, which a run waits out.
// `device`: what opens is a device, which a run refuses.
std::string appendingReason(const std::string& path, DWORD access, FolderState folder,
                            bool& device) {
  device = false;
  if (folder != FolderState::PRESENT) return systemReason(ERROR_PATH_NOT_FOUND);
  HANDLE file = openShared(path, access, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || heldOpenByAnother(code, path)) return {};
    return systemReason(code);
  }
  device = ::GetFileType(file) != FILE_TYPE_DISK;
  ::CloseHandle(file);
  return {};
}

// The folder of `full`, to which the system found no path: missing, or a
// file standing in its place.
FolderState unreachedFolderState(const std::string& full) {
  const DWORD folder = ::GetFileAttributesA(full.substr(0, full.find_last_of("\\/")).c_str());
  return folder != INVALID_FILE_ATTRIBUTES && !(folder & FILE_ATTRIBUTE_DIRECTORY)
             ? FolderState::NOT_A_FOLDER
             : FolderState::MISSING;
}

// Why a run refuses to append to `path`, which the sysop marked to be kept
// as it is; not every account the system lets write it would heed that.
std::string readOnlyAppendReason(const std::string& path) {
  return std::string(READ_ONLY) + " (attrib -R " + path + " lets runs append to it)";
}

// Everything that would stop the move shows here, before a byte is written;
// the path in full, as the system takes it.
std::string planOutput(const std::string& path, std::string_view origin) {
  if (const std::string_view why = whyNoFileName(path); !why.empty()) {
    throw RunFailure("cannot create " + withOrigin("\"" + path + "\"", origin) + ": " +
                     std::string(why));
  }
  const std::string shown = withOrigin(path, origin);
  const std::string full = fullPath(path);
  const DWORD attributes = ::GetFileAttributesA(full.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw RunFailure("cannot create " + shown + ": Is a directory");
  }
  if (attributes == INVALID_FILE_ATTRIBUTES && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
    throw RunFailure("cannot create " + shown + ": " + systemReason());
  }
  // The sysop marked the file to be kept as it is.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    throw RunFailure("cannot replace " + shown + ": " + READ_ONLY + " (attrib -R " + path +
                     " lets runs replace it)");
  }
  return full;
}

}  // namespace

std::unique_ptr<OutputFile> WindowsPlatform::createFile(const std::string& path,
                                                        std::string_view origin) {
  const std::string full = planOutput(path, origin);
  const std::string shown = withOrigin(path, origin);
  std::string key = upperCase(full);
  if (filesBeingWritten_.count(key) != 0) {
    throw RunFailure("cannot open " + withOrigin(path + " for writing", origin) +
                     ": it is already open for writing in this run");
  }
  // One temporary file per target, named after it: writers of one file take
  // turns, and the next one reuses whatever a crashed run left.
  const std::string temporary = temporaryBeside(full);
  HANDLE file = createTemporary(temporary);
  if (file == INVALID_HANDLE_VALUE) throw RunFailure(createDiagnostic(shown, systemReason()));
  filesBeingWritten_.insert(key);
  return std::make_unique<WindowsOutputFile>(*this, std::move(key), path, full, shown, temporary,
                                             file);
}

// Windows gives a file its folder's permissions, and the folder's own are
// known only by trying: what is looked at is what the run looks at first.
OutputSurvey WindowsPlatform::surveyOutput(const std::string& path, std::string_view origin) {
  OutputSurvey survey;
  survey.shownName = path;
  const DWORD attributes = ::GetFileAttributesA(fullPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    survey.absent = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    if (code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_DRIVE) {
      survey.folderState = unreachedFolderState(fullPath(path));
    }
  } else {
    survey.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  }
  try {
    planOutput(path, origin);
  } catch (const RunFailure& failure) {
    survey.failure = failure.what();
  }
  // As openRecordFile opens the history for appending, and appendToLog the log.
  bool device = false;
  if (survey.readOnly) {
    survey.appendFailure = recordOpenDiagnostic(path, true, origin, readOnlyAppendReason(path));
  } else if (const std::string why =
                 appendingReason(path, RECORD_ACCESS, survey.folderState, device);
             !why.empty()) {
    survey.appendFailure = recordOpenDiagnostic(path, true, origin, why);
  } else if (device) {
    survey.appendFailure = deviceRecordFailure(withOrigin(path, origin));
  }
  if (const std::string_view why = whyNoFileName(path); !why.empty()) {
    survey.logFailure = logAppendDiagnostic(path, origin, why);
  } else if (const std::string reason =
                 appendingReason(path, LOG_ACCESS, survey.folderState, device);
             !reason.empty() || device) {
    survey.logFailure = logAppendDiagnostic(path, origin, reason.empty() ? A_DEVICE : reason);
  }
  return survey;
}

namespace {

constexpr std::string_view LOCK_NOT_REGULAR = "not a regular file";

// The folder of the lock file, as the configuration names it where it can.
std::string lockFolderNamed(std::string_view folder, const std::string& path) {
  return folder.empty() ? "the folder of the lock file " + path : std::string(folder);
}

// The lock file opened as a run opens it; a missing one is made only by
// `disposition` OPEN_ALWAYS. A link in its place is opened as itself.
HANDLE openLockFile(const std::string& path, DWORD disposition) {
  return ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Why the lock file did not open, `code` the system's reason.
std::string lockOpenFailure(const std::string& path, std::string_view folder, DWORD code) {
  // The lock file is made when missing, so only its folder can be missing,
  // or be a file.
  if (code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_DRIVE) {
    return folderDiagnostic(lockFolderNamed(folder, path), unreachedFolderState(fullPath(path)));
  }
  return lockOpenDiagnostic(path, folder, systemReason(code));
}

// A link, a folder or a device opened in place of the lock file is refused.
bool isLockFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

}  // namespace

// A lock file that stands there is opened as a run opens it, which changes
// nothing, and closed again.
std::string WindowsPlatform::surveyLock(const std::string& path, std::string_view folder) {
  HANDLE file = openLockFile(path, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? std::string() : lockOpenFailure(path, folder, code);
  }
  const bool regular = isLockFile(file);
  ::CloseHandle(file);
  return regular ? std::string() : lockOpenDiagnostic(path, folder, LOCK_NOT_REGULAR);
}

// Windows decides access by each folder's list of accounts and groups,
// which a process cannot ask on another account's behalf without its
// password: the check answers for the account that runs it.
namespace {
constexpr const char* RUN_AS_HOST =
    "run the check as that account (runas /user:NAME \"tavrell --check\")";
}  // namespace

void WindowsPlatform::lookAs(const std::string& user) {
  const char* const me = std::getenv("USERNAME");
  if (me != nullptr && upperCase(me) == upperCase(user)) return;
  throw RunFailure("cannot check as " + user +
                   " on Windows: the check looks with the rights of the account that runs it; " +
                   RUN_AS_HOST);
}

CheckingAccount WindowsPlatform::checkingAccount() {
  CheckingAccount account;
  const char* const me = std::getenv("USERNAME");
  account.user = me != nullptr ? me : "";
  account.unknowable =
      "on Windows the check answers with the rights of the account that runs it and shows no "
      "owners or groups: what the host's account may write, the folders' permissions for it "
      "decide; " +
      std::string(RUN_AS_HOST);
  return account;
}
std::string WindowsPlatform::currentFolder() { return fullPath("."); }

std::vector<std::string> WindowsPlatform::currentFolderNames() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  HANDLE search = ::FindFirstFileA("*", &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already filled in the first entry, so it is stored before the next is asked
  // for. "." and ".." and the names of folders are in the list as well.
  do {
    names.emplace_back(found.cFileName);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return names;
}

namespace {

// The lock goes with the handle, and the handle with the process.
class WindowsLockFile : public LockFile {
 public:
  WindowsLockFile(HANDLE file, std::string shown) : file_(file), shown_(std::move(shown)) {}
  ~WindowsLockFile() override { ::CloseHandle(file_); }

  // A waiting request on a handle without overlapped I/O would wait for
  // good, so a wait is made of short pauses between immediate requests.
  bool tryLock(std::chrono::microseconds patience) override {
    // Measured on the steady clock, so setting the system time neither shortens nor stretches the
    // wait.
    const auto end = std::chrono::steady_clock::now() + patience;
    for (;;) {
      OVERLAPPED byteZero{};
      // Locks the one byte at offset 0. Windows allows a lock beyond the end of a file, so an
      // empty lock file will do.
      if (::LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &byteZero)) {
        return true;
      }
      const DWORD code = ::GetLastError();
      // These two codes mean that another holder has the byte, which is worth waiting for. With
      // any other, waiting would not help.
      if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) {
        throw RunFailure("cannot lock " + shown_ + ": " + systemReason(code));
      }
      // Tested after the attempt, so a patience of zero still makes one try. The sleep may overrun
      // the end slightly, and one last attempt then follows.
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  const std::string& shownName() const override { return shown_; }

 private:
  HANDLE file_;
  std::string shown_;
};

}  // namespace

std::unique_ptr<LockFile> WindowsPlatform::openLock(const std::string& path, const std::string&,
                                                    std::string_view folder) {
  HANDLE file = openLockFile(path, OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE)
    throw RunFailure(lockOpenFailure(path, folder, ::GetLastError()));
  if (!isLockFile(file)) {
    ::CloseHandle(file);
    throw RunFailure(lockOpenDiagnostic(path, folder, LOCK_NOT_REGULAR));
  }
  return std::make_unique<WindowsLockFile>(file, path);
}

namespace {

// Shares reading, writing and deleting, so that a report may read the file
// and a sysop rename it while a run appends.
class WindowsRecordFile : public RecordFile {
 public:
  WindowsRecordFile(HANDLE file, std::string shown) : file_(file), shown_(std::move(shown)) {}
  ~WindowsRecordFile() override { ::CloseHandle(file_); }
  // Two copies would hold one handle, and the second destructor would close it again.
  WindowsRecordFile(const WindowsRecordFile&) = delete;
  WindowsRecordFile& operator=(const WindowsRecordFile&) = delete;

  std::uint64_t size() override {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file_, &size)) fail("read");
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  // Returns fewer bytes than asked for, perhaps none, where the file ends first; only a real read
  // error throws.
  std::string readAt(std::uint64_t offset, std::size_t count) override {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
      OVERLAPPED at{};
      const std::uint64_t from = offset + got;
      // The 64-bit position is split into two halves: 4294967301, which is 2^32 + 5, becomes
      // Offset 5 and OffsetHigh 1.
      at.Offset = static_cast<DWORD>(from);
      at.OffsetHigh = static_cast<DWORD>(from >> 32);
      DWORD n = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - got, 1u << 30));
      if (!::ReadFile(file_, bytes.data() + got, chunk, &n, &at)) {
        // With an explicit position, a read at or past the end fails with this code instead of
        // giving zero bytes, so both forms end the loop.
        if (::GetLastError() == ERROR_HANDLE_EOF) break;
        fail("read");
      }
      if (n == 0) break;
      got += n;
    }
    bytes.resize(got);
    return bytes;
  }

  void append(std::string_view bytes) override {
    LARGE_INTEGER end{};
    // readAt and truncate move the file pointer, so it is put back at the end before each append.
    if (!::SetFilePointerEx(file_, LARGE_INTEGER{}, &end, FILE_END)) fail("write");
    try {
      writeAll(file_, bytes);
    } catch (const std::system_error& error) {
      throw RunFailure("cannot write " + shown_ + ": " +
                       systemReason(static_cast<DWORD>(error.code().value())));
    }
  }

  // append returns once the system has the bytes; they are sure to be on disk only after this
  // call.
  void sync() override {
    if (!::FlushFileBuffers(file_)) fail("write");
  }

  void truncate(std::uint64_t size) override {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile cuts at the file pointer, so the pointer has to be moved first. The handle
    // needs write access, which openRecordFile asks for only when appending.
    if (!::SetFilePointerEx(file_, to, nullptr, FILE_BEGIN) || !::SetEndOfFile(file_)) {
      fail("write");
    }
  }

  const std::string& shownName() const override { return shown_; }

 private:
  // Must be called right after the system call that failed, since systemReason reads the last
  // error.
  [[noreturn]] void fail(const char* what) const {
    throw RunFailure(std::string("cannot ") + what + " " + shown_ + ": " + systemReason());
  }

  HANDLE file_;
  std::string shown_;
};

}  // namespace

std::unique_ptr<RecordFile> WindowsPlatform::openRecordFile(const std::string& path,
                                                            const std::string&, bool forAppending,
                                                            std::string_view origin) {
  const std::string shown = withOrigin(path, origin);
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (forAppending && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    throw RunFailure(recordOpenDiagnostic(path, true, origin, readOnlyAppendReason(path)));
  }
  HANDLE file = INVALID_HANDLE_VALUE;
  const bool opened = retryWhileHeldOpen(path, [&] {
    file = openShared(path, forAppending ? RECORD_ACCESS : GENERIC_READ,
                      forAppending ? OPEN_ALWAYS : OPEN_EXISTING);
    return file != INVALID_HANDLE_VALUE;
  });
  if (!opened)
    throw RunFailure(recordOpenDiagnostic(path, forAppending, origin, failureReason(path)));
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    throw RunFailure(deviceRecordFailure(shown));
  }
  return std::make_unique<WindowsRecordFile>(file, shown);
}

std::string WindowsPlatform::appendToLog(const std::string& path, std::string_view bytes,
                                         std::string_view origin) {
  const auto cannot = [&](std::string_view why) { return logAppendDiagnostic(path, origin, why); };
  if (const std::string_view why = whyNoFileName(path); !why.empty()) return cannot(why);
  // Appending alone: each write lands at the end, also with other nodes
  // appending at once, and other runs may read and append meanwhile.
  HANDLE file = openShared(path, LOG_ACCESS, OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return cannot(systemReason());
  std::string failure;
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    failure = cannot(A_DEVICE);
  } else {
    try {
      writeAll(file, bytes);
    } catch (const std::system_error& error) {
      failure = cannot(systemReason(static_cast<DWORD>(error.code().value())));
    }
  }
  ::CloseHandle(file);
  return failure;
}

LocalTime WindowsPlatform::now() {
  FILETIME instant{};
  ::GetSystemTimePreciseAsFileTime(&instant);
  const unsigned long long ticks =
      (static_cast<unsigned long long>(instant.dwHighDateTime) << 32) | instant.dwLowDateTime;
  constexpr unsigned long long TICKS_PER_SECOND = 10000000ULL;
  constexpr unsigned long long UNIX_EPOCH_SECONDS = 11644473600ULL;  // from 1601
  // Adding half a second before the division rounds to the nearest second: 1.5 s after the start
  // of 1970 has 15,000,000 ticks beyond the epoch, plus 5,000,000 makes 20,000,000, giving 2.
  // Rounding before the split into date and time lets 23:59:59.7 carry into the next day.
  const __time64_t seconds = static_cast<__time64_t>(
      (ticks + TICKS_PER_SECOND / 2) / TICKS_PER_SECOND - UNIX_EPOCH_SECONDS);
  std::tm local{};
  ::_localtime64_s(&local, &seconds);
  // The local clock read as if it were UTC, less the instant: the offset.
  std::tm asUtc = local;
  // Works on a copy, because _mkgmtime64 may adjust the fields it is given. Where local time is
  // 12:00 and UTC 10:00, wall - seconds is 7200 and the offset 120 minutes; west of UTC it is
  // negative.
  const __time64_t wall = ::_mkgmtime64(&asUtc);
  return LocalTime{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>((wall - seconds) / 60)};
}

std::chrono::steady_clock::time_point WindowsPlatform::steadyNow() {
  return std::chrono::steady_clock::now();
}

namespace {

bool isConsole(DWORD stream) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(stream), &mode) != 0;
}

}  // namespace

WindowsPlatform::WindowsPlatform(std::chrono::milliseconds heldOpenWait)
    : BufferedConsole(writeConsole, writeWarnings, "\r\n",
                      isConsole(STD_OUTPUT_HANDLE) && isConsole(STD_ERROR_HANDLE)),
      heldOpenWait_(heldOpenWait) {}

}  // namespace tavrell
