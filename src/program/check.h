#pragma once

#include "config/run_options.h"
#include "platform/platform.h"

namespace tavrell {

/// `tavrell --check`: what each node's door run would do, told node by node
/// on the console (as JSON with "--json"), each problem also as a warning in
/// the form of a failed run's diagnostic. It reads with the run's own readers;
/// what the outputs and the lock would meet, the platform's survey tells in
/// the words of the run's failure. It is handed no writer and no lock,
/// so it takes no lock and creates, changes and removes no file. With "#nn" or "*xx" it checks the
/// one node a run with that command line would use, and with "*xx" also shows the door list's lines
/// and the menu rows that run would write for the door. Returns EXIT_RUN_OK when every node is
/// ready, EXIT_RUN_FAILED when anything would fail or be misread.
int runCheck(FileReader& files, FileInspector& inspector, RecordFileOpener& records, Clock& clock,
             Console& console, const RunOptions& options);
/// The same with every part from one platform.
inline int runCheck(Platform& platform, const RunOptions& options) {
  return runCheck(platform, platform, platform, platform, platform, options);
}

}  // namespace tavrell
