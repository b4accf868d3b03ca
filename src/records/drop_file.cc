#include "records/drop_file.h"

#include "files/text_file.h"
#include "files/values.h"

namespace tavrell {
namespace {

constexpr std::size_t SPEED_LINE = 2;
constexpr std::size_t GRAPHICS_LINE = 20;
constexpr float SPEED_LIMIT = 14400;
constexpr std::string_view LIMITED_SPEED = "19200";

}  // namespace

const std::string& DropFile::line(std::size_t number) const {
  static const std::string absent;
  return number >= 1 && number <= lines.size() ? lines[number - 1] : absent;
}

bool firstLineEndIsBareLf(std::string_view bytes) {
  const std::size_t end = bytes.find_first_of("\r\n");
  return end != std::string_view::npos && bytes[end] == '\n';
}

DropFile adjustDropFile(Platform& platform, const NodeConfig& config, const RunOptions& options) {
  const FileContents contents =
      platform.readFile(config.dropFilePath.dosPath, config.dropFilePath.origin());
  DropFile drop;
  drop.bareLf = firstLineEndIsBareLf(contents.bytes);
  TextReader reader(contents.bytes, contents.shownName);
  while (!reader.atEnd()) {
    platform.console(".");
    drop.lines.push_back(reader.readLine());
  }

  bool changed = false;
  if (options.notRip && drop.line(GRAPHICS_LINE) == "RIP") {
    platform.consoleLine("Setting RIP to GR");
    drop.lines[GRAPHICS_LINE - 1] = "GR";
    changed = true;
  }
  // The speed is not an index, so it is compared as read: 115200 counts.
  if (options.limitSpeed && static_cast<float>(numberValue(drop.line(SPEED_LINE))) > SPEED_LIMIT) {
    drop.lines[SPEED_LINE - 1] = LIMITED_SPEED;
    changed = true;
  }
  if (!changed) return drop;

  TextWriter writer = openWrite(platform, config.dropFilePath, drop.bareLf ? "\n" : "\r\n");
  for (const std::string& line : drop.lines) {
    writer.writeLine(line);
    platform.console(".");
  }
  writer.close();
  return drop;
}

}  // namespace tavrell
