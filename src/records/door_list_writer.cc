#include <string>
#include <string_view>

#include "base/values.h"
#include "platform/text_io.h"
#include "records/door_list.h"

namespace tavrell {
namespace {

// How a value is stored so that it reads back the same. A value that holds
// a comma or a line end reads back whole only between double quotes, and so
// does a name with blanks or tabs at an end, which reading trims (a quoted
// name in the file keeps them). A value that begins with a quote would read
// back as a quoted value swallowing the lines after it; a leading tab, which
// reading removes, keeps it an ordinary value.
enum class Stored { AS_IS, QUOTED, AFTER_TAB };

bool endsInBlank(std::string_view value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !value.empty() && (blank(value.front()) || blank(value.back()));
}

// `name` for the name and the last caller, whose blanks are the sysop's; the
// RIP flag's are the padding of its three characters.
Stored storedForm(std::string_view value, bool name) {
  const bool splits =
      (name && endsInBlank(value)) || value.find_first_of(",\r\n") != std::string_view::npos;
  if (splits && value.find('"') == std::string_view::npos) return Stored::QUOTED;
  if (value.starts_with('"')) return Stored::AFTER_TAB;
  return Stored::AS_IS;
}

// One line of the door list, added to `out`.
void appendLine(std::string& out, std::string_view value, Stored form, std::string_view lineEnd) {
  if (form == Stored::QUOTED) out += '"';
  if (form == Stored::AFTER_TAB) out += '\t';
  out += value;
  if (form == Stored::QUOTED) out += '"';
  out += lineEnd;
}

// The six lines of an entry, added to `out`; the use count as an integer
// line: sign character, digits, one blank.
void appendEntry(std::string& out, const DoorEntry& entry, std::string_view lineEnd) {
  appendLine(out, entry.name, storedForm(entry.name, true), lineEnd);
  appendLine(out, entry.lastUser, storedForm(entry.lastUser, true), lineEnd);
  appendLine(out, integerText(entry.useCount) + ' ', Stored::AS_IS, lineEnd);
  for (const std::string_view value : {entry.ripFlag, entry.lastDate, entry.lastTime}) {
    appendLine(out, value, storedForm(value, false), lineEnd);
  }
}

}  // namespace

void appendDoorEntry(std::string& out, const DoorEntry& entry) { appendEntry(out, entry, "\r\n"); }

void keepLeadingMark(std::string& bytes) {
  if (bytes.starts_with(BYTE_ORDER_MARK)) bytes.insert(0, BYTE_ORDER_MARK);
}

std::unique_ptr<OutputFile> prepareDoorList(FileWriter& files, Console& console,
                                            const NodeConfig& config, const DoorTable& table) {
  TextWriter file = openWrite(files, doorListPath(config));
  std::string& out = file.lineBuffer();
  // Entries read in the written form are written back by copying their
  // lines, a run of them at a time: the reader took only lines that are
  // just what writing the entry gives.
  const std::string_view read = table.readBytes();
  const bool copies = table.readSpans.size() == table.entries.size() && file.lineEnd() == "\r\n" &&
                      read.find('"') == std::string_view::npos;
  const std::size_t changed =
      table.recorded ? static_cast<std::size_t>(table.recorded->door) - 1 : table.entries.size();
  std::size_t runStart = 0;
  std::size_t runEnd = 0;
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    if (copies && i != changed) {
      const auto [start, end] = table.readSpans[i];
      if (end != start) {
        if (start != runEnd) {
          out.append(read.substr(runStart, runEnd - runStart));
          runStart = start;
        }
        runEnd = end;
        continue;
      }
    }
    out.append(read.substr(runStart, runEnd - runStart));
    runStart = runEnd = 0;
    appendEntry(out, table.entries[i], file.lineEnd());
  }
  out.append(read.substr(runStart, runEnd - runStart));
  keepLeadingMark(out);
  std::unique_ptr<OutputFile> prepared = file.prepare();
  console.console(".");
  return prepared;
}

}  // namespace tavrell
