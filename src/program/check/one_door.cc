/*
 * Tells what a run for one door would do, as facts in the node's report. It first compares the
 * drop file with the run's options, then records the use in a door list held in memory, and last
 * builds the door's list lines and menu rows from that changed table. The console in Looking
 * gathers the warnings on the way, and they are sorted into notes and problems before the rows are
 * made.
 */
#include "program/check/one_door.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "menu/menu_templates.h"
#include "menu/rip_row.h"
#include "menu/text_row.h"
#include "program/check/outputs.h"
#include "records/door_list.h"

namespace tavrell {

void checkDoor(Looking& look, NodeReport& report, const NodeConfig& config,
               const RunOptions& options, const DropFile& drop) {
  // This run's own conversion, which replaces the drop file as any output.
  const std::vector<DropFileChange> changes = dropFileChanges(drop, options);
  if (changes.empty()) {
    report.fact("drop file rewrite", "this run leaves the drop file as it is",
                {{"rewrites", false}});
  } else {
    std::string text = "this run rewrites the drop file:";
    for (const DropFileChange& change : changes) {
      // The comma is left out after the last change, which is known by its address, so the loop
      // must go by reference.
      text += " line " + std::to_string(change.line) + " " + quoted(change.from) + " to " +
              quoted(change.to) + (&change == &changes.back() ? "" : ",");
    }
    report.fact("drop file rewrite", text, {{"rewrites", true}});
    checkOutput(look, report, {"drop file", config.dropFilePath});
  }
  const DoorTable table =
      readAndRecordUse(look.files, look.clock, look.quiet, config, options, drop);
  const DoorEntry* listed = doorEntry(table, options.doorNumber);
  // Taking the warnings empties the shared console, so no later step tells them again. A door
  // marked off line turns them into notes, which leave the node ready.
  for (const std::string& warning : look.quiet.takeWarnings()) {
    const bool offLine = listed != nullptr && isOffLine(*listed);
    (offLine ? report.notes : report.problems).push_back(warning);
  }
  // The warnings are already told by now; an unlisted door only goes without lines and rows.
  if (listed == nullptr) return;
  const int number = static_cast<int>(options.doorNumber);
  const DoorEntry& entry = *listed;
  std::string lines;
  appendDoorEntry(lines, entry);
  std::string shownLines;
  for (std::size_t start = 0; start < lines.size();) {
    // The walk needs CR LF after each line, the last one too, because the next start is two past
    // the place found.
    const std::size_t end = lines.find("\r\n", start);
    shownLines += (shownLines.empty() ? "" : " | ") + lines.substr(start, end - start);
    start = end + 2;
  }
  // Rows count from 1 on each page: door PAGE_ROWS gets the last row, and door PAGE_ROWS + 1 gets
  // row 1 again.
  const int row = (number - 1) % PAGE_ROWS + 1;
  report.fact("door list lines",
              "door " + std::to_string(number) +
                  " in the door list after the run: " + shownAsInMenus(shownLines),
              {{"door", static_cast<long long>(number)}, {"lines", shownAsInMenus(lines)}});
  const std::string rip = shownAsInMenus(ripRowLine(row, number, entry));
  const std::string text = shownAsInMenus(textRowLine(row, number, entry));
  report.fact("RIP menu row", "RIP menu row " + std::to_string(row) + ": " + rip,
              {{"row", static_cast<long long>(row)}, {"line", rip}});
  report.fact("text menu row", "text menu row " + std::to_string(row) + ": " + text,
              {{"row", static_cast<long long>(row)}, {"line", text}});
}

}  // namespace tavrell
