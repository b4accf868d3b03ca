// Fuzzes the history: any bytes, read in pieces of any size, give the same
// uses, and every use read writes back as a line that reads back the same;
// and after a door run settles any bytes and appends its line, no complete
// line of them is gone and its line stands once, on a line of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bytes_record_file.h"
#include "history/history_reader.h"
#include "history/history_tail.h"

namespace {

std::vector<std::string> readAll(const std::string& bytes, std::size_t piece,
                                 std::uint64_t& damaged) {
  tavrell::BytesRecordFile file(bytes);
  tavrell::HistoryReader reader(file, {2027, 1, 2, 12, 0, 0, 0}, piece);
  std::vector<std::string> lines;
  tavrell::HistoryRecord record;
  while (reader.next(record)) {
    const std::string line = tavrell::historyLine(record);
    tavrell::HistoryRecord again;
    std::string name;
    std::string caller;
    if (!tavrell::parseHistoryLine(line, again, name, caller) ||
        tavrell::historyLine(again) != line) {
      __builtin_trap();
    }
    lines.push_back(line);
  }
  damaged = reader.damagedLines();
  return lines;
}

// The door list of the runs: door 1 last used as the line below records.
tavrell::DoorTable doorList() {
  tavrell::DoorTable table;
  tavrell::DoorEntry entry;
  entry.name = "Chess";
  entry.lastUser = "ANNA";
  entry.useCount = 7;
  entry.ripFlag = "Yes";
  entry.lastDate = "12-05";
  entry.lastTime = "09:30";
  table.entries.push_back(entry);
  return table;
}

void settleAndAppend(const std::string& bytes, const tavrell::DoorTable& table) {
  static const std::string LINE = "2026-12-06,14:05:00,+01:00,1,1,Chess,BEN,8";
  tavrell::BytesRecordFile file(bytes);
  tavrell::settleHistoryTail(file, tavrell::findHistoryTail(file, &table));
  const std::uint64_t before = file.size();
  file.append(LINE + "\r\n");
  const std::string& after = file.bytes();
  const std::size_t lastEnd = bytes.find_last_of("\r\n");
  const std::size_t kept = lastEnd == std::string::npos ? 0 : lastEnd + 1;
  if (after.compare(0, kept, bytes, 0, kept) != 0) __builtin_trap();  // a complete line went
  if (before > 0 && after[before - 1] != '\n') __builtin_trap();      // not on a line of its own
  if (before < kept) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::uint64_t damagedWhole = 0;
  std::uint64_t damagedSmall = 0;
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 13;
  if (readAll(bytes, 1 << 20, damagedWhole) != readAll(bytes, piece, damagedSmall) ||
      damagedWhole != damagedSmall) {
    __builtin_trap();
  }
  static const tavrell::DoorTable TABLE = doorList();
  settleAndAppend(bytes, TABLE);
  return 0;
}
