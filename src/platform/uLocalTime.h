#pragma once
// Moments as local date-times: the day count the settings and the package
// file keep, from the civil calendar of the standard library.
#include <ctime>

namespace qr {

// A moment as a local date-time: days since 1899-12-30, the fraction being
// the time of day (before that day, the fraction counts backwards, so that
// 1899-12-29 06:00 is -1.25). 0 when the moment has no local time.
double LocalDateTime(std::time_t seconds, long nanoseconds);

}  // namespace qr
