#include "base/text/text_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "base/run_failure.h"
#include "base/text/text_lines.h"
#include "base/values.h"

namespace tavrell {
namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The bytes that end an unquoted value, and NUL, which is dropped from it:
// one look-up a byte finds the value's end.
constexpr std::array<bool, 256> VALUE_STOPS = [] {
  std::array<bool, 256> stops{};
  stops[','] = stops['\r'] = stops['\n'] = stops['\0'] = true;
  return stops;
}();

// Leading blanks and tabs, and trailing blanks, are not part of a value.
std::string_view trimmedView(std::string_view value) {
  std::size_t from = 0;
  while (from < value.size() && (value[from] == ' ' || value[from] == '\t')) ++from;
  std::size_t to = value.size();
  while (to > from && value[to - 1] == ' ') --to;
  return value.substr(from, to - from);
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
    : shownName_(std::move(shownName)) {
  bytes.resize(std::min(bytes.find(END_OF_FILE_MARK), bytes.size()));
  held_ = std::make_shared<const std::string>(std::move(bytes));
  bytes_ = *held_;
}

std::size_t TextReader::lineNumber() const {
  std::size_t next = pos_;
  while (next < bytes_.size() && bytes_[next] == ' ') ++next;
  return lineEndCount(std::string_view(bytes_).substr(0, next)) + 1;
}

std::size_t TextReader::lineCount() const {
  const bool lastLineOpen = !bytes_.empty() && !isLineEnd(bytes_.back());
  return lineEndCount(bytes_) + (lastLineOpen ? 1 : 0);
}

void TextReader::fail(std::string_view what, std::string_view why) const {
  std::string diagnostic = shownName_ + ": ";
  if (!what.empty()) {
    if (!record_.empty()) {
      diagnostic += record_;
      diagnostic += ' ';
      diagnostic += std::to_string(recordNumber_);
      diagnostic += ", ";
    }
    diagnostic += what;
    diagnostic += ": ";
  }
  throw RunFailure(diagnostic + std::string(why));
}

void TextReader::requireData(std::string_view what) const {
  if (atEnd()) fail(what, "the file ends before this value");
}

std::string_view TextReader::readValue(std::string_view what) {
  // NULs are dropped wherever they stand, so a quote after them opens the
  // value: else the value would be written back beginning with that quote
  // and read back otherwise.
  while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\0')) ++pos_;
  requireData(what);
  const std::string_view bytes = bytes_;
  if (bytes[pos_] == '"') {
    const std::size_t start = ++pos_;
    pos_ = std::min(bytes.find('"', start), bytes.size());
    value_ = withoutNulls(bytes.substr(start, pos_ - start));
    if (pos_ < bytes.size()) ++pos_;  // the closing quote
    skipBlanks();
    skipSeparator();
    return value_;
  }
  const std::size_t start = pos_;
  std::size_t end = start;
  bool nulls = false;
  for (;; ++end) {
    while (end < bytes.size() && !VALUE_STOPS[static_cast<unsigned char>(bytes[end])]) ++end;
    if (end == bytes.size() || bytes[end] != '\0') break;
    nulls = true;
  }
  pos_ = end;
  skipSeparator();
  const std::string_view raw = bytes.substr(start, end - start);
  if (!nulls) return trimmedView(raw);
  value_ = trimmedView(withoutNulls(raw));
  return value_;
}

std::int16_t TextReader::readIntegerField(std::string_view what) {
  skipBlanks();
  requireData(what);
  const std::size_t start = pos_;
  while (pos_ < bytes_.size() && bytes_[pos_] != ' ' && bytes_[pos_] != ',' &&
         !isLineEnd(bytes_[pos_])) {
    ++pos_;
  }
  const std::string_view raw = std::string_view(bytes_).substr(start, pos_ - start);
  skipBlanks();
  skipSeparator();
  // Parsed in double precision, stored in single, then rounded to the
  // nearest integer with halves to even.
  const double parsed = numberValue(raw);
  const bool fitsSingle = std::fabs(parsed) <= std::numeric_limits<float>::max();
  const double rounded =
      fitsSingle ? std::nearbyint(static_cast<double>(static_cast<float>(parsed))) : parsed;
  if (!(rounded >= -32768 && rounded <= 32767)) {
    fail(what, "the value \"" + std::string(raw) + "\" is outside -32768..32767");
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace tavrell
