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

#ifdef __linux__
#include <sys/mman.h>

#include <cstdint>

// Where the linker put the program's code.
extern "C" char __executable_start;
extern "C" char etext;
#endif

namespace {

// A door run is over in about a millisecond, and taking the code it runs a
// page fault at a time, all over a static binary, was a good part of that:
// the pages, already in memory, are mapped in one call instead. Where the
// system does not know the request it changes nothing.
void mapProgramCode() {
#if defined(__linux__) && defined(MADV_POPULATE_READ)
  constexpr std::uintptr_t PAGE = 4096;
  const auto start = reinterpret_cast<std::uintptr_t>(&__executable_start) & ~(PAGE - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(&etext);
  (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_READ);
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
  mapProgramCode();
#ifdef SIGPIPE
  // The console is for people: a pipe nobody reads any more must neither
  // end a run that has recorded its use nor swallow a failed run's diagnostic.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  tavrell::SystemPlatform platform;
  try {
    const std::string tail = tavrell::commandTail(argc, argv);
    if (const tavrell::RunOptions options = tavrell::deriveRunOptions(tail); options.check) {
      const int status = tavrell::runCheck(platform, options);
      platform.flushConsole();
      return status;
    }
    tavrell::runTavrell(platform, tail);
    platform.flushConsole();
    return tavrell::EXIT_RUN_OK;
  } catch (const std::exception& failure) {
    // RunFailure, and the few failures of the runtime itself (no memory),
    // end the run the same way. Files still being written were discarded
    // while the failure unwound the run.
    platform.consoleLine(tavrell::ERROR_LINE);
    platform.flushConsole();  // " error" and the dots before it come before the diagnostic
    std::fprintf(stderr, "tavrell: %s\n", failure.what());
    return tavrell::EXIT_RUN_FAILED;
  }
}
