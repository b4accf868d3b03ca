#include "platform/pending_files.h"

#include <string>
#include <utility>

#include "base/run_failure.h"

namespace tavrell {
namespace {

std::string namesOf(const std::vector<std::unique_ptr<OutputFile>>& files, std::size_t from,
                    std::size_t to) {
  std::string names;
  for (std::size_t i = from; i < to; ++i) {
    if (!names.empty()) names += ", ";
    names += files[i]->shownName();
  }
  return names;
}

}  // namespace

void PendingFiles::add(std::unique_ptr<OutputFile> file) { files_.push_back(std::move(file)); }

void PendingFiles::commit() {
  if (files_.empty()) return;
  const std::size_t last = files_.size() - 1;
  std::size_t replaced = 0;
  // Before the last file is replaced nothing is recorded, so the files
  // already replaced are put back, newest first: the menus never show a use
  // the door list lacks. The diagnostic says where things stand.
  const auto putBack = [&](const RunFailure& failure) {
    std::string diagnostic = failure.what();
    std::size_t standing = replaced;  // replaced and not put back
    std::string putBackFailure;
    for (; standing > 0; --standing) {
      try {
        files_[standing - 1]->putBack();
      } catch (const RunFailure& failed) {
        putBackFailure = failed.what();
        break;
      }
    }
    if (standing > 0) diagnostic += "; already replaced: " + namesOf(files_, 0, standing);
    diagnostic += "; replaced and put back: " + namesOf(files_, standing, replaced);
    diagnostic += "; left as they were: " + namesOf(files_, replaced, files_.size());
    if (!putBackFailure.empty()) diagnostic += "; " + putBackFailure;
    return RunFailure(diagnostic);
  };
  const auto step = [&](auto&& action) {
    try {
      action();
    } catch (const RunFailure& failure) {
      if (replaced == 0) throw;
      if (replaced <= last) throw putBack(failure);
      // The last file is replaced: the run has recorded its use.
      throw RunFailure(std::string(failure.what()) +
                       "; already replaced: " + namesOf(files_, 0, files_.size()));
    }
  };

  for (; replaced < last; ++replaced) {
    step([&] {
      files_[replaced]->keepOld();
      files_[replaced]->replace();
    });
  }
  // A folder is flushed once: not where the last file or an earlier one stands.
  const auto flushedAlready = [&](std::size_t i) {
    const std::string& folder = files_[i]->folder();
    if (folder == files_[last]->folder()) return true;
    for (std::size_t j = 0; j < i; ++j) {
      if (files_[j]->folder() == folder) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < last; ++i) {
    if (!flushedAlready(i)) step([&] { files_[i]->flushFolder(); });
  }
  step([&] { files_[last]->replace(); });
  replaced = files_.size();
  step([&] { files_[last]->flushFolder(); });
  files_.clear();
}

}  // namespace tavrell
