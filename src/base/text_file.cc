/*
 * Holds a file's bytes in memory and walks them with one forward position that the value and line
 * reads share and move. A value read skips blanks, fails if nothing is left, takes bytes up to a
 * delimiter and then steps over one separator, so the next read starts on the next value. Line
 * numbers are not tracked while reading but counted from the start of the bytes when asked for.
 */
#include "base/text_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/run_failure.h"
#include "base/values.h"

namespace tavrell {
namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A line ends at CR LF, at a lone CR or at an LF.
std::size_t lineEndsIn(std::string_view bytes) {
  std::size_t ends = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A CR right before an LF is passed over and the LF counted, so the pair is one end:
    // "a\r\nb\rc" gives 2.
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
      ++ends;
    }
  }
  return ends;
}

// Leading blanks and tabs, and trailing blanks, are not part of a value.
std::string_view trimmedView(std::string_view value) {
  // A value of nothing but blanks finds npos, which the minimum turns into its full size; below,
  // npos + 1 wraps to 0, so the result is empty.
  value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
  value.remove_suffix(value.size() - (value.find_last_not_of(' ') + 1));
  return value;
}

// NUL bytes are dropped wherever they stand, before any trimming.
std::string withoutNulls(std::string_view bytes) {
  std::string kept;
  kept.reserve(bytes.size());
  for (char c : bytes) {
    if (c != '\0') kept += c;
  }
  return kept;
}

}  // namespace

TextReader::TextReader(std::string bytes, std::string shownName)
    : bytes_(std::move(bytes)), shownName_(std::move(shownName)) {
  // Without the mark, find gives npos and the size stays as it is. Cutting here lets every later
  // bound be the size alone.
  bytes_.resize(std::min(bytes_.find(END_OF_FILE_MARK), bytes_.size()));
}

bool TextReader::atEnd() const { return pos_ >= bytes_.size(); }

bool TextReader::onlyBlankLinesLeft() const {
  return std::string_view(bytes_).find_first_not_of(" \t\r\n", pos_) == std::string_view::npos;
}

std::size_t TextReader::lineNumber() const {
  std::size_t next = pos_;
  while (next < bytes_.size() && bytes_[next] == ' ') ++next;
  return lineEndsIn(std::string_view(bytes_).substr(0, next)) + 1;
}

std::size_t TextReader::lineCount() const {
  const bool lastLineOpen = !bytes_.empty() && !isLineEnd(bytes_.back());
  return lineEndsIn(bytes_) + (lastLineOpen ? 1 : 0);
}

void TextReader::fail(std::string_view what, std::string_view why) const {
  std::string diagnostic = shownName_ + ": ";
  // The prefix appears only together with a named value: "entry 3, " and "name" give "entry 3,
  // name: " after the file's name.
  if (!what.empty()) diagnostic += whatPrefix_ + std::string(what) + ": ";
  throw RunFailure(diagnostic + std::string(why));
}

void TextReader::requireData(std::string_view what) const {
  if (atEnd()) fail(what, "the file ends before this value");
}

void TextReader::skipBlanks() {
  while (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;
}

void TextReader::skipLineEnd() {
  if (pos_ < bytes_.size() && bytes_[pos_] == '\r') {
    ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
  } else if (pos_ < bytes_.size() && bytes_[pos_] == '\n') {
    ++pos_;
  }
}

void TextReader::skipSeparator() {
  if (pos_ < bytes_.size() && bytes_[pos_] == ',') {
    ++pos_;
    commaSeparated_ = true;
  } else {
    skipLineEnd();
  }
}

std::string TextReader::readField(std::string_view what) {
  skipBlanks();
  // Checked after the blanks, so a file with only blanks left fails here, and the index below
  // stays in range.
  requireData(what);
  const std::string_view bytes = bytes_;
  if (bytes[pos_] == '"') {
    const std::size_t start = ++pos_;
    // A quoted value may run over line ends; without a closing quote it takes the rest of the
    // file. It is not trimmed.
    pos_ = std::min(bytes.find('"', start), bytes.size());
    std::string value = withoutNulls(bytes.substr(start, pos_ - start));
    if (pos_ < bytes.size()) ++pos_;  // the closing quote
    skipBlanks();
    skipSeparator();
    return value;
  }
  const std::size_t start = pos_;
  while (pos_ < bytes.size() && bytes[pos_] != ',' && !isLineEnd(bytes[pos_])) ++pos_;
  const std::string_view raw = bytes.substr(start, pos_ - start);
  skipSeparator();
  if (raw.find('\0') != std::string_view::npos) return std::string(trimmedView(withoutNulls(raw)));
  return std::string(trimmedView(raw));
}

std::string TextReader::readFixedField(std::size_t width, std::string_view what) {
  return fitText(readField(what), width);
}

std::int16_t TextReader::readIntegerField(std::string_view what) {
  skipBlanks();
  requireData(what);
  const std::size_t start = pos_;
  // A blank ends an integer too, so "12 34" holds two values.
  while (pos_ < bytes_.size() && bytes_[pos_] != ' ' && bytes_[pos_] != ',' &&
         !isLineEnd(bytes_[pos_])) {
    ++pos_;
  }
  const std::string raw = bytes_.substr(start, pos_ - start);
  skipBlanks();
  skipSeparator();

  // Parsed in double precision, stored in single, then rounded to the
  // nearest integer with halves to even.
  const double parsed = numberValue(raw);
  // Converting a double beyond float's range is undefined, so such a value skips the conversion
  // and fails the range check as it is.
  const bool fitsSingle = std::fabs(parsed) <= std::numeric_limits<float>::max();
  const double rounded =
      fitsSingle ? std::nearbyint(static_cast<double>(static_cast<float>(parsed))) : parsed;
  // Checked after rounding: 32767.5 becomes 32768 and fails. The negated form also rejects a NaN.
  if (!(rounded >= -32768 && rounded <= 32767)) {
    fail(what, "the value \"" + raw + "\" is outside -32768..32767");
  }
  return static_cast<std::int16_t>(rounded);
}

std::string TextReader::readLine(std::string_view what) {
  // No blanks are skipped first, as they belong to the line; an empty line gives an empty string.
  requireData(what);
  std::string line;
  for (; pos_ < bytes_.size() && !isLineEnd(bytes_[pos_]); ++pos_) {
    if (bytes_[pos_] != '\0') line += bytes_[pos_];
  }
  skipLineEnd();
  return line;
}

}  // namespace tavrell
