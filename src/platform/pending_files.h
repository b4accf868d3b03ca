#pragma once

#include <memory>
#include <vector>

#include "platform/platform.h"

namespace tavrell {

/// Files written and flushed beside their targets, none of them replaced yet.
/// `commit` replaces them in the order they were added, so the last one is
/// the commit point: a run that fails before it has changed none of them.
/// Destroyed uncommitted, they leave every target as it was.
class PendingFiles {
 public:
  void add(std::unique_ptr<OutputFile> file);

  /// Replaces every file, then flushes each folder that received one, once:
  /// the folders of the others before the last file is replaced, so that
  /// after a power loss the last file is never newer than the others. A
  /// failure after the first replacement says which files are new.
  void commit();

 private:
  std::vector<std::unique_ptr<OutputFile>> files_;
};

}  // namespace tavrell
