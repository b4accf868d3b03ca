#include "records/drop_file/drop_file.h"

#include <algorithm>
#include <utility>

#include "base/configured_path.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "base/text/text_file.h"
#include "base/text/text_lines.h"
#include "base/values.h"
#include "platform/text_io.h"

namespace tavrell {
namespace {

constexpr float SPEED_LIMIT = 14400;
constexpr std::string_view LIMITED_SPEED = "19200";
constexpr std::size_t MAX_DROP_FILE_BYTES = 64 * 1024;  // some hundred short lines at most

// Where each line's text stands in the file's bytes, so that a rewrite can
// change one line's text and keep every other byte: the line ends as the
// host wrote them, a byte-order mark, a 0x1A and whatever follows it.
using LineSpan = DropFileLine;

// The lines up to the physical end or the first 0x1A, added to `spans`. A
// line ends at CR LF, a lone CR or a bare LF. True when a line holds a NUL,
// which is not part of its text.
bool scanLines(std::string_view bytes, std::vector<LineSpan>& spans) {
  const std::size_t start = bytes.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0;
  const std::string_view text =
      bytes.substr(0, std::min(bytes.find(END_OF_FILE_MARK), bytes.size())).substr(start);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = lineEndFrom(text, at);
    spans.push_back(
        {static_cast<std::uint32_t>(start + at), static_cast<std::uint32_t>(start + end)});
    at = end + lineEndLength(text, end);
  }
  return text.find('\0') != std::string_view::npos;
}

// The lines of `bytes`, which become the drop file's text; given back when
// a line holds a NUL, and the texts are copied without their NULs.
std::string takeLines(DropFile& drop, std::string bytes) {
  drop.lines.clear();
  drop.lines.reserve(64);  // DOOR.SYS's 52 lines, without growing
  if (!scanLines(bytes, drop.lines)) {
    drop.text = std::move(bytes);
    return {};
  }
  drop.text.clear();
  drop.text.reserve(bytes.size());
  for (LineSpan& span : drop.lines) {
    const auto start = static_cast<std::uint32_t>(drop.text.size());
    for (const char c : std::string_view(bytes).substr(span.start, span.end - span.start)) {
      if (c != '\0') drop.text.push_back(c);
    }
    span = {start, static_cast<std::uint32_t>(drop.text.size())};
  }
  return bytes;
}

// The lines a layout reads and may change, counted from 1; 0 for none.
struct Layout {
  std::size_t speedLine;
  bool speedAtHead;  // the speed leads its line ("38400 BAUD,N,8,1")
  std::size_t graphicsLine;
  std::string_view ripValue;
  std::string_view notRipValue;
  std::string_view notRipMessage;
  std::size_t nameLine;
  std::size_t otherNameLine;  // DOOR32: the real name, when the alias is empty;
                              // DORINFO: the last name, joined to the first
};

Layout layoutOf(DropFileKind kind) {
  switch (kind) {
    case DropFileKind::DOOR_SYS:
      break;
    case DropFileKind::ICYBOARD_DOOR_SYS:
      return {2, false, 19, "RIP", "GR", "Setting RIP to GR", 9, 0};
    case DropFileKind::DOOR32_SYS:
      return {3, false, 10, "3", "1", "Setting RIP to ANSI", 7, 6};
    case DropFileKind::DORINFO_DEF:
      // No host writes a RIP value into DORINFO, so /NR has nothing to do.
      return {5, true, 0, "", "", "", 7, 8};
    case DropFileKind::ICYBOARD_DORINFO:
      return {5, true, 0, "", "", "", 8, 9};
  }
  return {2, false, 20, "RIP", "GR", "Setting RIP to GR", 10, 0};
}

bool isFlag(std::string_view line) { return line == "Y" || line == "N"; }

// IcyBoard leaves out DOOR.SYS's line 5, so its lines 5 to 8 are the four
// Y/N flags that the standard has at 6 to 9, and its line 9 is the name. A Y
// or N in line 5 alone says nothing: the original layout has a flag there
// too, and then a fifth flag in line 9. IcyBoard's DORINFO has a blank line
// after line 5, which pushes the standard's "0" to line 7; every other host
// writes that "0" in line 6, so no DORINFO of theirs looks so.
DropFileKind kindFromContent(DropFileKind byName, const DropFile& drop) {
  if (byName == DropFileKind::DOOR_SYS && isFlag(drop.line(5)) && isFlag(drop.line(6)) &&
      isFlag(drop.line(7)) && isFlag(drop.line(8)) && !isFlag(drop.line(9))) {
    return DropFileKind::ICYBOARD_DOOR_SYS;
  }
  if (byName == DropFileKind::DORINFO_DEF && drop.line(6).empty() && drop.line(7) == "0") {
    return DropFileKind::ICYBOARD_DORINFO;
  }
  return byName;
}

// DORINFO's 13 lines and the few some hosts add (IcyBoard writes 16);
// DOOR.SYS has 52.
constexpr std::size_t MAX_DORINFO_LINES = 20;

// The lines up to the last that holds anything: a writer may end with blank lines.
std::size_t linesWritten(const DropFile& drop) {
  std::size_t count = drop.lines.size();
  while (count > 0 && trimmedBlanks(drop.line(count)).empty()) --count;
  return count;
}

// DOOR.SYS's line 1, "COM1:" or "COM0:" for a local caller. A DORINFO's line
// 1 is the BBS's name, which may begin with "COM" too ("COMPUTER CORNER").
bool isComPort(std::string_view line) {
  if (line.size() < 4 || upperCase(line.substr(0, 3)) != "COM") return false;
  std::string_view rest = line.substr(3);
  if (rest.ends_with(':')) rest.remove_suffix(1);
  return !rest.empty() && rest.size() <= 3 &&
         std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A host set to write the other kind of drop file, or a trcfg naming the
// other host's file, would have the caller and the conversions read from the
// wrong lines. Refused only where the content plainly is the other kind: a
// DOOR32.SYS begins with its comm type, a lone 0, 1 or 2, and has no more
// than 11 lines; a DOOR.SYS begins with its COM port, and has more lines than
// a DORINFO. No host writes such a first line into a file of the other kind.
void refuseTheOtherKind(const DropFile& drop, DropFileKind byName, const std::string& shownName,
                        const ConfiguredPath& path) {
  std::string named;
  std::string holds;
  std::string evidence;
  const std::string_view first = trimmedBlanks(drop.line(1));
  if (byName == DropFileKind::DOOR_SYS && drop.lines.size() <= 11 &&
      (first == "0" || first == "1" || first == "2")) {
    named = "DOOR.SYS";
    holds = "DOOR32.SYS";
    evidence = "its line 1 is \"" + std::string(first) + "\" and it has " +
               std::to_string(drop.lines.size()) + (drop.lines.size() == 1 ? " line" : " lines");
  } else if (byName == DropFileKind::DOOR32_SYS && upperCase(drop.line(1)).starts_with("COM")) {
    named = "DOOR32.SYS";
    holds = "DOOR.SYS";
    evidence = "its line 1 begins with \"COM\"";
  } else if (byName == DropFileKind::DORINFO_DEF && isComPort(first)) {
    named = "DORINFOn.DEF";
    holds = "DOOR.SYS";
    evidence = "its line 1 is \"" + std::string(first) + "\", a COM port";
  } else if (byName == DropFileKind::DORINFO_DEF && linesWritten(drop) > MAX_DORINFO_LINES) {
    named = "DORINFOn.DEF";
    holds = "DOOR.SYS";
    evidence = "it has " + std::to_string(linesWritten(drop)) + " lines, and a DORINFO at most " +
               std::to_string(MAX_DORINFO_LINES);
  } else {
    return;
  }
  const std::string where = path.place.empty() ? "in the node configuration" : path.place;
  const std::string origin = path.origin();
  throw RunFailure(shownName + (origin.empty() ? "" : ", " + origin + ",") + " is by its name a " +
                   named + " but holds a " + holds + " (" + evidence +
                   "): set the host's drop-file type to " + named +
                   ", or give the path of the host's " + holds + " " + where);
}

// "line 10", "lines 7 and 8", "line 7, or 6 when it is empty": where the
// caller's name is read.
std::string nameLinesText(const DropFile& drop, const Layout& layout) {
  std::string lines = "line " + std::to_string(layout.nameLine);
  if (layout.otherNameLine == 0) return lines;
  if (drop.kind == DropFileKind::DOOR32_SYS) {
    return lines + ", or " + std::to_string(layout.otherNameLine) + " when it is empty";
  }
  return "lines " + std::to_string(layout.nameLine) + " and " +
         std::to_string(layout.otherNameLine);
}

std::string callerNameOf(const DropFile& drop, const Layout& layout) {
  const std::string_view name = drop.line(layout.nameLine);
  if (layout.otherNameLine == 0) return std::string(name);
  const std::string_view other = drop.line(layout.otherNameLine);
  if (drop.kind == DropFileKind::DOOR32_SYS) {
    return std::string(trimmedBlanks(name).empty() ? other : name);
  }
  std::string joined(name);
  if (!other.empty()) {
    joined += ' ';
    joined += other;
  }
  return joined;
}

// The digits that lead `text` after blanks, as a piece of it.
std::string_view leadingNumber(std::string_view text) {
  const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
  std::size_t end = start;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return text.substr(start, end - start);
}

// True when "/BD" applies to the line, whose text then holds the limited speed;
// false, the text as it was, otherwise.
bool limitSpeed(std::string& text, bool atHead) {
  if (!atHead) {
    // Not an index, so compared as read: 115200 counts.
    if (!(static_cast<float>(numberValue(text)) > SPEED_LIMIT)) return false;
    text = LIMITED_SPEED;
    return true;
  }
  const std::string_view digits = leadingNumber(text);
  if (!(numberValue(digits) > SPEED_LIMIT)) return false;
  text.replace(static_cast<std::size_t>(digits.data() - text.data()), digits.size(), LIMITED_SPEED);
  return true;
}

}  // namespace

DropFileKind dropFileKindOfName(std::string_view path) {
  const std::string_view name = lastDosName(path);
  if (sameNameIgnoringCase(name, "DOOR32.SYS")) return DropFileKind::DOOR32_SYS;
  if (name.size() >= 11 && sameNameIgnoringCase(name.substr(0, 7), "DORINFO") &&
      sameNameIgnoringCase(name.substr(name.size() - 4), ".DEF")) {
    return DropFileKind::DORINFO_DEF;
  }
  return DropFileKind::DOOR_SYS;
}

namespace {

// The drop file's lines, before its kind is known, and the name of the
// file it was read from.
struct ReadLines {
  std::string shownName;
  std::string bytesWithNul;  // the file's bytes, when the lines' texts lack their NULs
  DropFile drop;
};

ReadLines readLines(FileReader& reader, const NodeConfig& config) {
  FileContents contents = reader.readFile(config.dropFilePath.dosPath, MAX_DROP_FILE_BYTES,
                                          config.dropFilePath.origin());
  ReadLines read{std::move(contents.shownName), {}, {}};
  read.bytesWithNul = takeLines(read.drop, std::move(contents.bytes));
  return read;
}

// The kind and the caller; a file of the other kind than its name fails.
void readKindAndCallerOrFail(ReadLines& read, const NodeConfig& config) {
  const DropFileKind byName = dropFileKindOfName(config.dropFilePath.dosPath);
  refuseTheOtherKind(read.drop, byName, read.shownName, config.dropFilePath);
  read.drop.kind = kindFromContent(byName, read.drop);
  read.drop.callerName = callerNameOf(read.drop, layoutOf(read.drop.kind));
}

}  // namespace

std::string_view dropFileKindName(DropFileKind kind) {
  switch (kind) {
    case DropFileKind::DOOR_SYS:
      break;
    case DropFileKind::ICYBOARD_DOOR_SYS:
      return "IcyBoard's DOOR.SYS";
    case DropFileKind::DOOR32_SYS:
      return "DOOR32.SYS";
    case DropFileKind::DORINFO_DEF:
      return "DORINFOn.DEF";
    case DropFileKind::ICYBOARD_DORINFO:
      return "IcyBoard's DORINFOn.DEF";
  }
  return "DOOR.SYS";
}

bool endsBeforeCallerName(const DropFile& drop) {
  return drop.lines.size() < layoutOf(drop.kind).nameLine;
}

std::string whyNoCallerName(const DropFile& drop, std::string_view recordedName) {
  if (!recordedName.empty()) return {};
  const Layout layout = layoutOf(drop.kind);
  const std::string kind(dropFileKindName(drop.kind));
  if (linesWritten(drop) == 0) return "it is empty";
  if (endsBeforeCallerName(drop)) {
    return "it has " + std::to_string(drop.lines.size()) +
           (drop.lines.size() == 1 ? " line" : " lines") + ", and a " + kind +
           " holds the caller's name on " + nameLinesText(drop, layout);
  }
  return "the caller's name, on " + nameLinesText(drop, layout) + ", is empty";
}

DropFileLines dropFileLinesOf(DropFileKind kind) {
  const Layout layout = layoutOf(kind);
  return {layout.speedLine, layout.graphicsLine, layout.nameLine, layout.otherNameLine};
}

DropFile readDropFile(FileReader& reader, const NodeConfig& config) {
  ReadLines read = readLines(reader, config);
  readKindAndCallerOrFail(read, config);
  return std::move(read.drop);
}

std::vector<DropFileChange> dropFileChanges(const DropFile& drop, const RunOptions& options) {
  const Layout layout = layoutOf(drop.kind);
  std::vector<DropFileChange> changes;
  if (options.notRip && layout.graphicsLine != 0 &&
      drop.line(layout.graphicsLine) == layout.ripValue) {
    changes.push_back({layout.graphicsLine, std::string(drop.line(layout.graphicsLine)),
                       std::string(layout.notRipValue), layout.notRipMessage});
  }
  if (!options.limitSpeed) return changes;
  std::string speed(drop.line(layout.speedLine));
  if (limitSpeed(speed, layout.speedAtHead)) {
    changes.push_back(
        {layout.speedLine, std::string(drop.line(layout.speedLine)), std::move(speed), {}});
  }
  return changes;
}

DropFile adjustDropFile(FileReader& reader, FileWriter& writer, Console& console,
                        const NodeConfig& config, const RunOptions& options) {
  ReadLines read = readLines(reader, config);
  consoleDots(console, read.drop.lines.size());
  readKindAndCallerOrFail(read, config);
  DropFile& drop = read.drop;
  std::vector<DropFileChange> changes = dropFileChanges(drop, options);
  for (const DropFileChange& change : changes) {
    if (!change.message.empty()) console.consoleLine(change.message);
  }
  if (changes.empty()) return std::move(drop);

  // Without NULs the lines' text is the file's bytes, changed in place.
  const bool withNul = !read.bytesWithNul.empty();
  std::string& bytes = withNul ? read.bytesWithNul : drop.text;
  std::vector<LineSpan> spansWithNul;
  if (withNul) scanLines(bytes, spansWithNul);
  const std::vector<LineSpan>& spans = withNul ? spansWithNul : drop.lines;
  // From the end backwards, so the spans before each change stay valid.
  std::sort(changes.begin(), changes.end(),
            [](const DropFileChange& a, const DropFileChange& b) { return a.line > b.line; });
  for (const DropFileChange& change : changes) {
    const LineSpan span = spans[change.line - 1];
    bytes.replace(span.start, span.end - span.start, change.to);
  }
  writer.createFile(config.dropFilePath.dosPath, config.dropFilePath.origin())->commit(bytes);
  // Only the changed lines' texts differ, so the lines are where they were.
  takeLines(drop, std::move(bytes));
  consoleDots(console, drop.lines.size());
  return std::move(drop);
}

}  // namespace tavrell
