#include "records/door_list.h"

#include <algorithm>
#include <chrono>

#include "files/run_failure.h"
#include "files/text_file.h"
#include "files/values.h"

namespace tavrell {
namespace {

constexpr std::size_t RIP_FLAG_WIDTH = 3;
constexpr std::size_t DATE_TIME_WIDTH = 5;
constexpr std::chrono::seconds LOCK_WAIT{10};

bool isMarkupByte(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '"' || c == '|' || c == '@' || c == '<' || c == '>' ||
         c == '\\';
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

void recordUse(DoorEntry& entry, const DropFile& dropFile, const LocalTime& now) {
  entry.lastUser = neutralisedCallerName(dropFile.callerName);
  entry.useCount = static_cast<std::int16_t>(entry.useCount + 1);  // wraps
  entry.lastDate = dateText(now).substr(0, DATE_TIME_WIDTH);
  entry.lastTime = timeText(now).substr(0, DATE_TIME_WIDTH);
}

}  // namespace

bool isOffLine(const DoorEntry& entry) { return containsText(entry.lastUser, OFF_LINE_MARK); }

std::string doorListPath(const NodeConfig& config) { return config.dataDir + "\\tavrell.dat"; }

std::string doorListLockPath(const NodeConfig& config) { return config.dataDir + "\\tavrell.lck"; }

std::unique_ptr<HeldLock> lockDoorList(Platform& platform, const NodeConfig& config) {
  return platform.lockFile(doorListLockPath(config), LOCK_WAIT);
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
  return safe;
}

DoorTable loadAndRecord(Platform& platform, const NodeConfig& config, const RunOptions& options,
                        const DropFile& dropFile) {
  TextReader file = openRead(platform, doorListPath(config));
  DoorTable table;
  table.entries.reserve(MAX_DOORS);
  while (!file.atEnd()) {
    if (table.doorCount() == MAX_DOORS) {
      throw RunFailure(file.shownName() + ": more than " + std::to_string(MAX_DOORS) +
                       " doors; the door list holds at most " + std::to_string(MAX_DOORS) +
                       " entries");
    }
    file.setWhatPrefix("entry " + std::to_string(table.doorCount() + 1) + ", ");
    DoorEntry entry;
    entry.name = file.readField("name");
    entry.lastUser = file.readField("last user");
    entry.useCount = file.readIntegerField("use count");
    entry.ripFlag = file.readFixedField(RIP_FLAG_WIDTH, "RIP flag");
    entry.lastDate = file.readField("date");
    entry.lastTime = file.readField("time");
    table.entries.push_back(std::move(entry));

    DoorEntry& added = table.entries.back();
    if (static_cast<float>(table.doorCount()) == options.doorNumber && !isOffLine(added)) {
      recordUse(added, dropFile, platform.now());
    }
  }
  platform.console(".");
  return table;
}

void save(Platform& platform, const NodeConfig& config, const DoorTable& table) {
  TextWriter file = openWrite(platform, doorListPath(config));
  for (const DoorEntry& entry : table.entries) {
    writeStored(file, entry.name);
    writeStored(file, entry.lastUser);
    file.writeIntegerLine(entry.useCount);
    writeStored(file, entry.ripFlag);
    writeStored(file, entry.lastDate);
    writeStored(file, entry.lastTime);
  }
  file.close();
  platform.console(".");
}

}  // namespace tavrell
