#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrell {

/// What a JSON string makes of bytes that are no UTF-8; the output is valid
/// JSON either way.
enum class NotUtf8 {
  /// Each such byte is the character of its number (0xE9 becomes U+00E9),
  /// so that no byte is lost: for texts a sysop may need to the byte.
  AS_LATIN1,
  /// Each longest piece that begins no character (a lone byte, or the start
  /// of a sequence cut short) becomes one U+FFFD.
  REPLACED,
};

/// `text` as a JSON string, quotes included. Well-formed UTF-8 is kept as
/// it is, but for the C1 controls; the quote, the backslash and every
/// control (C0, DEL, C1) are escaped, with the short escapes where JSON has
/// them (\b \f \n \r \t) and \u00xx otherwise.
std::string jsonString(std::string_view text, NotUtf8 notUtf8);

/// Writes one JSON value: objects and arrays with their members in the
/// order written, each container either one member a line, indented by two
/// blanks a level, or all on one line, separated by ", "; an empty one is
/// "{}" or "[]". A container within a one-line one is on that line too.
class JsonWriter {
 public:
  enum class Layout { LINES, ONE_LINE };

  explicit JsonWriter(NotUtf8 notUtf8) : notUtf8_(notUtf8) {}

  void beginObject(Layout layout = Layout::LINES) { open('{', layout); }
  void endObject() { close('}'); }
  void beginArray(Layout layout = Layout::LINES) { open('[', layout); }
  void endArray() { close(']'); }
  /// The name of the object's next member, whose value is written next.
  void key(std::string_view name);

  void string(std::string_view text);
  void boolean(bool value) { scalar(value ? "true" : "false"); }
  template <std::integral Number>
  void number(Number value) {
    scalar(std::to_string(value));
  }
  /// `key` and a value at once.
  void member(std::string_view name, std::string_view text) {
    key(name);
    string(text);
  }

  /// The value written so far.
  const std::string& text() const { return out_; }

 private:
  struct Container {
    bool oneLine;
    bool empty = true;
  };
  void beforeValue();
  void scalar(std::string_view text) {
    beforeValue();
    out_ += text;
  }
  void open(char bracket, Layout layout);
  void close(char bracket);

  NotUtf8 notUtf8_;
  std::string out_;
  std::vector<Container> open_;
  bool afterKey_ = false;
};

}  // namespace tavrell
