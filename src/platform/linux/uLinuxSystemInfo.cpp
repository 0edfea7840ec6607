#include "platform/linux/uLinuxSystemInfo.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/uLocalTime.h"

namespace qr {

std::string TLinuxSystemInfo::ExecutablePath()
{
    std::error_code ec;
    const auto path = std::filesystem::canonical("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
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
    return LocalDateTime(now.tv_sec, now.tv_nsec);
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
