#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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
  bool onlyBlankLinesLeft() const {
    for (std::size_t at = pos_; at < bytes_.size(); ++at) {
      const char c = bytes_[at];
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
  }
  /// The line, counted from 1, on which the next value begins.
  std::size_t lineNumber() const;
  /// The lines of the whole file; a last line without a line end counts.
  std::size_t lineCount() const;
  /// True once a value read has ended at a comma rather than a line end.
  bool commaSeparated() const { return commaSeparated_; }
  /// The next comma- or line-separated value; double quotes keep commas.
  std::string readField(std::string_view what = {}) { return std::string(readValue(what)); }
  /// The same value as a view, valid until the next read.
  std::string_view readValue(std::string_view what = {});
  /// The next value as a signed 16-bit integer, halves rounded to even.
  std::int16_t readIntegerField(std::string_view what = {});

  const std::string& shownName() const { return shownName_; }
  /// Where the next read begins, in the bytes the file is read from.
  std::size_t position() const { return pos_; }
  /// Those bytes, as they stand.
  std::string_view bytes() const { return bytes_; }
  /// The same bytes, shared: they stay where they are for as long as any
  /// holder keeps them, so views of them hold too.
  std::shared_ptr<const std::string> sharedBytes() const { return held_; }
  /// Moves the next read to `position`, the end of values a caller has
  /// read from `bytes()` itself.
  void passTo(std::size_t position) { pos_ = position; }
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

  std::shared_ptr<const std::string> held_;
  std::string_view bytes_;  // *held_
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

}  // namespace tavrell
