/*
 * Builds JSON text in a single string, from front to back. A stack of open containers decides what
 * goes before each value: a comma, a blank, or a new line with its indentation. A key writes that
 * separator itself and sets a flag, so that its value follows directly. Each begin needs its
 * matching end, since closing takes the top of the stack without checking that there is one.
 */
#include "base/json_writer.h"

#include "base/cp437.h"

namespace tavrell {
namespace {

constexpr char HEX[] = "0123456789abcdef";

void appendEscape(std::string& out, unsigned value) {
  out += "\\u00";
  out += HEX[value >> 4];
  out += HEX[value & 0xF];
}

// A character from U+0080 to U+00FF, in UTF-8 or, for C1, escaped.
void appendLatin1(std::string& out, unsigned char c) {
  if (c < 0xA0) {
    appendEscape(out, c);
    return;
  }
  out += static_cast<char>(0xC0 | (c >> 6));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

std::string jsonString(std::string_view text, NotUtf8 notUtf8) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      if (const std::size_t length = utf8SequenceLength(text.substr(i)); length != 0) {
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8, so the second byte is already the
        // character's number.
        if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
          appendEscape(out, static_cast<unsigned char>(text[i + 1]));  // C1
        } else {
          out.append(text.substr(i, length));
        }
        i += length;
      } else if (notUtf8 == NotUtf8::AS_LATIN1) {
        appendLatin1(out, c);
        ++i;
      } else {
        out += "\xEF\xBF\xBD";
        const std::size_t cut = utf8SequenceStart(text.substr(i));
        // Passes the whole broken piece at once: E2 96 followed by "A" gives one U+FFFD, then "A".
        // At least one byte is passed, or the loop would never end.
        i += cut == 0 ? 1 : cut;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          appendEscape(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

void JsonWriter::key(std::string_view name) {
  beforeValue();
  out_ += jsonString(name, notUtf8_);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::string(std::string_view text) {
  beforeValue();
  out_ += jsonString(text, notUtf8_);
}

void JsonWriter::beforeValue() {
  // The key has already written the separator for this member.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (open_.empty()) return;
  Container& container = open_.back();
  if (!container.empty) out_ += ',';
  if (container.oneLine) {
    if (!container.empty) out_ += ' ';
  } else {
    out_ += '\n';
    out_.append(2 * open_.size(), ' ');
  }
  container.empty = false;
}

void JsonWriter::open(char bracket, Layout layout) {
  beforeValue();
  out_ += bracket;
  // Read before the push, while the top is still the parent; one-line layout thus passes down to
  // every level within.
  const bool withinOneLine = !open_.empty() && open_.back().oneLine;
  open_.push_back({layout == Layout::ONE_LINE || withinOneLine});
}

void JsonWriter::close(char bracket) {
  // A copy, because the pop destroys the entry. The indentation below then uses the smaller depth,
  // which puts the bracket level with the line that opened the container.
  const Container container = open_.back();
  open_.pop_back();
  if (!container.empty && !container.oneLine) {
    out_ += '\n';
    out_.append(2 * open_.size(), ' ');
  }
  out_ += bracket;
}

}  // namespace tavrell
