#include "fake_platform.h"

#include <utility>

#include "files/configured_path.h"
#include "files/run_failure.h"

namespace tavrell {
namespace {

class FakeOutputFile : public OutputFile {
 public:
  FakeOutputFile(FakePlatform& platform, std::string path)
      : platform_(platform), path_(std::move(path)) {}
  ~FakeOutputFile() override { platform_.openForWrite.erase(path_); }

  void write(std::string_view bytes) override { bytes_ = bytes; }
  void replace() override { platform_.files[path_] = bytes_; }
  const std::string& shownName() const override { return path_; }

 private:
  FakePlatform& platform_;
  std::string path_;
  std::string bytes_;
};

class FakeLock : public HeldLock {
 public:
  FakeLock(FakePlatform& platform, std::string path)
      : platform_(platform), path_(std::move(path)) {}
  ~FakeLock() override { platform_.locksHeld.erase(path_); }

 private:
  FakePlatform& platform_;
  std::string path_;
};

}  // namespace

FileContents FakePlatform::readFile(const std::string& path, std::string_view origin) {
  const auto found = files.find(path);
  if (found == files.end()) {
    throw RunFailure("cannot open " + withOrigin(path + " for reading", origin) +
                     ": No such file or directory");
  }
  return FileContents{found->second, path};
}

std::unique_ptr<OutputFile> FakePlatform::createFile(const std::string& path,
                                                     std::string_view origin) {
  if (!openForWrite.insert(path).second) {
    throw RunFailure("cannot open " + withOrigin(path + " for writing", origin) +
                     ": it is already open");
  }
  return std::make_unique<FakeOutputFile>(*this, path);
}

std::unique_ptr<HeldLock> FakePlatform::lockFile(const std::string& path, std::chrono::milliseconds,
                                                 std::string_view) {
  if (lockedByOthers.count(path) != 0) {
    throw RunFailure(path + " is locked by another run");
  }
  locksHeld.insert(path);
  return std::make_unique<FakeLock>(*this, path);
}

LocalTime FakePlatform::now() {
  ++clockReadings;
  return clock;
}

void FakePlatform::console(std::string_view text) { consoleText += text; }

void FakePlatform::consoleLine(std::string_view text) {
  consoleText += text;
  consoleText += '\n';
}

}  // namespace tavrell
