#include "records/door_list.h"

#include <cmath>
#include <optional>

#include "base/data_file_names.h"
#include "base/run_failure.h"
#include "base/values.h"

namespace tavrell {
namespace {

// Where door `door` stands in the table: a whole number from 1 to the count.
std::optional<std::size_t> doorIndex(const DoorTable& table, float door) {
  if (!(door >= 1 && door <= static_cast<float>(table.doorCount()) && door == std::floor(door))) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(door) - 1;
}

}  // namespace

bool isOffLine(const DoorEntry& entry) { return containsText(entry.lastUser, OFF_LINE_MARK); }

const DoorEntry* doorEntry(const DoorTable& table, float door) {
  const std::optional<std::size_t> at = doorIndex(table, door);
  return at ? &table.entries[*at] : nullptr;
}

DoorEntry* doorEntry(DoorTable& table, float door) {
  const std::optional<std::size_t> at = doorIndex(table, door);
  return at ? &table.entries[*at] : nullptr;
}

std::string doorListLockPath(const NodeConfig& config) {
  return config.dataDir.dosPath + "\\" + DOOR_LIST_LOCK_FILE_NAME;
}

std::unique_ptr<HeldLock> lockDoorList(LockOpener& locks, Clock& clock, Console& console,
                                       const NodeConfig& config) {
  std::unique_ptr<LockFile> lock = locks.openLock(
      doorListLockPath(config), doorListPath(config).dosPath, config.dataDir.described());
  if (lock->tryLock({})) return lock;
  console.flushConsole();  // the dots so far show while the run waits
  // A wait may end early (a signal), so the run waits again for the rest.
  const auto deadline = clock.steadyNow() + LOCK_WAIT;
  for (auto now = clock.steadyNow(); now < deadline; now = clock.steadyNow()) {
    using std::chrono::microseconds;
    if (lock->tryLock(std::chrono::duration_cast<microseconds>(deadline - now))) return lock;
  }
  throw RunFailure("the door list is locked by another run: gave up waiting for " +
                   lock->shownName() + " after " + std::to_string(LOCK_WAIT.count()) + " ms");
}

}  // namespace tavrell
