#include "platform/uLocalTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "platform/linux/uLinuxSystemInfo.h"
#include "uTimeZone.h"

namespace qr::test {
namespace {

TEST(LocalDateTime, CountsDaysFrom1899WithTheTimeOfDayAsFraction)
{
    const TZone zone("UTC0");
    EXPECT_EQ(LocalDateTime(0, 0), 25569.0);
    EXPECT_EQ(LocalDateTime(1137321000, 0), 38732.4375);
    EXPECT_DOUBLE_EQ(LocalDateTime(1137321000, 500'000'000), 38732.4375 + 0.5 / 86400);
    EXPECT_EQ(LocalDateTime(-2209161600, 0), 0.0);       // 1899-12-30 00:00
    EXPECT_EQ(LocalDateTime(-2209226400, 0), -1.25);     // 1899-12-29 06:00
}

struct TDayCase {
    const char* Zone;
    std::time_t Moment;
    int Day;  // days since 1899-12-30 of the local date
};

// The local date's day number around month ends, year ends and 29 February,
// and at the first and the last second of a day in zones 14 hours east and
// 11 hours west of UTC.
TEST(LocalDateTime, DayNumbersFollowTheCivilCalendarInEveryZone)
{
    const TDayCase cases[] = {
        {"UTC0", 1797076800, 46368},  // 2026-12-12 12:00:00
        {"UTC0", 1803902400, 46447},  // 2027-03-01 12:00:00
        {"UTC0", 1709208000, 45351},  // 2024-02-29 12:00:00
        {"UTC0", 1709294400, 45352},  // 2024-03-01 12:00:00
        {"UTC0", 1677585600, 44985},  // 2023-02-28 12:00:00
        {"UTC0", 1677672000, 44986},  // 2023-03-01 12:00:00
        {"UTC0", 1798718400, 46387},  // 2026-12-31 12:00:00
        {"UTC0", 1798804800, 46388},  // 2027-01-01 12:00:00
        {"UTC0", 1780228800, 46173},  // 2026-05-31 12:00:00
        {"UTC0", 1780315200, 46174},  // 2026-06-01 12:00:00
        {"UTC0", 1785499200, 46234},  // 2026-07-31 12:00:00
        {"UTC0", 1785585600, 46235},  // 2026-08-01 12:00:00
        {"UTC0", 1793448000, 46326},  // 2026-10-31 12:00:00
        {"UTC0", 1793534400, 46327},  // 2026-11-01 12:00:00
        {"UTC0", 951825600, 36585},  // 2000-02-29 12:00:00
        {"UTC0", 4107585600, 73110},  // 2100-03-01 12:00:00
        {"<+14>-14", 1798624800, 46387},  // 2026-12-31 00:00:00
        {"<+14>-14", 1798711199, 46387},  // 2026-12-31 23:59:59
        {"<+14>-14", 1798711200, 46388},  // 2027-01-01 00:00:00
        {"<+14>-14", 1798797599, 46388},  // 2027-01-01 23:59:59
        {"<+14>-14", 1709114400, 45351},  // 2024-02-29 00:00:00
        {"<+14>-14", 1709200799, 45351},  // 2024-02-29 23:59:59
        {"<-11>11", 1798714800, 46387},  // 2026-12-31 00:00:00
        {"<-11>11", 1798801199, 46387},  // 2026-12-31 23:59:59
        {"<-11>11", 1798801200, 46388},  // 2027-01-01 00:00:00
        {"<-11>11", 1798887599, 46388},  // 2027-01-01 23:59:59
        {"<-11>11", 1709204400, 45351},  // 2024-02-29 00:00:00
        {"<-11>11", 1709290799, 45351},  // 2024-02-29 23:59:59
    };
    for (const TDayCase& c : cases) {
        const TZone zone(c.Zone);
        EXPECT_EQ(std::floor(LocalDateTime(c.Moment, 0)), c.Day) << c.Zone << " at " << c.Moment;
    }
}

// The system clock's "now" is that day count: the day number of the UTC
// date, counted here apart from the calendar (a day turning meanwhile is
// allowed for).
TEST(LocalDateTime, TheSystemsNowIsTheLocalDateTime)
{
    const TZone zone("UTC0");
    constexpr std::time_t DaysFrom1899To1970 = 25569;
    const std::time_t before = std::time(nullptr) / 86400 + DaysFrom1899To1970;
    const double now = TLinuxSystemInfo().Now();
    const std::time_t after = std::time(nullptr) / 86400 + DaysFrom1899To1970;
    EXPECT_GE(std::floor(now), before);
    EXPECT_LE(std::floor(now), after);
}

}  // namespace
}  // namespace qr::test
