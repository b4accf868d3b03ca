/*
 * Reads and writes whole files as raw bytes, turning failures of the C library's calls into
 * ViewError with the path and the system's reason. Both functions hold the handle in a unique_ptr,
 * so a throw still closes it.
 */
#include "view/base/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "view/base/view_error.h"

namespace tavrell::view {
namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string reason() { return std::strerror(errno); }

}  // namespace

std::string readFileBytes(const std::string& path) {
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw ViewError("cannot read " + path + ": " + reason());
  std::string bytes;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
  if (std::ferror(file.get())) throw ViewError("cannot read " + path + ": " + reason());
  return bytes;
}

void writeFileBytes(const std::string& path, std::string_view bytes) {
  std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw ViewError("cannot write " + path + ": " + reason());
  // Buffered bytes may reach the disk only at fclose, so its result counts too. release() gives up
  // the handle first, or the deleter would close it again.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
      std::fclose(file.release()) != 0) {
    throw ViewError("cannot write " + path + ": " + reason());
  }
}

}  // namespace tavrell::view
