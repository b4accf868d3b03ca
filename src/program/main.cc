// tavrell: door-menu builder and door-usage recorder, run from a BBS host's
// batch steps.

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "config/run_options.h"
#include "program/check.h"
#include "program/run_sequence.h"
#include "system/system_platform.h"

int main(int argc, char* argv[]) {
#ifdef SIGPIPE
  // The console is for people: a pipe nobody reads any more must neither
  // end a run that has recorded its use nor swallow a failed run's diagnostic.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  tavrell::SystemPlatform platform;
  // Told where it is once the run has read the node's configuration.
  tavrell::RunLog log(platform, platform, platform);
  try {
    const tavrell::RunOptions options = tavrell::deriveRunOptions(tavrell::commandTail(argc, argv));
    if (options.check && options.refusal.empty()) {
      const int status = tavrell::runCheck(platform, options);
      platform.flushConsole();
      return status;
    }
    const int status = tavrell::runTavrell(platform, options, log);
    platform.flushConsole();
    return status;
  } catch (const std::exception& failure) {
    // RunFailure, and the few failures of the runtime itself (no memory),
    // end the run the same way. Files still being written were discarded
    // while the failure unwound the run.
    platform.consoleLine(tavrell::ERROR_LINE);
    platform.flushConsole();  // " error" and the dots before it come before the diagnostic
    std::fprintf(stderr, "tavrell: %s\n", failure.what());
    log.failure(failure.what());
    platform.flushConsole();  // a log that could not take it says so
    return tavrell::EXIT_RUN_FAILED;
  }
}
