#pragma once

#include "files/platform.h"
#include "run/run_options.h"

namespace tavrell {

/// `tavrell --check`: what each node's door run would do, told node by node
/// on the console (as JSON with "--json"), each problem also as a warning in
/// the form of a failed run's diagnostic. It reads with the run's own readers
/// and looks with the run's own checks; it takes no lock and creates,
/// changes and removes no file. With "#nn" or "*xx" it checks the one node a
/// run with that command line would use, and with "*xx" also shows the door
/// list's lines and the menu rows that run would write for the door.
/// Returns EXIT_RUN_OK when every node is ready, EXIT_RUN_FAILED when
/// anything would fail or be misread.
int runCheck(Platform& platform, const RunOptions& options);

}  // namespace tavrell
