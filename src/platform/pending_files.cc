/*
 * Collects output files and swaps them into place as one batch. Each replacement or folder flush
 * in `commit` runs through `step`, which reads the shared count `replaced` to decide whether a
 * failure passes on unchanged or is reworded with the names from `namesOf`.
 */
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
  // Once one file is replaced, a failure must say where things stand.
  std::size_t replaced = 0;
  // With files A, B, C and B failing to replace, `replaced` is 1: A is listed as replaced, B and C
  // as left.
  const auto halfDone = [&](const RunFailure& failure) {
    std::string diagnostic = failure.what();
    diagnostic += "; already replaced: " + namesOf(files_, 0, replaced);
    if (replaced < files_.size()) {
      diagnostic += "; left as they were: " + namesOf(files_, replaced, files_.size());
    }
    return RunFailure(diagnostic);
  };
  const auto step = [&](auto&& action) {
    try {
      action();
    } catch (const RunFailure& failure) {
      if (replaced == 0) throw;
      throw halfDone(failure);
    }
  };

  // `replaced` grows only after `step` returns, so a file whose replacement throws counts as left.
  for (; replaced < last; ++replaced) step([&] { files_[replaced]->replace(); });
  // A folder is flushed once: not where the last file or an earlier one stands.
  const auto flushedAlready = [&](std::size_t i) {
    const std::string& folder = files_[i]->folder();
    // The flush after the last replacement covers this folder.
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
  // Counted before the flush, so a failure there lists the last file as replaced too.
  replaced = files_.size();
  step([&] { files_[last]->flushFolder(); });
  files_.clear();
}

}  // namespace tavrell
