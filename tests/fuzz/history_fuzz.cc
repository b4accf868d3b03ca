// Fuzzes the history's reader: any bytes, read in pieces of any size, give
// the same uses, and every use read writes back as a line that reads back
// the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bytes_record_file.h"
#include "history/history.h"

namespace {

std::vector<std::string> readAll(const std::string& bytes, std::size_t piece,
                                 std::uint64_t& damaged) {
  tavrell::BytesRecordFile file(bytes);
  tavrell::HistoryReader reader(file, piece);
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
  return 0;
}
