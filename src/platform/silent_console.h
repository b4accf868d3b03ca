#pragma once

#include <string_view>

#include "platform/platform.h"

namespace tavrell {

/// `Base` with a console that shows nothing, its text and its warnings
/// alike: for a tool that reads an installation through the core, where
/// what a run would print is none of its output. `SilentConsole` is that
/// console alone; `QuietPlatform` (system_platform.h) the system's platform
/// with it.
template <class Base>
class Silent : public Base {
 public:
  using Base::Base;
  void console(std::string_view) override {}
  void consoleLine(std::string_view) override {}
  void flushConsole() override {}
  void warning(std::string_view) override {}
};

using SilentConsole = Silent<Console>;

}  // namespace tavrell
