#include <string>

#include "base/values.h"
#include "records/door_list.h"
#include "system/shell_texts.h"

namespace tavrell {
namespace {

constexpr std::size_t DATE_TIME_WIDTH = 5;

// "%" begins a code in the Renegade copy of the text menu and in ENiGMA's art.
bool isMarkupByte(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '"' || c == '|' || c == '@' || c == '<' || c == '>' ||
         c == '\\' || c == '%';
}

// A door run that records nothing still rebuilds the menus, but says why
// its door went uncounted.
void warnOfNoUse(Console& console, const DoorTable& table, const RunOptions& options) {
  const std::string named = "door " + plainNumberText(options.doorNumber);
  if (const DoorEntry* entry = doorEntry(table, options.doorNumber)) {
    if (isOffLine(*entry)) console.warning(named + " is off line: no use recorded");
    return;
  }
  const int count = table.doorCount();
  std::string text = named + " is not in the door list (" + std::to_string(count) +
                     (count == 1 ? " door" : " doors") + "): no use recorded";
  // The usual cause on Unix: a shell took an unquoted *03 for a file-name pattern.
  if (!containsText(options.commandLine, "*")) {
    text += "; the command line has no *xx (";
    text += SHELL_DOOR_ADVICE;
    text += ")";
  }
  console.warning(text);
}

void recordUse(DoorTable& table, DoorEntry& entry, const DropFile& dropFile, const LocalTime& now) {
  entry.lastUser = table.keep(neutralisedCallerName(dropFile.callerName));
  entry.useCount = static_cast<std::int16_t>(entry.useCount + 1);  // wraps
  entry.lastDate = table.keep(dateText(now).substr(0, DATE_TIME_WIDTH));
  entry.lastTime = table.keep(timeText(now).substr(0, DATE_TIME_WIDTH));
}

}  // namespace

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

DoorTable readAndRecordUse(FileReader& files, Clock& clock, Console& console,
                           const NodeConfig& config, const RunOptions& options,
                           const DropFile& dropFile) {
  DoorTable table = readDoorList(files, config);
  if (DoorEntry* entry = doorEntry(table, options.doorNumber); entry && !isOffLine(*entry)) {
    RecordedUse use{static_cast<int>(options.doorNumber), *entry, clock.now()};
    recordUse(table, *entry, dropFile, use.when);
    table.recorded = std::move(use);
    const std::string why = whyNoCallerName(dropFile, entry->lastUser);
    if (!why.empty()) {
      console.warning("no caller's name found in " + config.dropFilePath.described() + ": " + why +
                      "; the use is recorded without one");
    }
  }
  if (!options.initMode) warnOfNoUse(console, table, options);
  console.console(".");
  return table;
}

}  // namespace tavrell
