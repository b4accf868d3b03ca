#pragma once

// The platform of the system the program is built for.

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
