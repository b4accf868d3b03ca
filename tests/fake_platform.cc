/*
 * Keeps a platform's files, locks and clock in memory, so runs can be tested without a disk.
 * FakePlatform hands out output files, locks and record files that refer back to it and act on its
 * shared maps and sets, so it must outlive them. Reads find a file through storedName and writes
 * pick a key through nameForWrite, which keeps one file under one spelling. Tests make operations
 * fail by naming paths in the failure sets.
 */
#include "fake_platform.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/configured_path.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "base/values.h"

namespace tavrell {
namespace {

// Holds the new bytes back until replace(), so a run that stops after write() leaves the old file
// as it was. keepOld() has to come before replace(): putBack() restores what it remembered, and
// without it would remove the file.
class FakeOutputFile : public OutputFile {
 public:
  // folder_ reads path_, which is declared before it and so is already filled. A name without a
  // backslash gives an empty folder, as npos + 1 is 0.
  FakeOutputFile(FakePlatform& platform, std::string path, std::string key)
      : platform_(platform),
        path_(std::move(path)),
        key_(std::move(key)),
        folder_(path_.substr(0, path_.find_last_of('\\') + 1)) {}
  ~FakeOutputFile() override { platform_.openForWrite.erase(key_); }

  void write(std::string_view bytes) override { bytes_ = bytes; }
  // The failure is checked first, so a failing replace changes neither the files nor the events.
  // The key is looked up now, which keeps an existing file's spelling.
  void replace() override {
    if (platform_.replaceFails.count(path_) != 0) {
      throw RunFailure("cannot replace " + path_ + ": Operation not permitted");
    }
    platform_.files[platform_.nameForWrite(path_)] = bytes_;
    platform_.events.push_back("replace " + path_);
  }
  void keepOld() override {
    const auto old = platform_.files.find(platform_.nameForWrite(path_));
    old_ = old == platform_.files.end() ? std::nullopt : std::optional<std::string>(old->second);
  }
  void putBack() override {
    if (platform_.putBackFails.count(path_) != 0) {
      throw RunFailure("cannot put back " + path_ + ": Operation not permitted");
    }
    const std::string name = platform_.nameForWrite(path_);
    if (old_) {
      platform_.files[name] = *old_;
    } else {
      platform_.files.erase(name);
    }
    platform_.events.push_back("put back " + path_);
  }
  void flushFolder() override { platform_.events.push_back("flush " + folder_); }
  const std::string& folder() const override { return folder_; }
  const std::string& shownName() const override { return path_; }

 private:
  FakePlatform& platform_;
  std::string path_;
  std::string key_;
  std::string folder_;
  std::string bytes_;
  std::optional<std::string> old_;
};

class FakeLock : public LockFile {
 public:
  FakeLock(FakePlatform& platform, std::string path)
      : platform_(platform), path_(std::move(path)) {}
  // A lock that was refused must not erase the entry, which may belong to another FakeLock on the
  // same path.
  ~FakeLock() override {
    if (held_) platform_.locksHeld.erase(path_);
  }

  // A refused lock moves the steady clock on by the full patience, so a caller's deadline passes
  // without a real wait. Asking again for a lock already held succeeds.
  bool tryLock(std::chrono::microseconds patience) override {
    if (held_) return true;
    if (namedIn(platform_.lockedByOthers) || namedIn(platform_.locksHeld)) {
      platform_.steadyClock += patience;
      return false;
    }
    platform_.locksHeld.insert(path_);
    held_ = true;
    return true;
  }
  const std::string& shownName() const override { return path_; }

 private:
  bool namedIn(const std::set<std::string>& paths) const {
    return std::any_of(paths.begin(), paths.end(),
                       [&](const std::string& path) { return sameDosPath(path, path_); });
  }

  FakePlatform& platform_;
  std::string path_;
  bool held_ = false;
};

// Looks its bytes up in the platform on every call, so it sees what others write under the same
// key.
class FakeRecordFile : public RecordFile {
 public:
  FakeRecordFile(FakePlatform& platform, std::string path)
      : platform_(platform), path_(std::move(path)) {}

  std::uint64_t size() override { return bytes().size(); }
  std::string readAt(std::uint64_t offset, std::size_t count) override {
    const std::string& all = bytes();
    // Reading at or past the end gives nothing, and a piece is cut at the end: with 10 bytes, 5
    // asked for at offset 8 give 2, and only those 2 are counted.
    if (offset >= all.size()) return {};
    std::string piece = all.substr(offset, count);
    platform_.recordBytesRead += piece.size();
    return piece;
  }
  void append(std::string_view more) override {
    if (platform_.appendFails.count(path_) != 0) {
      throw RunFailure("cannot write " + path_ + ": No space left on device");
    }
    bytes() += more;
    platform_.events.push_back("append " + path_);
  }
  void sync() override { platform_.events.push_back("sync " + path_); }
  void truncate(std::uint64_t size) override {
    bytes().resize(size);
    platform_.events.push_back("truncate " + path_);
  }
  const std::string& shownName() const override { return path_; }

 private:
  std::string& bytes() { return platform_.files[path_]; }

  FakePlatform& platform_;
  std::string path_;
};

// One text for every path that names one file.
std::string writeKey(const std::string& path) {
  const DosPath split = splitDosPath(path);
  // The drive goes in before the root's backslash, and the names are joined in upper case, so
  // spellings that differ only in letter case give the same key.
  std::string key = split.absolute ? "\\" : "";
  key.insert(0, upperCase(split.drive));
  for (std::size_t i = 0; i < split.names.size(); ++i) {
    if (i > 0) key += '\\';
    key += upperCase(split.names[i]);
  }
  return key;
}

}  // namespace

std::string FakePlatform::storedName(const std::string& path) const {
  if (files.count(path) != 0) return path;
  for (const auto& [name, bytes] : files) {
    if (sameDosPath(name, path)) return name;  // the map is sorted: the byte-wise first
  }
  return {};
}

// Tries the file's own key, then the folder as another file spells it, then the path as given.
// With DATA\tavrell.dat stored, data\new.txt becomes DATA\new.txt: the text from the last
// separator on is kept as written.
std::string FakePlatform::nameForWrite(const std::string& path) const {
  if (std::string stored = storedName(path); !stored.empty()) return stored;
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return path;
  const std::string_view folder = std::string_view(path).substr(0, slash);
  for (const auto& [name, bytes] : files) {
    const std::size_t end = name.find_last_of("\\/");
    if (end != std::string::npos && sameDosPath(std::string_view(name).substr(0, end), folder)) {
      return name.substr(0, end) + path.substr(slash);
    }
  }
  return path;
}

std::unique_ptr<RecordFile> FakePlatform::openRecordFile(const std::string& path,
                                                         const std::string&, bool forAppending,
                                                         std::string_view origin) {
  std::string name = storedName(path);
  if (name.empty()) {
    if (!forAppending) {
      throw RunFailure("cannot open " + withOrigin(path + " for reading", origin) +
                       ": No such file or directory");
    }
    name = nameForWrite(path);
    // The lookup itself creates the empty file, so opening for appending leaves one even when
    // nothing is written.
    files[name];
  }
  return std::make_unique<FakeRecordFile>(*this, name);
}

// Reports a failure as the returned text instead of throwing; an empty text means the bytes were
// added.
std::string FakePlatform::appendToLog(const std::string& path, std::string_view bytes,
                                      std::string_view origin) {
  if (logFails.count(path) != 0) {
    return "cannot append to " + withOrigin(path, origin) + ": Permission denied";
  }
  std::string name = storedName(path);
  if (name.empty()) name = nameForWrite(path);
  files[name] += bytes;
  events.push_back("log " + path);
  return {};
}

FileContents FakePlatform::readFile(const std::string& path, std::size_t maxBytes,
                                    std::string_view origin) {
  const auto found = files.find(storedName(path));
  if (found == files.end()) {
    throw RunFailure("cannot open " + withOrigin(path + " for reading", origin) +
                     ": No such file or directory");
  }
  if (found->second.size() > maxBytes) throw RunFailure(tooLargeDiagnostic(path, maxBytes));
  return FileContents{found->second, path};
}

void FakePlatform::removeLeftover(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\') + 1;  // npos + 1 is 0
  files.erase(storedName(path.substr(0, slash) + temporaryNameFor(path.substr(slash))));
}

std::unique_ptr<OutputFile> FakePlatform::createFile(const std::string& path,
                                                     std::string_view origin) {
  std::string key = writeKey(path);
  // insert reports false for a key already present, so a second writer is refused until the first
  // one is destroyed. The new file does not appear in `files` before replace().
  if (!openForWrite.insert(key).second) {
    throw RunFailure("cannot open " + withOrigin(path + " for writing", origin) +
                     ": it is already open for writing in this run");
  }
  removeLeftover(path);  // as on the real ones, a crashed run's temporary file goes
  return std::make_unique<FakeOutputFile>(*this, path, std::move(key));
}

std::unique_ptr<LockFile> FakePlatform::openLock(const std::string& path,
                                                 const std::string& likePath, std::string_view) {
  lockLikePaths[path] = likePath;
  return std::make_unique<FakeLock>(*this, path);
}

OutputSurvey FakePlatform::surveyOutput(const std::string& path, std::string_view origin) {
  OutputSurvey survey;
  survey.shownName = path;
  survey.absent = storedName(path).empty();
  // One entry in `unwritable` fills all three failures, each in the wording of the operation it
  // foretells.
  if (unwritable.count(path) != 0) {
    survey.folderFailure = createDiagnostic(withOrigin(path, origin), "Permission denied");
    survey.appendFailure = recordOpenDiagnostic(path, true, origin, "Permission denied");
    survey.logFailure = logAppendDiagnostic(path, origin, "Permission denied");
  }
  survey.folderOwner = folderOwner;
  return survey;
}

// Taking on another user is all the fake does: its files answer alike.
void FakePlatform::lookAs(const std::string& user) {
  // Asked first, so looking as the current user needs no root.
  if (user == account.user) return;
  if (!account.superuser) {
    throw RunFailure("cannot check as " + user + ": only root can take on another user");
  }
  account = {user, {user}, false, {}};
}

// The current folder holds the files whose paths name no folder.
std::vector<std::string> FakePlatform::currentFolderNames() {
  std::vector<std::string> names;
  for (const auto& [path, bytes] : files) {
    if (path.find('\\') == std::string::npos) names.push_back(path);
  }
  return names;
}

LocalTime FakePlatform::now() {
  // Counted so a test can tell how often a run read the clock, which does not move by itself.
  ++clockReadings;
  return clock;
}

void FakePlatform::console(std::string_view text) { consoleText += text; }

void FakePlatform::consoleLine(std::string_view text) {
  consoleText += text;
  consoleText += '\n';
}

}  // namespace tavrell
