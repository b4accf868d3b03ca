#include "fake_platform.h"

#include <utility>

#include "base/configured_path.h"
#include "base/dos_path.h"
#include "base/run_failure.h"

namespace tavrell {
namespace {

class FakeOutputFile : public OutputFile {
 public:
  FakeOutputFile(FakePlatform& platform, std::string path)
      : platform_(platform),
        path_(std::move(path)),
        folder_(path_.substr(0, path_.find_last_of('\\') + 1)) {}
  ~FakeOutputFile() override { platform_.openForWrite.erase(path_); }

  void write(std::string_view bytes) override { bytes_ = bytes; }
  void replace() override {
    if (platform_.replaceFails.count(path_) != 0) {
      throw RunFailure("cannot replace " + path_ + ": Operation not permitted");
    }
    platform_.files[path_] = bytes_;
    platform_.events.push_back("replace " + path_);
  }
  void flushFolder() override { platform_.events.push_back("flush " + folder_); }
  const std::string& folder() const override { return folder_; }
  const std::string& shownName() const override { return path_; }

 private:
  FakePlatform& platform_;
  std::string path_;
  std::string folder_;
  std::string bytes_;
};

class FakeLock : public LockFile {
 public:
  FakeLock(FakePlatform& platform, std::string path)
      : platform_(platform), path_(std::move(path)) {}
  ~FakeLock() override { platform_.locksHeld.erase(path_); }

  bool tryLock(std::chrono::microseconds patience) override {
    if (platform_.lockedByOthers.count(path_) != 0) {
      platform_.steadyClock += patience;
      return false;
    }
    platform_.locksHeld.insert(path_);
    return true;
  }
  const std::string& shownName() const override { return path_; }

 private:
  FakePlatform& platform_;
  std::string path_;
};

}  // namespace

FileContents FakePlatform::readFile(const std::string& path, std::size_t maxBytes,
                                    std::string_view origin) {
  const auto found = files.find(path);
  if (found == files.end()) {
    throw RunFailure("cannot open " + withOrigin(path + " for reading", origin) +
                     ": No such file or directory");
  }
  if (found->second.size() > maxBytes) throw RunFailure(tooLargeDiagnostic(path, maxBytes));
  return FileContents{found->second, path};
}

void FakePlatform::removeLeftover(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\') + 1;  // npos + 1 is 0
  files.erase(path.substr(0, slash) + temporaryNameFor(path.substr(slash)));
}

std::unique_ptr<OutputFile> FakePlatform::createFile(const std::string& path,
                                                     std::string_view origin) {
  if (!openForWrite.insert(path).second) {
    throw RunFailure("cannot open " + withOrigin(path + " for writing", origin) +
                     ": it is already open");
  }
  return std::make_unique<FakeOutputFile>(*this, path);
}

std::unique_ptr<LockFile> FakePlatform::openLock(const std::string& path,
                                                 const std::string& likePath, std::string_view) {
  lockLikePaths[path] = likePath;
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
