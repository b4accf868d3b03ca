// libFuzzer target: arbitrary bytes for the node configuration, the drop file,
// the door list and the command tail, read alone and in a whole run on the
// in-memory platform. A run may fail; it must never crash, and a door list it
// wrote must read back with as many entries as it wrote. The sysop's check of
// the same files must change none of them, and reads the door list's values
// as a run does.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "base/run_failure.h"
#include "config/node_config.h"
#include "fake_platform.h"
#include "program/check.h"
#include "program/run_sequence.h"
#include "records/door_list.h"
#include "records/drop_file/drop_file.h"

namespace {

using tavrell::DoorTable;
using tavrell::FakePlatform;
using tavrell::NodeConfig;
using tavrell::RunFailure;

const char* const FIXED_CONFIG = "DATA\r\nDROP.SYS\r\nMENU.RIP\r\nMENU.TXT\r\nY\r\n";

// The table a door list holds, or -1 when it does not read.
int entriesIn(const std::string& doorList) {
  FakePlatform platform;
  platform.files["DATA\\tavrell.dat"] = doorList;
  NodeConfig config;
  config.dataDir.dosPath = "DATA";
  try {
    return loadAndRecord(platform, platform, platform, config, tavrell::RunOptions{},
                         tavrell::DropFile{})
        .doorCount();
  } catch (const RunFailure&) {
    return -1;
  }
}

// The check reads the door list with its sources: the same doors as a run
// reads, or the same failure.
void expectSourcesReadAlike(const std::string& doorList) {
  tavrell::TextReader plain(doorList, "a");
  tavrell::TextReader withSources(doorList, "a");
  tavrell::DoorListSources sources;
  std::string failure;
  std::string sourcesFailure;
  DoorTable table;
  DoorTable sourced;
  try {
    table = tavrell::readDoorTable(plain);
  } catch (const RunFailure& e) {
    failure = e.what();
  }
  try {
    sourced = tavrell::readDoorTable(withSources, &sources);
  } catch (const RunFailure& e) {
    sourcesFailure = e.what();
  }
  if (failure != sourcesFailure || table.entries.size() != sourced.entries.size()) std::abort();
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const tavrell::DoorEntry& a = table.entries[i];
    const tavrell::DoorEntry& b = sourced.entries[i];
    if (a.name != b.name || a.lastUser != b.lastUser || a.useCount != b.useCount ||
        a.ripFlag != b.ripFlag || a.lastDate != b.lastDate || a.lastTime != b.lastTime ||
        sources.entries[i].useCount != a.useCount || sources.entries[i].texts[0] != a.name) {
      std::abort();  // the check would look at other values than a run reads
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string tail = input.ConsumeRandomLengthString(16);
  const bool ownConfig = input.ConsumeBool();
  const std::string config = input.ConsumeRandomLengthString(256);
  const std::string drop = input.ConsumeRandomLengthString(1024);
  const std::string doorList = input.ConsumeRemainingBytesAsString();

  FakePlatform platform;
  platform.files["trcfg.001"] = ownConfig ? config : FIXED_CONFIG;
  try {
    tavrell::loadNodeConfig(platform, platform, 1);
  } catch (const RunFailure&) {
  }

  platform.files["DROP.SYS"] = drop;
  platform.files["DATA\\tavrell.dat"] = doorList;
  const int before = entriesIn(doorList);
  expectSourcesReadAlike(doorList);
  const auto files = platform.files;
  try {
    tavrell::runCheck(platform, tavrell::deriveRunOptions("--check " + tail));
  } catch (const RunFailure&) {
    // A check it cannot make ("--user" of another user) ends before it looks.
  }
  if (platform.files != files || !platform.events.empty()) {
    std::abort();  // the check changed a file
  }
  try {
    tavrell::runTavrell(platform, tail);
  } catch (const RunFailure&) {
  }
  const std::string& written = platform.files["DATA\\tavrell.dat"];
  if (written != doorList && entriesIn(written) != before) {
    std::abort();  // a rewritten door list lost or gained entries
  }
  return 0;
}
