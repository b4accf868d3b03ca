#include "records/door_list.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/run_failure.h"
#include "base/values.h"
#include "platform/text_io.h"

namespace tavrell {
namespace {

constexpr std::size_t RIP_FLAG_WIDTH = 3;
constexpr std::size_t VALUES_PER_ENTRY = 6;
constexpr std::size_t DATE_TIME_WIDTH = 5;
// 100 doors of six short lines come to some 25 KB.
constexpr std::size_t MAX_DOOR_LIST_BYTES = 256 * 1024;
constexpr std::chrono::milliseconds LOCK_WAIT{10000};

// "%" begins a code in the Renegade copy of the text menu and in ENiGMA's art.
bool isMarkupByte(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '"' || c == '|' || c == '@' || c == '<' || c == '>' ||
         c == '\\' || c == '%';
}

// A value that holds a comma or a line end reads back whole only between
// double quotes. A value that begins with a quote would read back as a
// quoted value swallowing the lines after it; a leading tab, which reading
// removes, keeps it an ordinary value.
void writeStored(TextWriter& file, const std::string& value) {
  const bool splits = std::any_of(value.begin(), value.end(),
                                  [](char c) { return c == ',' || c == '\r' || c == '\n'; });
  if (splits && value.find('"') == std::string::npos) {
    file.writeLine('"' + value + '"');
  } else if (!value.empty() && value.front() == '"') {
    file.writeLine('\t' + value);
  } else {
    file.writeLine(value);
  }
}

// Why the values of a file that ends inside an entry do not make whole
// entries; `valuesRead` is the count of values read before its end.
std::string lackingValue(const TextReader& file, std::size_t valuesRead) {
  if (!file.commaSeparated()) {
    return std::to_string(file.lineCount()) +
           " lines: an entry lacks a line; each entry is six lines";
  }
  return std::to_string(valuesRead) +
         " values: an entry lacks a value; each entry is six values, one to a line or "
         "separated by commas";
}

// A door run that records nothing still rebuilds the menus, but says why
// its door went uncounted.
void warnOfNoUse(Console& console, const DoorTable& table, const RunOptions& options) {
  const float door = options.doorNumber;
  const std::string named = "door " + plainNumberText(door);
  if (door >= 1 && door <= static_cast<float>(table.doorCount()) && door == std::floor(door)) {
    if (isOffLine(table.entries[static_cast<std::size_t>(door) - 1])) {
      console.warning(named + " is off line: no use recorded");
    }
    return;
  }
  const int count = table.doorCount();
  std::string text = named + " is not in the door list (" + std::to_string(count) +
                     (count == 1 ? " door" : " doors") + "): no use recorded";
  // The usual cause: a shell took an unquoted *03 for a file-name pattern.
  if (!containsText(options.commandLine, "*")) {
    text += "; the command line has no *xx (in a Unix shell, quote it: '*03')";
  }
  console.warning(text);
}

void recordUse(DoorEntry& entry, const DropFile& dropFile, const LocalTime& now) {
  entry.lastUser = neutralisedCallerName(dropFile.callerName);
  entry.useCount = static_cast<std::int16_t>(entry.useCount + 1);  // wraps
  entry.lastDate = dateText(now).substr(0, DATE_TIME_WIDTH);
  entry.lastTime = timeText(now).substr(0, DATE_TIME_WIDTH);
}

}  // namespace

bool isOffLine(const DoorEntry& entry) { return containsText(entry.lastUser, OFF_LINE_MARK); }

ConfiguredPath doorListPath(const NodeConfig& config) {
  return {config.dataDir.dosPath + "\\tavrell.dat", "the door list in the data folder",
          config.dataDir.place};
}

std::string doorListLockPath(const NodeConfig& config) {
  return config.dataDir.dosPath + "\\tavrell.lck";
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

std::string neutralisedCallerName(std::string_view name) {
  std::string safe(name.substr(0, CALLER_NAME_LENGTH));
  for (char& c : safe) {
    if (isMarkupByte(static_cast<unsigned char>(c))) c = ' ';
  }
  for (std::size_t at = safe.find(OFF_LINE_MARK); at != std::string::npos;
       at = safe.find(OFF_LINE_MARK, at + 1)) {
    for (std::size_t i = at; i < at + OFF_LINE_MARK.size(); ++i) {
      if (safe[i] == '*') safe[i] = ' ';
    }
  }
  // Reading drops blanks at either end of a value, so a name stored with
  // them would read back as another name and shift the menu row.
  return std::string(trimmedBlanks(safe));
}

DoorTable loadAndRecord(FileReader& files, Clock& clock, Console& console, const NodeConfig& config,
                        const RunOptions& options, const DropFile& dropFile) {
  TextReader file = openRead(files, doorListPath(config), MAX_DOOR_LIST_BYTES);
  DoorTable table;
  table.entries.reserve(MAX_DOORS);
  // Editors leave empty lines at the end; they hold no door.
  while (!file.onlyBlankLinesLeft()) {
    if (table.doorCount() == MAX_DOORS) {
      throw RunFailure(file.shownName() + ": more than " + std::to_string(MAX_DOORS) +
                       " doors; the door list holds at most " + std::to_string(MAX_DOORS) +
                       " entries");
    }
    file.setWhatPrefix("entry " + std::to_string(table.doorCount() + 1) + ", ");
    std::size_t valuesRead = VALUES_PER_ENTRY * table.entries.size();
    // A file that ends inside an entry lacks a line somewhere, not
    // necessarily in its last door.
    const auto nextValue = [&]() -> TextReader& {
      if (file.atEnd()) throw RunFailure(file.shownName() + ": " + lackingValue(file, valuesRead));
      ++valuesRead;
      return file;
    };
    DoorEntry entry;
    entry.name = nextValue().readField("name");
    entry.lastUser = nextValue().readField("last user");
    entry.useCount = nextValue().readIntegerField("use count");
    entry.ripFlag = nextValue().readFixedField(RIP_FLAG_WIDTH, "RIP flag");
    entry.lastDate = nextValue().readField("date");
    entry.lastTime = nextValue().readField("time");
    table.entries.push_back(std::move(entry));

    DoorEntry& added = table.entries.back();
    if (static_cast<float>(table.doorCount()) == options.doorNumber && !isOffLine(added)) {
      RecordedUse use{table.doorCount(), added, clock.now()};
      recordUse(added, dropFile, use.when);
      table.recorded = std::move(use);
    }
  }
  if (!options.initMode) warnOfNoUse(console, table, options);
  console.console(".");
  return table;
}

std::unique_ptr<OutputFile> prepareDoorList(FileWriter& files, Console& console,
                                            const NodeConfig& config, const DoorTable& table) {
  TextWriter file = openWrite(files, doorListPath(config));
  for (const DoorEntry& entry : table.entries) {
    writeStored(file, entry.name);
    writeStored(file, entry.lastUser);
    file.writeIntegerLine(entry.useCount);
    writeStored(file, entry.ripFlag);
    writeStored(file, entry.lastDate);
    writeStored(file, entry.lastTime);
  }
  std::unique_ptr<OutputFile> prepared = file.prepare();
  console.console(".");
  return prepared;
}

}  // namespace tavrell
