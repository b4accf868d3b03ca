#pragma once

// The local time of a use, as the door list and the history record it.

#include <ctime>

#include "base/local_time.h"

namespace tavrell {

/// The local time of an instant, rounded to the nearest second first, so the
/// date and the time always agree.
LocalTime roundedLocalTime(std::time_t seconds, long nanoseconds);

/// The local time now, to the nearest second.
LocalTime localTimeNow();

}  // namespace tavrell
