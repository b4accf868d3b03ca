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
};

}  // namespace tavrell
