#include "platform/linux/uLinuxSystemInfo.h"

#include <chrono>
#include <filesystem>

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

}  // namespace qr
