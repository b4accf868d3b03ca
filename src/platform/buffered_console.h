#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tavrell {

/// The console of a real platform, kept in one place: text is held back and
/// shown in one write by `flushConsole` and at the end, through `show`, the
/// system's own write; warnings likewise, after it, through `showError`. A
/// console nobody reads, such as a closed pipe, is no failure of the run, so
/// both ignore every error.
class BufferedConsole : public virtual Console {
 public:
  using Show = void (*)(std::string_view bytes);
  /// `oneScreen`: both go to one terminal.
  BufferedConsole(Show show, Show showError, std::string_view lineEnd, bool oneScreen = false)
      : show_(show), showError_(showError), lineEnd_(lineEnd), oneScreen_(oneScreen) {
    buffer_.reserve(1024);  // a run's lines and dots, without growing
  }
  /// Shows what is left of the console text.
  ~BufferedConsole() override { flushConsole(); }

  void console(std::string_view text) override { buffer_ += text; }
  void consoleLine(std::string_view text) override {
    buffer_ += text;
    buffer_ += lineEnd_;
  }
  void flushConsole() override {
    if (!buffer_.empty()) show_(buffer_);
    buffer_.clear();
    if (!warnings_.empty()) showError_(warnings_);
    warnings_.clear();
  }
  bool warningsShowWithText() override { return oneScreen_; }
  void warning(std::string_view text) override {
    warnings_ += "tavrell: ";
    warnings_ += text;
    warnings_ += lineEnd_;
  }

 private:
  Show show_;
  Show showError_;
  std::string lineEnd_;
  bool oneScreen_;
  // One write at the end instead of one per dot.
  std::string buffer_;
  // After the console text, so that a log of both reads in order.
  std::string warnings_;
};

}  // namespace tavrell
