/*
 * Splits a moment into local calendar fields, then turns them into a day count from 1899-12-30
 * plus a fraction of the day.
 */
#include "platform/uLocalTime.h"

#include <chrono>

namespace qr {

double LocalDateTime(std::time_t seconds, long nanoseconds)
{
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    using namespace std::chrono;
    const year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                              day{static_cast<unsigned>(local.tm_mday)}};
    if (!date.ok())
        return 0;
    constexpr sys_days Epoch = sys_days{1899y / December / 30};
    const double days = static_cast<double>((sys_days{date} - Epoch).count());
    const double time =
        (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + nanoseconds * 1e-9) / 86400.0;
    // For 1899-12-29 06:00, days is -1 and time is 0.25, giving -1.25 rather than -0.75.
    return days < 0 ? days - time : days + time;
}

}  // namespace qr
