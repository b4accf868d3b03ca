// libFuzzer target: arbitrary bytes for the node configuration, the drop file,
// the door list and the command tail, read alone and in a whole run on the
// in-memory platform. A run may fail; it must never crash, and a door list it
// wrote must read back with as many entries as it wrote. The sysop's check of
// the same files must change none of them.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "base/run_failure.h"
#include "config/node_config.h"
#include "fake_platform.h"
#include "program/check.h"
#include "program/run_sequence.h"
#include "records/door_list.h"
#include "records/drop_file.h"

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
  const auto files = platform.files;
  tavrell::runCheck(platform, tavrell::deriveRunOptions("--check " + tail));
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
