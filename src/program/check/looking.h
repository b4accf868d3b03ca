#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/silent_console.h"

namespace tavrell {

// The parts of the seam the check is handed: readers and a look at the
// files, never a writer or a lock; and a console of its own, which keeps the
// run's dots to itself and its warnings for the report.
class QuietConsole : public SilentConsole {
 public:
  void warning(std::string_view text) override { warnings_.emplace_back(text); }

  std::vector<std::string> takeWarnings() { return std::exchange(warnings_, {}); }

 private:
  std::vector<std::string> warnings_;
};

struct Looking {
  FileReader& files;
  FileInspector& inspector;
  RecordFileOpener& records;  // opened for reading alone
  Clock& clock;
  QuietConsole quiet;
};

}  // namespace tavrell
