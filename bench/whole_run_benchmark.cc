// Whole runs on a 100-door list: in memory, and on the disk through the real
// platform, so the cost of the file handling shows beside that of the work.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "fake_platform.h"
#include "program/run_sequence.h"
#include "system/system_platform.h"

namespace {

// Six lines a door, each ended by CR LF; door 7 gives "Door number 7", "CALLER 7", " 7 ", then
// three lines that are the same for every door.
std::string doorList() {
  std::string bytes;
  for (int n = 1; n <= 100; ++n) {
    const std::string digits = std::to_string(n);
    bytes += "Door number " + digits + "\r\nCALLER " + digits + "\r\n " + digits +
             " \r\nYes\r\n12-06\r\n14:05\r\n";
  }
  return bytes;
}

std::string dropFile() {
  std::string bytes;
  for (int n = 1; n <= 52; ++n) {
    bytes += n == 2 ? "38400" : n == 10 ? "JOHN Q CALLER" : n == 20 ? "RIP" : "X";
    bytes += "\r\n";
  }
  return bytes;
}

const char* const CONFIG = "DATA\r\nNODE1\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\n";

void inMemory(benchmark::State& state) {
  const std::string doors = doorList();
  const std::string drop = dropFile();
  for (auto _ : state) {
    // Built anew each time round, so that no run sees files an earlier one changed; this set-up is
    // within the measured time.
    tavrell::FakePlatform platform;
    platform.files["trcfg.001"] = CONFIG;
    platform.files["NODE1\\DOOR.SYS"] = drop;
    platform.files["DATA\\tavrell.dat"] = doors;
    tavrell::runTavrell(platform, "*05 /NR /BD");
    // Keeps the compiler from dropping work whose result nobody reads.
    benchmark::DoNotOptimize(platform.files);
  }
}
BENCHMARK(inMemory);

void onDisk(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "tavrell-bench";
  fs::create_directories(dir / "data");
  fs::create_directories(dir / "node1");
  fs::create_directories(dir / "menus");
  // The unnamed stream is destroyed at the end of the statement, which closes the file before any
  // run opens it.
  std::ofstream(dir / "trcfg.001", std::ios::binary) << CONFIG;
  std::ofstream(dir / "data" / "tavrell.dat", std::ios::binary) << doorList();
  const fs::path previous = fs::current_path();
  // The paths in CONFIG are relative, so the runs must start in this folder.
  fs::current_path(dir);
  const std::string drop = dropFile();
  for (auto _ : state) {
    state.PauseTiming();
    // Written afresh with the clock stopped. The door list is not, so each run takes it as the one
    // before left it.
    std::ofstream(dir / "node1" / "door.sys", std::ios::binary) << drop;
    state.ResumeTiming();
    // Without console output, which would swamp the figures.
    tavrell::QuietPlatform platform;
    tavrell::runTavrell(platform, "*05 /NR /BD");
  }
  fs::current_path(previous);
  fs::remove_all(dir);
}
BENCHMARK(onDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
