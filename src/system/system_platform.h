#pragma once

// The platform of the system the program is built for.

#include "platform/silent_console.h"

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

/// The system's platform with a console that says nothing.
using QuietPlatform = Silent<SystemPlatform>;

}  // namespace tavrell
