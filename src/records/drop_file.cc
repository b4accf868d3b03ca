#include "records/drop_file.h"

#include <algorithm>
#include <utility>

#include "base/configured_path.h"
#include "base/dos_path.h"
#include "base/run_failure.h"
#include "base/text_file.h"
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
struct LineSpan {
  std::size_t start = 0;
  std::size_t end = 0;
};

// The lines up to the physical end or the first 0x1A. A line ends at CR LF,
// a lone CR or a bare LF; NUL bytes are not part of its text.
std::vector<LineSpan> lineSpans(std::string_view bytes) {
  std::size_t pos = bytes.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0;
  const std::size_t fileEnd = std::min(bytes.find(END_OF_FILE_MARK), bytes.size());
  std::vector<LineSpan> spans;
  while (pos < fileEnd) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), fileEnd);
    spans.push_back({pos, end});
    pos = end;
    if (pos < fileEnd && bytes[pos] == '\r') ++pos;
    if (pos < fileEnd && bytes[pos] == '\n' && (pos == end || bytes[pos - 1] == '\r')) ++pos;
  }
  return spans;
}

std::string lineText(std::string_view bytes, LineSpan span) {
  std::string text;
  for (char c : bytes.substr(span.start, span.end - span.start)) {
    if (c != '\0') text += c;
  }
  return text;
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

bool isFlag(const std::string& line) { return line == "Y" || line == "N"; }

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

// A host set to write the other kind of drop file, or a trcfg naming the
// other host's file, would have the caller and the conversions read from the
// wrong lines. Refused only where the content plainly is the other kind: a
// DOOR32.SYS begins with its comm type, a lone 0, 1 or 2, and has no more
// than 11 lines; a DOOR.SYS begins with its COM port. No host writes such a first line into
// a file of the other kind.
void refuseTheOtherKind(const DropFile& drop, DropFileKind byName, const FileContents& contents,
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
  } else {
    return;
  }
  const std::string where = path.place.empty() ? "in the node configuration" : path.place;
  const std::string origin = path.origin();
  throw RunFailure(contents.shownName + (origin.empty() ? "" : ", " + origin + ",") +
                   " is by its name a " + named + " but holds a " + holds + " (" + evidence +
                   "): set the host's drop-file type to " + named +
                   ", or give the path of the host's " + holds + " " + where);
}

std::string callerNameOf(const DropFile& drop, const Layout& layout) {
  const std::string& name = drop.line(layout.nameLine);
  if (layout.otherNameLine == 0) return name;
  const std::string& other = drop.line(layout.otherNameLine);
  if (drop.kind == DropFileKind::DOOR32_SYS) return trimmedBlanks(name).empty() ? other : name;
  return other.empty() ? name : name + " " + other;
}

// The digits that lead `text` after blanks, as a span of it.
LineSpan leadingNumber(std::string_view text) {
  const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
  std::size_t end = start;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return {start, end};
}

// The line's new text when "/BD" applies to it, or nothing.
bool limitSpeed(std::string& text, bool atHead) {
  if (!atHead) {
    // Not an index, so compared as read: 115200 counts.
    if (!(static_cast<float>(numberValue(text)) > SPEED_LIMIT)) return false;
    text = LIMITED_SPEED;
    return true;
  }
  const LineSpan digits = leadingNumber(text);
  if (!(numberValue(text.substr(digits.start, digits.end - digits.start)) > SPEED_LIMIT)) {
    return false;
  }
  text.replace(digits.start, digits.end - digits.start, LIMITED_SPEED);
  return true;
}

}  // namespace

const std::string& DropFile::line(std::size_t number) const {
  static const std::string absent;
  return number >= 1 && number <= lines.size() ? lines[number - 1] : absent;
}

DropFileKind dropFileKindOfName(std::string_view path) {
  const DosPath split = splitDosPath(path);
  if (split.names.empty()) return DropFileKind::DOOR_SYS;
  const std::string name = upperCase(split.names.back());
  if (name == "DOOR32.SYS") return DropFileKind::DOOR32_SYS;
  if (name.size() >= 11 && name.compare(0, 7, "DORINFO") == 0 &&
      name.compare(name.size() - 4, 4, ".DEF") == 0) {
    return DropFileKind::DORINFO_DEF;
  }
  return DropFileKind::DOOR_SYS;
}

namespace {

// The drop file's bytes and lines, before its kind is known.
struct ReadLines {
  FileContents contents;
  std::vector<LineSpan> spans;
  DropFile drop;
};

ReadLines readLines(FileReader& reader, const NodeConfig& config) {
  ReadLines read{reader.readFile(config.dropFilePath.dosPath, MAX_DROP_FILE_BYTES,
                                 config.dropFilePath.origin()),
                 {},
                 {}};
  read.spans = lineSpans(read.contents.bytes);
  read.drop.lines.reserve(read.spans.size());
  for (const LineSpan& span : read.spans) {
    read.drop.lines.push_back(lineText(read.contents.bytes, span));
  }
  return read;
}

// The kind and the caller; a file of the other kind than its name fails.
void takeKind(ReadLines& read, const NodeConfig& config) {
  const DropFileKind byName = dropFileKindOfName(config.dropFilePath.dosPath);
  refuseTheOtherKind(read.drop, byName, read.contents, config.dropFilePath);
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

DropFileLines dropFileLinesOf(DropFileKind kind) {
  const Layout layout = layoutOf(kind);
  return {layout.speedLine, layout.graphicsLine, layout.nameLine, layout.otherNameLine};
}

DropFile readDropFile(FileReader& reader, const NodeConfig& config) {
  ReadLines read = readLines(reader, config);
  takeKind(read, config);
  return std::move(read.drop);
}

std::vector<DropFileChange> dropFileChanges(const DropFile& drop, const RunOptions& options) {
  const Layout layout = layoutOf(drop.kind);
  std::vector<DropFileChange> changes;
  if (options.notRip && layout.graphicsLine != 0 &&
      drop.line(layout.graphicsLine) == layout.ripValue) {
    changes.push_back({layout.graphicsLine, drop.line(layout.graphicsLine),
                       std::string(layout.notRipValue), layout.notRipMessage});
  }
  std::string speed = drop.line(layout.speedLine);
  if (options.limitSpeed && limitSpeed(speed, layout.speedAtHead)) {
    changes.push_back({layout.speedLine, drop.line(layout.speedLine), std::move(speed), {}});
  }
  return changes;
}

DropFile adjustDropFile(FileReader& reader, FileWriter& writer, Console& console,
                        const NodeConfig& config, const RunOptions& options) {
  ReadLines read = readLines(reader, config);
  consoleDots(console, read.drop.lines.size());
  takeKind(read, config);
  DropFile& drop = read.drop;
  std::vector<DropFileChange> changes = dropFileChanges(drop, options);
  for (const DropFileChange& change : changes) {
    if (!change.message.empty()) console.consoleLine(change.message);
  }
  if (changes.empty()) return std::move(drop);

  std::string bytes = read.contents.bytes;
  // From the end backwards, so the spans before each change stay valid.
  std::sort(changes.begin(), changes.end(),
            [](const DropFileChange& a, const DropFileChange& b) { return a.line > b.line; });
  for (DropFileChange& change : changes) {
    const LineSpan span = read.spans[change.line - 1];
    bytes.replace(span.start, span.end - span.start, change.to);
    drop.lines[change.line - 1] = std::move(change.to);
  }
  writer.createFile(config.dropFilePath.dosPath, config.dropFilePath.origin())->commit(bytes);
  consoleDots(console, drop.lines.size());
  return std::move(drop);
}

}  // namespace tavrell
