// libFuzzer target: arbitrary bytes for the node configuration, the drop file,
// the door list and the command tail, read alone and in a whole run on the
// in-memory platform. A run may fail; it must never crash, and a door list it
// wrote must read back entry for entry as the list it read written anew, but
// for the use it recorded; so what it copies as it stands must be what writing
// gives. The sysop's check of the same files must change none of them, and
// reads the door list's values as a run does.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/run_failure.h"
#include "base/text/text_file.h"
#include "config/node_config.h"
#include "fake_platform.h"
#include "program/check.h"
#include "program/run_sequence.h"
#include "records/door_list.h"
#include "records/drop_file/drop_file.h"

namespace {

using tavrell::FakePlatform;
using tavrell::NodeConfig;
using tavrell::RunFailure;

const char* const FIXED_CONFIG = "DATA\r\nDROP.SYS\r\nMENU.RIP\r\nMENU.TXT\r\nY\r\n";

// An entry with texts of its own, to compare entries read from two files.
struct Entry {
  std::string name;
  std::string lastUser;
  std::int16_t useCount;
  std::string ripFlag;
  std::string lastDate;
  std::string lastTime;
  bool offLine;

  bool operator==(const Entry&) const = default;
};

// The entries a door list holds, or nothing when it does not read. With
// `rewritten`, those of the list written anew entry by entry from what was
// read: what a run must write back, whatever it copies as it stands.
std::optional<std::vector<Entry>> entriesIn(const std::string& doorList, bool rewritten) {
  FakePlatform platform;
  platform.files["DATA\\tavrell.dat"] = doorList;
  NodeConfig config;
  config.dataDir.dosPath = "DATA";
  try {
    const tavrell::DoorTable table = readDoorList(platform, config);
    if (rewritten) {
      std::string plain;
      for (const tavrell::DoorEntry& entry : table.entries) appendDoorEntry(plain, entry);
      tavrell::keepLeadingMark(plain);
      return entriesIn(plain, false);
    }
    std::vector<Entry> entries;
    for (const tavrell::DoorEntry& entry : table.entries) {
      entries.push_back({std::string(entry.name), std::string(entry.lastUser), entry.useCount,
                         std::string(entry.ripFlag), std::string(entry.lastDate),
                         std::string(entry.lastTime), tavrell::isOffLine(entry)});
    }
    return entries;
  } catch (const RunFailure&) {
    return std::nullopt;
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
  tavrell::DoorTable table;
  tavrell::DoorTable sourced;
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

// The bytes of `doorList` written anew entry by entry, the way that copies
// nothing, with the use of door `door` as `after` holds it when one was
// recorded.
std::string writtenAnew(const std::string& doorList, const std::vector<Entry>& after, float door) {
  FakePlatform platform;
  platform.files["DATA\\tavrell.dat"] = doorList;
  NodeConfig config;
  config.dataDir.dosPath = "DATA";
  tavrell::DoorTable table = readDoorList(platform, config);
  std::string plain;
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    tavrell::DoorEntry entry = table.entries[i];
    if (static_cast<float>(i + 1) == door && i < after.size() &&
        after[i].useCount != entry.useCount) {
      entry.lastUser = after[i].lastUser;
      entry.useCount = after[i].useCount;
      entry.lastDate = after[i].lastDate;
      entry.lastTime = after[i].lastTime;
    }
    appendDoorEntry(plain, entry);
  }
  tavrell::keepLeadingMark(plain);
  return plain;
}

// True when `after`, read back from the door list a run wrote, is `before`
// with at most the use of door `door` recorded: its caller, a count one
// higher and the fake clock's date and time; an off-line door records none.
bool recordedAtMost(const std::vector<Entry>& before, const std::vector<Entry>& after, float door) {
  if (after.size() != before.size()) return false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (after[i] == before[i]) continue;
    const Entry& was = before[i];
    const Entry& is = after[i];
    if (static_cast<float>(i + 1) != door || was.offLine || is.name != was.name ||
        is.ripFlag != was.ripFlag || is.useCount != static_cast<std::int16_t>(was.useCount + 1) ||
        is.lastDate != "12-06" || is.lastTime != "14:05" || is.offLine ||
        tavrell::neutralisedCallerName(is.lastUser) != is.lastUser) {
      return false;
    }
  }
  return true;
}

}  // namespace

// An entry's texts view the bytes it was read from: a view left pointing
// into a frame that has returned must end the run where it is used.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=1"; }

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
  const std::optional<std::vector<Entry>> before = entriesIn(doorList, true);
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
  if (written == doorList) return 0;
  const std::optional<std::vector<Entry>> after = entriesIn(written, false);
  if (!before || !after ||
      !recordedAtMost(*before, *after, tavrell::deriveRunOptions(tail).doorNumber)) {
    std::abort();  // a rewritten door list changed an entry it did not record
  }
  if (written != writtenAnew(doorList, *after, tavrell::deriveRunOptions(tail).doorNumber)) {
    std::abort();  // an entry copied as it stood is not what writing it gives
  }
  return 0;
}
