#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

/// Copies `bytes` to `to` and returns the end of the copy.
char* putLongBytes(char* to, std::string_view bytes);

namespace bytes {
template <typename Word>
inline bool sameWord(const char* a, const char* b) {
  Word x;
  Word y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x == y;
}
}  // namespace bytes

/// True when the `size` bytes at `a` and `b` are the same; short texts are
/// compared by a word or two of fixed size rather than by a call.
inline bool sameBytes(const char* a, const char* b, std::size_t size) {
  using bytes::sameWord;
  if (size > 16) return std::memcmp(a, b, size) == 0;
  if (size >= 8) {
    return sameWord<std::uint64_t>(a, b) && sameWord<std::uint64_t>(a + size - 8, b + size - 8);
  }
  if (size >= 4) {
    return sameWord<std::uint32_t>(a, b) && sameWord<std::uint32_t>(a + size - 4, b + size - 4);
  }
  return size == 0 || (a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1]);
}

/// The same. The short texts that lines are made of (values, columns, line
/// ends) go by a move or two of fixed size rather than by a call.
inline char* putBytes(char* to, std::string_view bytes) {
  const char* from = bytes.data();
  const std::size_t size = bytes.size();
  if (size > 32) return putLongBytes(to, bytes);
  if (size >= 16) {  // two moves of 16 that overlap as needed
    std::memcpy(to, from, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
  return to + size;
}

}  // namespace tavrell
