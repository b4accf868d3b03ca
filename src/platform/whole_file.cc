#include "platform/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/dos_path.h"
#include "base/run_failure.h"
#include "platform/file_identity.h"

namespace tavrell {
namespace {

namespace fs = std::filesystem;

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Takes the reason from errno, so it must be called before another library call can change it.
std::string reason() { return std::strerror(errno); }

// Puts what was written on disk before the rename makes it the file.
bool flushedToDisk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
#ifdef _WIN32
  return ::_commit(::_fileno(file)) == 0;
#else
  return ::fsync(::fileno(file)) == 0 || errno == EINVAL;  // EINVAL: a file system without it
#endif
}

void writeInPlace(const std::string& path, const char* to, std::string_view bytes) {
  std::unique_ptr<std::FILE, CloseFile> file(std::fopen(to, "wb"));
  if (!file) throw RunFailure("cannot write " + path + ": " + reason());
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
      std::fflush(file.get()) != 0 || std::fclose(file.release()) != 0) {
    throw RunFailure("cannot write " + path + ": " + reason());
  }
}

// The replacement keeps the old file's owner where the user may give it
// (root), and its group where the user belongs to it; otherwise it has the
// user's own, as any new file would.
void keepOwnerAndGroup([[maybe_unused]] const fs::path& replacement,
                       [[maybe_unused]] const fs::path& old) {
#ifndef _WIN32
  struct stat model {};
  if (::stat(old.c_str(), &model) != 0) return;
  if (model.st_uid == ::geteuid() && model.st_gid == ::getegid()) return;
  if (::geteuid() == 0) {
    (void)!::chown(replacement.c_str(), model.st_uid, model.st_gid);
  } else if (model.st_gid != ::getegid()) {
    (void)!::chown(replacement.c_str(), static_cast<uid_t>(-1), model.st_gid);
  }
#endif
}

// The temporary file goes when the write fails, whichever way it fails.
struct RemoveUnlessKept {
  fs::path path;
  bool kept = false;
  ~RemoveUnlessKept() {
    std::error_code ignored;
    if (!kept) fs::remove(path, ignored);
  }
};

}  // namespace

std::string readFileBytes(const std::string& path) {
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw RunFailure("cannot read " + path + ": " + reason());
  std::string bytes;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  if (std::ferror(file.get())) throw RunFailure("cannot read " + path + ": " + reason());
  return bytes;
}

void writeFileBytes(const std::string& path, std::string_view bytes) {
  if (path.empty()) throw RunFailure("cannot write a file without a name");
  std::error_code error;
  // A link stays a link: what it leads to is replaced.
  const fs::path target = throughLinks(path);
  const fs::file_status status = fs::status(target, error);
  if (fs::is_directory(status)) throw RunFailure("cannot write " + path + ": Is a directory");
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    writeInPlace(path, target.string().c_str(), bytes);
    return;
  }
  RemoveUnlessKept temporary{target.parent_path() / temporaryNameFor(target.filename().string())};
  {
    std::unique_ptr<std::FILE, CloseFile> file(std::fopen(temporary.path.string().c_str(), "wb"));
    if (!file) throw RunFailure("cannot write " + path + ": " + reason());
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        !flushedToDisk(file.get()) || std::fclose(file.release()) != 0) {
      throw RunFailure("cannot write " + path + ": " + reason());
    }
  }
  if (fs::exists(status)) {
    keepOwnerAndGroup(temporary.path, target);
    fs::permissions(temporary.path, status.permissions(), error);
  }
  fs::rename(temporary.path, target, error);
  if (error) throw RunFailure("cannot write " + path + ": " + error.message());
  temporary.kept = true;
}

}  // namespace tavrell
