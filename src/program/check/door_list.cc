/*
 * Reads the door list with the run's reader and turns the result into facts, problems and notes in
 * the node's report. checkDoorList hands the table to misreadAfterWrite, which writes and rereads
 * it in memory, the sources gathered during the read to doorListShapeFindings, and the bytes read
 * to reportUtf8Names. A list that fails to read gives no table, but the entries gathered before
 * the failure are still looked at for shape.
 */
#include "program/check/door_list.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/run_failure.h"
#include "base/text/text_file.h"
#include "base/values.h"
#include "platform/utf8_lines.h"
#include "program/check/door_list_shape.h"

namespace tavrell {
namespace {

// The first value that the next run would read otherwise than this one: the
// door list as the run writes it, read back with the run's reader.
std::string misreadAfterWrite(const DoorTable& table, const std::string& shownName) {
  std::string bytes;
  for (const DoorEntry& entry : table.entries) appendDoorEntry(bytes, entry);
  TextReader reader(std::move(bytes), shownName);
  DoorTable back;
  // A failure of this second read is returned as text instead of leaving the function, so
  // checkDoorList can still report the table it has already read.
  try {
    back = readDoorTable(reader);
  } catch (const RunFailure& failure) {
    return std::string("as the run writes it, it would not read: ") + failure.what();
  }
  // Bounded by the shorter of the two tables, so neither is indexed past its end when the counts
  // differ. The counts are compared after the loop, which lets a differing value, the more exact
  // finding, be named first.
  for (std::size_t i = 0; i < table.entries.size() && i < back.entries.size(); ++i) {
    const DoorEntry& a = table.entries[i];
    const DoorEntry& b = back.entries[i];
    // Each row holds the value as read now, then as read back. The use count is turned into text
    // so that one comparison and one message serve all six.
    const std::pair<const char*, std::pair<std::string, std::string>> values[] = {
        {"name", {std::string(a.name), std::string(b.name)}},
        {"last user", {std::string(a.lastUser), std::string(b.lastUser)}},
        {"use count", {integerText(a.useCount), integerText(b.useCount)}},
        {"RIP flag", {std::string(a.ripFlag), std::string(b.ripFlag)}},
        {"date", {std::string(a.lastDate), std::string(b.lastDate)}},
        {"time", {std::string(a.lastTime), std::string(b.lastTime)}},
    };
    for (const auto& [what, pair] : values) {
      if (pair.first == pair.second) continue;
      return "entry " + std::to_string(i + 1) + ", " + what + ": " +
             quoted(shownAsInMenus(pair.first)) + " would read back as " +
             quoted(shownAsInMenus(pair.second)) +
             " once a run has written the door list (blanks at either end of a value are "
             "dropped when it is read); write it without them";
    }
  }
  if (back.entries.size() != table.entries.size()) {
    return "as the run writes it, it would read back as " +
           counted(back.entries.size(), "door", "doors") + ", not " +
           std::to_string(table.entries.size());
  }
  // An empty result means the table reads back whole; checkDoorList tests for just that.
  return {};
}

// Names typed in UTF-8 (an editor that saves UTF-8, as Notepad does) show
// as two or three wrong characters a letter in the menus and the history.
void reportUtf8Names(NodeReport& report, std::string_view bytes, const std::string& shown) {
  const std::vector<Utf8Line> lines = utf8Lines(bytes);
  if (lines.empty()) return;
  std::string numbers;
  std::string texts;
  for (const Utf8Line& line : lines) {
    numbers += (numbers.empty() ? "" : ", ") + std::to_string(line.line);
    texts += (texts.empty() ? "" : ", ") + quoted(line.text);
  }
  const bool one = lines.size() == 1;
  report.problems.push_back(
      shown + ": " + (one ? "line " : "lines ") + numbers + " (" + texts + ")" +
      (one ? " was" : " were") +
      " saved as UTF-8; the run reads the door list in the DOS code page (CP437), so the "
      "menus and the history would show each letter beyond ASCII as two or three others: save "
      "the door list in the DOS code page, or write the names in plain ASCII");
}

}  // namespace

std::optional<DoorTable> checkDoorList(Looking& look, NodeReport& report,
                                       const NodeConfig& config) {
  const ConfiguredPath path = doorListPath(config);
  const std::string shown = look.inspector.surveyOutput(path.dosPath, path.origin()).shownName;
  DoorTable table;
  // Declared outside the try, as is the table: what readDoorList has put into the sources before
  // it throws is needed in the handler.
  DoorListSources sources;
  try {
    table = readDoorList(look.files, config, &sources);
  } catch (const RunFailure& failure) {
    report.fact("door list", withOrigin(shown, path.origin()) + ": cannot be read",
                {{"path", path.dosPath}, {"shown", shown}, {"reads", false}});
    // The reader's own message goes first; the shape findings after it may show what led to it.
    report.problems.push_back(failure.what());
    // What moved its values shows in the entries it read before.
    const std::vector<std::string> shape = doorListShapeFindings(sources, shown);
    report.problems.insert(report.problems.end(), shape.begin(), shape.end());
    return std::nullopt;
  }
  std::vector<std::string> offLine;
  std::map<std::string, std::vector<int>> byName;
  for (int door = 1; door <= table.doorCount(); ++door) {
    // Doors are numbered from 1 and entries from 0, so door 1 is entries[0].
    const DoorEntry& entry = table.entries[static_cast<std::size_t>(door - 1)];
    if (isOffLine(entry)) offLine.push_back(std::to_string(door));
    // Doors are visited in ascending order, so the numbers kept under each name are ascending too.
    byName[std::string(entry.name)].push_back(door);
  }
  const std::string misread = misreadAfterWrite(table, shown);
  // Twelve doors with 3 and 7 off line give "12 doors, 2 off line (3, 7), reads back whole" after
  // the shown name; the brackets are left out when no door is off line.
  std::string text = shown + ": " + counted(table.entries.size(), "door", "doors") + ", " +
                     std::to_string(offLine.size()) + " off line";
  std::string offLineList;
  for (const std::string& door : offLine) offLineList += (offLineList.empty() ? "" : ", ") + door;
  if (!offLine.empty()) text += " (" + offLineList + ")";
  text += misread.empty() ? ", reads back whole" : ", does not read back whole";
  const std::vector<std::string> shape = doorListShapeFindings(sources, shown);
  if (!shape.empty())
    text += ", " + counted(shape.size(), "finding", "findings") + " in its entries";
  report.fact("door list", text,
              {{"path", path.dosPath},
               {"shown", shown},
               {"reads", true},
               {"doors", static_cast<long long>(table.entries.size())},
               {"off_line", offLineList},
               {"reads_back", misread.empty()},
               {"findings", static_cast<long long>(shape.size())}});
  // misreadAfterWrite leaves the list's name out of its text, so it is put before it here; the
  // shape findings were given the shown name and go in as they are.
  if (!misread.empty()) report.problems.push_back(shown + ": " + misread);
  report.problems.insert(report.problems.end(), shape.begin(), shape.end());
  reportUtf8Names(report, table.readBytes(), shown);
  for (const auto& [name, doors] : byName) {
    // A shared name is a note, not a problem, since the list still reads and writes as it should
    // with it.
    if (doors.size() < 2) continue;
    std::string list;
    for (const int door : doors) list += (list.empty() ? "" : ", ") + std::to_string(door);
    report.notes.push_back(shown + ": doors " + list + " have the same name " +
                           quoted(shownAsInMenus(name)) +
                           "; callers cannot tell them apart in the menus");
  }
  // The table is returned even when problems were added above; an empty result is kept for a list
  // that could not be read.
  return table;
}

}  // namespace tavrell
