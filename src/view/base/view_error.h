#pragma once

#include "base/run_failure.h"

namespace tavrell::view {

/// What ends the viewer's run: a bad option, a file that is not a menu or
/// lacks the page asked for, a file or font that cannot be read, a picture
/// that cannot be made or written. It is the core's one failure type, since
/// the viewer reads and writes files through the core. main prints the
/// message; the one other catch is the icon folder's, which names an
/// unreadable icon file as missing and draws the rest.
using ViewError = RunFailure;

}  // namespace tavrell::view
