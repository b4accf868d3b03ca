#pragma once

#include "base/run_failure.h"

namespace tavrell::view {

/// Bad input for the viewer: not a menu file, a file that cannot be read, a
/// bad option. The message says where. It is the core's one failure type,
/// since the viewer reads files through the core; main catches it, and so
/// does the icon loader, which skips an icon it cannot read.
using ViewError = RunFailure;

}  // namespace tavrell::view
