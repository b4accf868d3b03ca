#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/configured_path.h"
#include "base/text/text_file.h"
#include "platform/platform.h"

namespace tavrell {

/// Reads a file of values whole, failing when it is larger than `maxBytes`.
/// A byte-order mark at its very start is not part of the first value.
TextReader openRead(FileReader& files, const ConfiguredPath& path, std::size_t maxBytes);
/// The same for a path whose origin is made already.
TextReader openRead(FileReader& files, const std::string& path, std::string_view origin,
                    std::size_t maxBytes);

/// What a text writer takes room for unless told: a menu of 100 doors.
inline constexpr std::size_t TEXT_WRITER_ROOM = 1 << 14;

/// Writes the lines of one text file. The file is replaced only by `close`;
/// a writer destroyed before that leaves the file as it was. `flush` puts the
/// lines on disk beside the file first, so that several files can be made
/// complete before any of them is replaced.
class TextWriter {
 public:
  /// Room for `expectedSize` bytes is taken at once; more grow it.
  explicit TextWriter(std::unique_ptr<OutputFile> file, std::string_view lineEnd = "\r\n",
                      std::size_t expectedSize = TEXT_WRITER_ROOM);

  void writeLine(std::string_view text) {
    bytes_ += text;
    endLine();
  }
  /// Writes the lines so far to disk; no line may follow.
  void flush();
  /// Flushes, if not yet done, and replaces the file.
  void close();
  /// Flushes, if not yet done, and hands over the file, not yet replaced.
  std::unique_ptr<OutputFile> prepare();
  /// The bytes written so far, to which a caller may add a line's text in
  /// place before it ends the line with `endLine`.
  std::string& lineBuffer() { return bytes_; }
  /// What ends each line.
  std::string_view lineEnd() const { return lineEnd_; }
  void endLine() {
    for (const char c : lineEnd_) bytes_.push_back(c);  // a byte or two, in place
  }

 private:
  std::unique_ptr<OutputFile> file_;
  std::string lineEnd_;
  std::string bytes_;
  bool flushed_ = false;
};

TextWriter openWrite(FileWriter& files, const ConfiguredPath& path,
                     std::string_view lineEnd = "\r\n",
                     std::size_t expectedSize = TEXT_WRITER_ROOM);

}  // namespace tavrell
