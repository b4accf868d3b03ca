#include "base/text/text_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "base/run_failure.h"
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

// The first CR or LF in the `size` bytes at `data` from `at` on, or `size`.
// Eight bytes at a time: only the few bytes that controlByteMarks marks are
// compared.
std::size_t lineEndFrom(const char* data, std::size_t at, std::size_t size) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; at + sizeof(std::uint64_t) <= size; at += sizeof(std::uint64_t)) {
      std::uint64_t word;
      std::memcpy(&word, data + at, sizeof word);
      for (std::uint64_t low = controlByteMarks(word); low != 0; low &= low - 1) {
        const std::size_t i = at + static_cast<std::size_t>(std::countr_zero(low) / 8);
        if (isLineEnd(data[i])) return i;
      }
    }
  }
  while (at < size && !isLineEnd(data[at])) ++at;
  return at;
}

// A line ends at CR LF, at a lone CR or at an LF.
std::size_t lineEndsIn(std::string_view bytes) {
  std::size_t ends = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
      ++ends;
    }
  }
  return ends;
}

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
    : bytes_(std::move(bytes)), shownName_(std::move(shownName)) {
  bytes_.resize(std::min(bytes_.find(END_OF_FILE_MARK), bytes_.size()));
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
  // Most values: found, trimmed and passed over in one go. The NUL that
  // ends every std::string's bytes is a stop, so the scan needs no bound.
  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t start = pos_;
  std::size_t end = start;
  bool nulls = false;
  for (;; ++end) {
    while (!VALUE_STOPS[static_cast<unsigned char>(data[end])]) ++end;
    if (end == size || data[end] != '\0') break;
    nulls = true;
  }
  pos_ = end;
  skipSeparator();
  if (nulls) {
    value_ = trimmedView(withoutNulls(bytes.substr(start, end - start)));
    return value_;
  }
  while (start < end && (data[start] == ' ' || data[start] == '\t')) ++start;
  while (end > start && data[end - 1] == ' ') --end;
  return bytes.substr(start, end - start);
}

bool TextReader::readPlainLines(std::string_view* values, std::size_t count) {
  const char* const data = bytes_.data();
  const std::size_t size = bytes_.size();
  if (!stopsKnown_) {
    // Asked once: without commas and NULs in the file, a plain line ends at
    // the first CR or LF, which a word at a time finds.
    onlyLineEndsStop_ =
        std::memchr(data, ',', size) == nullptr && std::memchr(data, '\0', size) == nullptr;
    stopsKnown_ = true;
  }
  std::size_t at = pos_;
  for (std::size_t i = 0; i < count; ++i) {
    if (at >= size || data[at] == ' ' || data[at] == '\t' || data[at] == '"') return false;
    std::size_t end = at;
    if (onlyLineEndsStop_) {
      end = lineEndFrom(data, at, size);
    } else {
      while (!VALUE_STOPS[static_cast<unsigned char>(data[end])]) ++end;  // the final NUL stops it
    }
    if (end == size || !isLineEnd(data[end]) || (end > at && data[end - 1] == ' ')) return false;
    values[i] = std::string_view(data + at, end - at);
    at = end + 1;
    if (data[end] == '\r' && at < size && data[at] == '\n') ++at;
  }
  pos_ = at;
  return true;
}

std::string TextReader::readFixedField(std::size_t width, std::string_view what) {
  std::string value(readValue(what).substr(0, width));
  value.resize(width, ' ');
  return value;
}

std::int16_t TextReader::readIntegerField(std::string_view what) {
  // A count as the program writes it, " 12 " and a line end, read at once.
  {
    const char* const data = bytes_.data();
    const std::size_t size = bytes_.size();
    std::size_t at = pos_ + (pos_ < size && data[pos_] == ' ' ? 1 : 0);
    const std::size_t start = at;
    int value = 0;
    for (; at < size && at - start < 5 && data[at] >= '0' && data[at] <= '9'; ++at) {
      value = value * 10 + (data[at] - '0');
    }
    if (at > start && value <= 32767 && at + 1 < size && data[at] == ' ' &&
        isLineEnd(data[at + 1])) {
      pos_ = at + 1;
      skipLineEnd();
      return static_cast<std::int16_t>(value);
    }
  }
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
  // A count as the program writes it: a few digits, read at once.
  if (!raw.empty() && raw.size() <= 5 &&
      std::all_of(raw.begin(), raw.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int value = 0;
    for (const char c : raw) value = value * 10 + (c - '0');
    if (value <= 32767) return static_cast<std::int16_t>(value);
  }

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

std::string TextReader::readLine(std::string_view what) {
  requireData(what);
  std::string line;
  for (; pos_ < bytes_.size() && !isLineEnd(bytes_[pos_]); ++pos_) {
    if (bytes_[pos_] != '\0') line += bytes_[pos_];
  }
  skipLineEnd();
  return line;
}

}  // namespace tavrell
