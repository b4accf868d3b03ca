#pragma once

#include <cstddef>
#include <cstdint>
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
  bool atEnd() const;
  /// True when what is left holds nothing but blanks, tabs and line ends.
  bool onlyBlankLinesLeft() const;
  /// The line, counted from 1, on which the next value begins.
  std::size_t lineNumber() const;
  /// The lines of the whole file; a last line without a line end counts.
  std::size_t lineCount() const;
  /// True once a value read has ended at a comma rather than a line end.
  bool commaSeparated() const { return commaSeparated_; }
  /// The next comma- or line-separated value; double quotes keep commas.
  std::string readField(std::string_view what = {});
  /// The next value cut or filled up with blanks to `width`.
  std::string readFixedField(std::size_t width, std::string_view what = {});
  /// The next value as a signed 16-bit integer, halves rounded to even.
  std::int16_t readIntegerField(std::string_view what = {});
  /// The next whole line, blanks, commas and quotes included.
  std::string readLine(std::string_view what = {});

  const std::string& shownName() const { return shownName_; }
  /// Put before `what` in diagnostics from now on ("entry 3, " for a record).
  void setWhatPrefix(std::string prefix) { whatPrefix_ = std::move(prefix); }

 private:
  [[noreturn]] void fail(std::string_view what, std::string_view why) const;
  void requireData(std::string_view what) const;
  void skipBlanks();
  void skipLineEnd();
  void skipSeparator();

  std::string bytes_;
  std::size_t pos_ = 0;
  std::string shownName_;
  std::string whatPrefix_;
  bool commaSeparated_ = false;
};

/// The UTF-8 byte-order mark that Windows editors put at the start of a file.
inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
/// DOS's end-of-file mark: a text file ends at the first one.
inline constexpr char END_OF_FILE_MARK = '\x1A';

}  // namespace tavrell
