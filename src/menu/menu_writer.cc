#include "menu/menu_writer.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "menu/menu_copy.h"
#include "menu/menu_pages.h"
#include "menu/menu_templates.h"
#include "menu/rip_row.h"
#include "menu/synchronet_rip.h"
#include "menu/text_row.h"
#include "platform/text_io.h"

namespace tavrell {
namespace {

// Every file one run's menus are made of, each line added to each file
// that shows it.
class MenuFiles {
 public:
  // Every output is opened, and so checked, before the first line.
  MenuFiles(FileWriter& files, Console& console, const NodeConfig& config)
      : console_(console),
        config_(config),
        rip_(openWrite(files, config.ripMenuPath, MENU_LINE_END)),
        text_(openWrite(files, config.textMenuPath, MENU_LINE_END)) {
    // Reserved in full, so the writers never move.
    copies_.reserve(config.menuCopies.size());
    ripCopies_.reserve(config.menuCopies.size());
    for (const MenuCopy& copy : config.menuCopies) {
      if (copy.ofRipMenu) {
        // Made whole from the finished RIP menu.
        copyFiles_.push_back(
            &ripCopies_.emplace_back(openWrite(files, copy.path, MENU_LINE_END, 0)));
      } else {
        copyFiles_.push_back(&copies_.emplace_back(files, copy).file());
      }
    }
  }

  void pageHeader() {
    if (config_.clearScreen) {
      rip_.lineBuffer() += layout::crlfLines<CLEAR_SCREEN>;
      textLines<CLEAR_SCREEN>();
    }
    rip_.lineBuffer() += layout::crlfLines<RIP_PAGE_HEADER>;
    textLines<TXT_PAGE_HEADER>();
  }

  /// The rows of up to a page of doors, the first numbered `firstNumber`.
  void pageRows(int firstNumber, std::span<const DoorEntry> doors) {
    std::string& rip = rip_.lineBuffer();
    std::string& text = text_.lineBuffer();
    for (std::size_t i = 0; i < doors.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      const int number = firstNumber + static_cast<int>(i);
      const std::size_t ripStart = rip.size();
      appendRipRow(rip, row, number, doors[i]);
      const std::size_t start = text.size();
      appendTextRow(text, row, number, std::string_view(rip).substr(ripStart));
      rip_.endLine();
      for (MenuCopyFile& copy : copies_) {
        copy.writeRow(std::string_view(text).substr(start), row, number);
      }
      text_.endLine();
    }
    rowsWritten_ += doors.size();
  }

  void fullPageEnd(bool morePages) {
    rip_.lineBuffer() +=
        morePages ? layout::crlfLines<RIP_MORE_PAGES_END> : layout::crlfLines<RIP_LAST_PAGE_END>;
    textLines<TXT_FULL_PAGE_END>();
  }

  void partialPageEnd() {
    rip_.lineBuffer() += layout::crlfLines<RIP_PARTIAL_PAGE_END>;
    textLines<TXT_PARTIAL_PAGE_END>();
  }

  // Added in the order the run replaces its files.
  void finish(PendingFiles& outputs) {
    // A dot a door, shown together: nothing between the rows can fail.
    consoleDots(console_, rowsWritten_);
    rip_.writeLine(RIP_END);
    // The RIP copies are the finished RIP menu with other button commands.
    for (TextWriter& copy : ripCopies_) copy.lineBuffer() = synchronetRipMenu(rip_.lineBuffer());
    for (const RunOutput& output : runOutputs(config_)) {
      switch (output.kind) {
        case OutputKind::RIP_MENU:
          outputs.add(rip_.prepare());
          break;
        case OutputKind::TEXT_MENU:
          outputs.add(text_.prepare());
          break;
        case OutputKind::MENU_COPY:
          outputs.add(copyFiles_[output.copy]->prepare());
          break;
        case OutputKind::DROP_FILE:
        case OutputKind::DOOR_LIST:
        case OutputKind::HISTORY:
        case OutputKind::LOG:
          break;  // written by the run itself
      }
    }
  }

 private:
  // Fixed lines of the text menu, as one block, to the menu and to each copy.
  template <const auto& LINES>
  void textLines() {
    text_.lineBuffer() += layout::crlfLines<LINES>;
    for (MenuCopyFile& copy : copies_) copy.writeFixedLines(layout::crlfLines<LINES>);
  }

  Console& console_;
  const NodeConfig& config_;
  TextWriter rip_;
  TextWriter text_;
  std::vector<MenuCopyFile> copies_;    // of the text menu
  std::vector<TextWriter> ripCopies_;   // of the RIP menu
  std::vector<TextWriter*> copyFiles_;  // each copy's file, in the configuration's order
  std::size_t rowsWritten_ = 0;
};

}  // namespace

void writeMenus(FileWriter& files, Console& console, const DoorTable& table,
                const NodeConfig& config, PendingFiles& outputs) {
  MenuFiles menus(files, console, config);
  menus.pageHeader();
  const std::span<const DoorEntry> doors = table.entries;
  for (std::size_t first = 0; first < doors.size(); first += PAGE_ROWS) {
    const std::span<const DoorEntry> page =
        doors.subspan(first).first(std::min<std::size_t>(PAGE_ROWS, doors.size() - first));
    menus.pageRows(static_cast<int>(first) + 1, page);
    if (page.size() < PAGE_ROWS) {
      menus.partialPageEnd();
      break;
    }
    const bool morePages = first + PAGE_ROWS < doors.size();
    menus.fullPageEnd(morePages);
    if (morePages) menus.pageHeader();
  }
  menus.finish(outputs);
}

void writeMenus(FileWriter& files, Console& console, const DoorTable& table,
                const NodeConfig& config) {
  PendingFiles outputs;
  writeMenus(files, console, table, config, outputs);
  outputs.commit();
}

}  // namespace tavrell
