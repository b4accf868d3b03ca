#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/node_config.h"
#include "config/run_options.h"
#include "platform/platform.h"

namespace tavrell {

/// The layouts of the drop files that hosts write. The kind is chosen by the
/// file's name; the two IcyBoard layouts are told from the content.
enum class DropFileKind {
  DOOR_SYS,           // the 52-line DOOR.SYS, and any other name
  ICYBOARD_DOOR_SYS,  // IcyBoard's DOOR.SYS: the standard's line 5 left out
  DOOR32_SYS,         // DOOR32.SYS, 11 lines
  DORINFO_DEF,        // DORINFOn.DEF, 13 lines
  ICYBOARD_DORINFO,   // IcyBoard's DORINFOn.DEF: a blank line after line 5
};

/// Where one line's text stands in `DropFile::text`.
struct DropFileLine {
  std::uint32_t start = 0;  // a drop file is far smaller than 4 GiB
  std::uint32_t end = 0;
};

/// The host's drop file for this node, line by line.
struct DropFile {
  DropFileKind kind = DropFileKind::DOOR_SYS;
  /// The lines' texts: the file's bytes as read, so that a line is a piece
  /// of them; only when a line holds NUL bytes, the lines without them.
  std::string text;
  std::vector<DropFileLine> lines;  // every line read, the first at index 0
  std::string callerName;           // as the host wrote it, from the kind's lines

  /// Line `number`, counted from 1; a line the file lacks is the empty text.
  std::string_view line(std::size_t number) const {
    if (number < 1 || number > lines.size()) return {};
    const DropFileLine span = lines[number - 1];
    return std::string_view(text).substr(span.start, span.end - span.start);
  }
};

/// The kind that the name of `path` asks for: DOOR32.SYS, DORINFO*.DEF, and
/// everything else DOOR.SYS, letter case ignored.
DropFileKind dropFileKindOfName(std::string_view path);

/// The kind's name as a sysop knows it: "DOOR32.SYS", "IcyBoard's DOOR.SYS".
std::string_view dropFileKindName(DropFileKind kind);

/// The lines, counted from 1, that a run reads in a drop file of `kind`; 0
/// for none.
struct DropFileLines {
  std::size_t speed;
  std::size_t graphics;   // the one "/NR" converts
  std::size_t name;       // the caller's name
  std::size_t otherName;  // DOOR32: the real name, when the alias is empty;
                          // DORINFO: the last name, joined to the first
};
DropFileLines dropFileLinesOf(DropFileKind kind);

/// Why `drop` gives no caller's name, or the empty text when it gives one:
/// "it has 2 lines, and a DOOR.SYS holds the caller's name on line 10". The
/// name counts as missing when nothing of it is left to record.
std::string whyNoCallerName(const DropFile& drop, std::string_view recordedName);

/// True when `drop` ends before the line that holds the caller's name: a
/// host that writes such a file is set up wrong.
bool endsBeforeCallerName(const DropFile& drop);

/// Reads the drop file as a door run does, without the console and without
/// converting it; a file of the other kind than its name says fails.
DropFile readDropFile(FileReader& reader, const NodeConfig& config);

/// A line that "/NR" or "/BD" changes.
struct DropFileChange {
  std::size_t line;  // from 1
  std::string from;
  std::string to;
  std::string_view message;  // the console line that announces it, if any
};

/// What `options` would change in `drop`, in the order a run announces it.
std::vector<DropFileChange> dropFileChanges(const DropFile& drop, const RunOptions& options);

/// Reads the drop file and, when asked, gives a door that cannot take RIP or
/// high speeds values it accepts: "/NR" turns RIP into GR (DOOR.SYS) or into
/// ANSI (DOOR32.SYS), "/BD" a speed above 14400 into 19200. The file is
/// rewritten only when one of them applied, and then only the text of the
/// changed lines differs: every other byte stays as the host wrote it. A file
/// whose content plainly is the other kind than its name says (a DOOR32.SYS
/// named DOOR.SYS, a DOOR.SYS named DOOR32.SYS) fails after it is read, and
/// stays untouched.
DropFile adjustDropFile(FileReader& reader, FileWriter& writer, Console& console,
                        const NodeConfig& config, const RunOptions& options);

}  // namespace tavrell
