#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "files/configured_path.h"
#include "files/platform.h"

namespace tavrell {

/// Reads the values of one text file from its bytes. The file ends at its
/// physical end or at the first 0x1A, whichever comes first. A line ends at
/// CR LF, at a lone CR or at a bare LF. Every read past the end, and every
/// integer out of range, throws RunFailure naming the file and `what`.
class TextReader {
 public:
  TextReader(std::string bytes, std::string shownName);

  /// True exactly when the next read would find no data.
  bool atEnd() const { return pos_ >= bytes_.size(); }
  /// True when what is left holds nothing but blanks, tabs and line ends.
  bool onlyBlankLinesLeft() const;
  /// The line, counted from 1, on which the next value begins.
  std::size_t lineNumber() const;
  /// The lines of the whole file; a last line without a line end counts.
  std::size_t lineCount() const;
  /// True once a value read has ended at a comma rather than a line end.
  bool commaSeparated() const { return commaSeparated_; }
  /// The next comma- or line-separated value; double quotes keep commas.
  std::string readField(std::string_view what = {}) { return std::string(readValue(what)); }
  /// The same value as a view, valid until the next read: most values are
  /// part of the file's bytes as they stand, and need no copy of their own.
  std::string_view readValue(std::string_view what = {});
  /// The next value cut or filled up with blanks to `width`.
  std::string readFixedField(std::size_t width, std::string_view what = {});
  /// The next `count` values when each fills its line as the field rule
  /// returns it (no blank or tab at either end, no quote, comma or NUL) and
  /// ends with a line end, as a writer of one value a line leaves them:
  /// views as `readValue` gives them, valid until the file is gone, and
  /// true. Otherwise reads nothing and is false.
  bool readPlainLines(std::string_view* values, std::size_t count);
  /// The next value as a signed 16-bit integer, halves rounded to even.
  std::int16_t readIntegerField(std::string_view what = {});
  /// The next whole line, blanks, commas and quotes included.
  std::string readLine(std::string_view what = {});

  const std::string& shownName() const { return shownName_; }
  /// Where the next read begins, in the bytes the file is read from.
  std::size_t position() const { return pos_; }
  /// Those bytes, taken from the reader, which reads nothing after.
  std::string takeBytes() {
    pos_ = 0;
    return std::move(bytes_);
  }
  /// Names the record being read before `what` in diagnostics from now on:
  /// "entry 3, " for `record` "entry" and `number` 3. Nothing is made of it
  /// unless a read fails.
  void setRecord(std::string_view record, std::size_t number) {
    record_ = record;
    recordNumber_ = number;
  }

 private:
  [[noreturn]] void fail(std::string_view what, std::string_view why) const;
  void requireData(std::string_view what) const;
  // Defined here, so that the readers of values take them in line.
  void skipBlanks() {
    while (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;
  }
  void skipLineEnd() {
    if (pos_ < bytes_.size() && bytes_[pos_] == '\r') {
      ++pos_;
      if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    } else if (pos_ < bytes_.size() && bytes_[pos_] == '\n') {
      ++pos_;
    }
  }
  void skipSeparator() {
    if (pos_ < bytes_.size() && bytes_[pos_] == ',') {
      ++pos_;
      commaSeparated_ = true;
    } else {
      skipLineEnd();
    }
  }

  std::string bytes_;
  std::size_t pos_ = 0;
  std::string shownName_;
  std::string_view record_;
  std::string value_;  // a value that is not the file's bytes as they stand
  std::size_t recordNumber_ = 0;
  bool commaSeparated_ = false;
};

/// The UTF-8 byte-order mark that Windows editors put at the start of a file.
inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
/// DOS's end-of-file mark: a text file ends at the first one.
inline constexpr char END_OF_FILE_MARK = '\x1A';

/// Reads a file of values whole, failing when it is larger than `maxBytes`.
/// A byte-order mark at its very start is not part of the first value.
TextReader openRead(Platform& platform, const ConfiguredPath& path, std::size_t maxBytes);

/// Writes the lines of one text file. The file is replaced only by `close`;
/// a writer destroyed before that leaves the file as it was. `flush` puts the
/// lines on disk beside the file first, so that several files can be made
/// complete before any of them is replaced.
class TextWriter {
 public:
  explicit TextWriter(std::unique_ptr<OutputFile> file, std::string_view lineEnd = "\r\n");

  void writeLine(std::string_view text) {
    bytes_ += text;
    endLine();
  }
  /// The integer text of `value`, one blank and the line end: " 12 ".
  void writeIntegerLine(int value);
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

TextWriter openWrite(Platform& platform, const ConfiguredPath& path,
                     std::string_view lineEnd = "\r\n");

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
