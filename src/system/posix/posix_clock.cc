/*
 * Reads the system's clock and gives it as local time, rounded to the second.
 */
#include "system/posix/posix_clock.h"

#include <time.h>

namespace tavrell {

LocalTime roundedLocalTime(std::time_t seconds, long nanoseconds) {
  // Done before the conversion, so that the carry reaches every field: 23:59:59.5 becomes 00:00:00
  // of the next day.
  if (nanoseconds >= 500000000L) ++seconds;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  // The system counts years from 1900 and months from 0, and gives the offset from UTC in seconds:
  // 3600 becomes 60 minutes.
  return LocalTime{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(local.tm_gmtoff / 60)};
}

LocalTime localTimeNow() {
  timespec instant{};
  ::clock_gettime(CLOCK_REALTIME, &instant);
  return roundedLocalTime(instant.tv_sec, instant.tv_nsec);
}

}  // namespace tavrell
