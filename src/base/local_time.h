#pragma once

namespace tavrell {

/// A local calendar time, already rounded to the whole second.
struct LocalTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int utcOffsetMinutes = 0;  // local time less UTC, in minutes: +60 for UTC+01:00
};

}  // namespace tavrell
