/*
 * Reads and writes whole files as bytes through the C library, turning a failed open, read, write
 * or close into a RunFailure.
 */
#include "platform/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/run_failure.h"

namespace tavrell {
namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Takes the reason from errno, so it must be called before another library call can change it.
std::string reason() { return std::strerror(errno); }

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
  std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw RunFailure("cannot write " + path + ": " + reason());
  // Buffered bytes may fail only at the close, so its result counts too. release keeps the deleter
  // from closing the file again.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
      std::fclose(file.release()) != 0) {
    throw RunFailure("cannot write " + path + ": " + reason());
  }
}

}  // namespace tavrell
