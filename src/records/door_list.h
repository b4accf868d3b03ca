#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text/text_file.h"
#include "config/node_config.h"
#include "config/run_options.h"
#include "platform/platform.h"
#include "records/drop_file/drop_file.h"

namespace tavrell {

inline constexpr int MAX_DOORS = 100;
/// The largest door list read: 100 doors of six short lines come to some 25 KB.
inline constexpr std::size_t MAX_DOOR_LIST_BYTES = 256 * 1024;
/// A last user holding this text marks the door as off line.
inline constexpr std::string_view OFF_LINE_MARK = "** OFF LINE **";
/// How much of the caller's name is recorded.
inline constexpr std::size_t CALLER_NAME_LENGTH = 29;

/// One door of the door list; its number is its place in the list, from 1.
/// Its texts are views: of the door list's bytes as read or of texts its
/// table keeps (DoorTable::keep), which never move, or of texts that
/// outlive it.
struct DoorEntry {
  std::string_view name;
  std::string_view lastUser;
  std::int16_t useCount = 0;
  std::string_view ripFlag = "   ";  // always 3 characters
  std::string_view lastDate;         // MM-DD
  std::string_view lastTime;         // HH:MM
};

/// The use a door run recorded: the door, its entry as the door list held
/// it before, and when.
struct RecordedUse {
  int door = 0;
  DoorEntry before;
  LocalTime when;
};

/// The texts a table's entries are pieces of; shared by every copy of the
/// table, so that an entry's views hold for as long as any copy does.
struct DoorTexts {
  std::shared_ptr<const std::string> readBytes;  // the door list as read
  std::deque<std::string> kept;                  // texts made otherwise; a deque moves none of them
};

struct DoorTable {
  std::vector<DoorEntry> entries;  // door n at index n-1, at most MAX_DOORS
  std::optional<RecordedUse> recorded;
  /// Where each entry's lines stand in the bytes read (start, end), for the
  /// writer: an entry read in the form this program writes is copied as it
  /// stands, unless it is the one `recorded` changed, the only change made
  /// to a table read. An entry read otherwise has an empty span (start,
  /// start), and is written anew. Empty for a table made otherwise.
  std::vector<std::pair<std::size_t, std::size_t>> readSpans;
  std::shared_ptr<DoorTexts> texts;

  int doorCount() const { return static_cast<int>(entries.size()); }
  /// The door list's bytes as read; empty for a table made otherwise.
  std::string_view readBytes() const {
    return texts && texts->readBytes ? std::string_view(*texts->readBytes) : std::string_view();
  }
  /// Keeps `text` with the table, for an entry's view of it.
  std::string_view keep(std::string text) {
    if (!texts) texts = std::make_shared<DoorTexts>();
    return texts->kept.emplace_back(std::move(text));
  }
};

bool isOffLine(const DoorEntry& entry);

/// The entry of door `door` (a number as the command line gives it), or
/// nothing where no door of the list has that number.
const DoorEntry* doorEntry(const DoorTable& table, float door);
DoorEntry* doorEntry(DoorTable& table, float door);

/// The lock file beside the door list (doorListPath).
std::string doorListLockPath(const NodeConfig& config);

/// Holds the door list for this run alone, so runs of several nodes at once
/// each see the uses recorded before them.
std::unique_ptr<HeldLock> lockDoorList(LockOpener& locks, Clock& clock, Console& console,
                                       const NodeConfig& config);

/// The caller's name as it may be recorded: its first 29 characters, with
/// every byte that is markup in the door list or the menus made a blank, and
/// no blanks at either end.
std::string neutralisedCallerName(std::string_view name);

/// Where one entry's values stand in the door list and what each was read
/// from, for the sysop's check: the reader turns a count of "abc" into 0
/// and cuts a RIP flag to three characters.
struct EntrySource {
  std::array<std::size_t, 6> lines{};  // of the name, last user, count, RIP flag, date, time
  /// The values as read; the count and the RIP flag as they stand, the count
  /// without blanks and separators.
  std::array<std::string, 6> texts;
  std::int16_t useCount = 0;  // as read
  bool whole = false;         // all six were read
};

/// The door list's bytes as read and its entries' sources, as far as the
/// reading went: a file that does not read still shows its entries before.
struct DoorListSources {
  std::string bytes;
  std::vector<EntrySource> entries;
};

/// The doors of a door list, read from its values; fails naming the entry
/// and the value that does not read. With `sources`, also where each entry
/// stands.
DoorTable readDoorTable(TextReader& file, DoorListSources* sources = nullptr);
/// Reads the door list, as a run does before it records a use.
DoorTable readDoorList(FileReader& files, const NodeConfig& config,
                       DoorListSources* sources = nullptr);

/// Reads the door list and records the use of door `options.doorNumber` by
/// the caller of `dropFile`, unless that door is off line; warns of a door
/// whose use goes unrecorded.
DoorTable readAndRecordUse(FileReader& files, Clock& clock, Console& console,
                           const NodeConfig& config, const RunOptions& options,
                           const DropFile& dropFile);

/// The six lines of one door as the door list holds them, each with CR LF,
/// added to `out`: a value that would not read back whole is quoted.
void appendDoorEntry(std::string& out, const DoorEntry& entry);
/// A door list's bytes made ready to be written: a reader takes a
/// byte-order mark at the start of the file for an editor's, so bytes that
/// begin with those of one (a first name that does) get one more before them.
void keepLeadingMark(std::string& bytes);

/// Writes the whole table, six lines a door, beside the door list and flushes
/// it; the door list changes only when the caller replaces it.
std::unique_ptr<OutputFile> prepareDoorList(FileWriter& files, Console& console,
                                            const NodeConfig& config, const DoorTable& table);

}  // namespace tavrell
