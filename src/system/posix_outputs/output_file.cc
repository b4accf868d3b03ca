#include "system/posix_outputs/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "base/configured_path.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "system/posix_files/file_basics.h"
#include "system/posix_files/file_owner.h"
#include "system/posix_outputs/output_target.h"

namespace tavrell::posix {

// Writes into a file beside the target and renames it over the target, so
// the target holds either its old bytes or all the new ones.
class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(FilesBeingWritten& writing, std::string target, std::string temporary,
                  std::string shown, std::string_view origin, int fd, mode_t mode)
      : writing_(writing),
        target_(std::move(target)),
        temporary_(std::move(temporary)),
        folder_(splitParent(target_).first),
        shown_(std::move(shown)),
        origin_(origin),
        fd_(fd),
        mode_(mode) {
    writing_.push_back(this);
  }

  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!replaced_) ::unlink(temporary_.c_str());
    if (old_ == Old::KEPT) ::unlink(kept_.c_str());
    writing_.erase(std::find(writing_.begin(), writing_.end(), this));
  }

  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  void write(std::string_view bytes) override {
    try {
      writeAll(fd_, bytes);
    } catch (const std::system_error& error) {
      throw RunFailure("cannot write " + described() + ": " + error.code().message());
    }
    // The file creation mask, or open() itself, may have dropped bits of the
    // old file's mode.
    const bool modeDropped = (mode_ & (fileCreationMask() | 07000)) != 0;
    if ((modeDropped && ::fchmod(fd_, mode_) != 0) || ::fsync(fd_) != 0) {
      throw RunFailure("cannot write " + described() + ": " + systemReason());
    }
    if (::close(std::exchange(fd_, -1)) != 0) {
      throw RunFailure("cannot write " + described() + ": " + systemReason());
    }
  }

  void replace() override {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      throw RunFailure("cannot replace " + described() + ": " + systemReason());
    }
    replaced_ = true;
  }

  // A second name for the old file, which the rename over the target leaves
  // standing. A file system without such names (FAT) keeps nothing.
  void keepOld() override {
    kept_ = temporary_;
    kept_.replace(kept_.size() - 3, 3, "old");
    bool linked = ::link(target_.c_str(), kept_.c_str()) == 0;
    if (!linked && errno == EEXIST && ::unlink(kept_.c_str()) == 0) {  // left by a killed run
      linked = ::link(target_.c_str(), kept_.c_str()) == 0;
    }
    if (linked) {
      old_ = Old::KEPT;
    } else if (errno == ENOENT) {
      old_ = Old::NONE;
    } else {
      old_ = Old::NOT_KEPT;
      notKept_ = systemReason();
    }
  }

  void putBack() override {
    if (old_ == Old::NOT_KEPT) {
      throw RunFailure("cannot put back " + described() +
                       ": its old bytes could not be kept: " + notKept_);
    }
    const bool done = old_ == Old::KEPT ? ::rename(kept_.c_str(), target_.c_str()) == 0
                                        : ::unlink(target_.c_str()) == 0 || errno == ENOENT;
    if (!done) throw RunFailure("cannot put back " + described() + ": " + systemReason());
    old_ = Old::NONE;
  }

  // A rename is on disk only once its folder is. A file system that cannot
  // flush a folder (EINVAL) keeps its renames in order by itself.
  void flushFolder() override {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
      throw RunFailure("cannot flush the folder of " + described() + ": " + systemReason());
    if (::fsync(fd) != 0 && errno != EINVAL) {
      const std::string reason = systemReason();
      ::close(fd);
      throw RunFailure("cannot flush the folder of " + described() + ": " + reason);
    }
    ::close(fd);
  }

  const std::string& folder() const override { return folder_; }
  const std::string& shownName() const override { return shown_; }

  /// The file that the rename replaces, links followed.
  const std::string& target() const { return target_; }

 private:
  std::string described() const { return withOrigin(shown_, origin_); }

  FilesBeingWritten& writing_;
  std::string target_;
  std::string temporary_;
  std::string folder_;
  std::string shown_;
  std::string origin_;
  int fd_;
  mode_t mode_;
  bool replaced_ = false;
  enum class Old { NONE, KEPT, NOT_KEPT } old_ = Old::NONE;
  std::string kept_;
  std::string notKept_;
};

std::unique_ptr<OutputFile> createOutputFile(NameMemo& memo, std::string& mapped,
                                             FilesBeingWritten& writing, const std::string& path,
                                             std::string_view origin) {
  OutputPlan plan = planOutput(memo, mapped, path, origin);
  const auto described = [&] { return withOrigin(shownName(path, mapped), origin); };
  const auto [parent, name] = splitParent(plan.target);
  for (const PosixOutputFile* other : writing) {
    const auto [otherParent, otherName] = splitParent(other->target());
    if (sameNameIgnoringCase(name, otherName) &&
        sameFolder(memo, std::string(parent), std::string(otherParent))) {
      throw RunFailure("cannot open " +
                       withOrigin(shownName(path, mapped) + " for writing", origin) +
                       ": it is already open for writing in this run");
    }
  }
  // Writers of one file take turns, so whatever stands under the temporary
  // file's name was left by a killed run. It goes, whatever its mode; a
  // symbolic link there goes unfollowed.
  const std::string temporary = temporaryPathFor(plan.target);
  constexpr int CREATE_NEW = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(temporary.c_str(), CREATE_NEW, plan.mode);
  if (fd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0) {
    fd = ::open(temporary.c_str(), CREATE_NEW, plan.mode);
  }
  if (fd < 0) throw RunFailure(createDiagnostic(described(), systemReason()));
  // The replacement keeps the old file's owner and group where the run may
  // give them; where it may not, it has the run's own, as any new file would.
  if (plan.replacing) takeOwnerAndGroup(fd, plan.old);
  forgetListing(memo, folderOf(mapped));  // it holds a new name now
  forgetListing(memo, folderOf(plan.target));
  return std::make_unique<PosixOutputFile>(writing, std::move(plan.target), temporary,
                                           shownName(path, mapped), origin, fd, plan.mode);
}

}  // namespace tavrell::posix
