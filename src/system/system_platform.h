#pragma once

// The platform of the system the program is built for.

#include <string_view>

#ifdef _WIN32
#include "system/windows/windows_platform.h"
namespace tavrell {
using SystemPlatform = WindowsPlatform;
}
#else
#include "system/posix/posix_platform.h"
namespace tavrell {
using SystemPlatform = PosixPlatform;
}
#endif

namespace tavrell {

/// The system's platform with a console that says nothing: the tools read an
/// installation through the core, and what a run would print is none of
/// their output.
class QuietPlatform : public SystemPlatform {
 public:
  void console(std::string_view) override {}
  void consoleLine(std::string_view) override {}
  void flushConsole() override {}
  void warning(std::string_view) override {}
};

}  // namespace tavrell
