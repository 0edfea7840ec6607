#include "platform/linux/uLinuxSystemInfo.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <thread>

namespace qr {

std::string TLinuxSystemInfo::ExecutablePath()
{
    std::error_code ec;
    const auto path = std::filesystem::canonical("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string TLinuxSystemInfo::ProgramFolder()
{
    const std::string exe = ExecutablePath();
    return exe.substr(0, exe.find_last_of('/') + 1);
}

std::uint32_t TLinuxSystemInfo::TickCount()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
}

double TLinuxSystemInfo::Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    // Days from 1899-12-30 to the local civil date, by the proleptic Gregorian
    // calendar (days_from_civil), then the local time of day as a fraction.
    const int y = local.tm_year + 1900 - (local.tm_mon < 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (local.tm_mon + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + local.tm_mday - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long daysSince1970 = static_cast<long long>(era) * 146097 + doe - 719468;
    constexpr long long DaysFrom1899To1970 = 25569;
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
    return static_cast<double>(daysSince1970 + DaysFrom1899To1970) + seconds / 86400.0;
}

int TLinuxSystemInfo::Random(int range)
{
    // One generator per thread, seeded from the clock and the thread: no lock,
    // and two threads never draw the same sequence.
    thread_local std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^
        std::hash<std::thread::id>()(std::this_thread::get_id())));
    if (range <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, range - 1)(generator);
}

}  // namespace qr
