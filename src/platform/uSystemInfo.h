#pragma once
// Facts of the running process and machine.
#include <cstdint>
#include <string>

namespace qr {

class ISystemInfo {
public:
    virtual ~ISystemInfo() = default;
    // Full path of the running executable, symbolic links resolved.
    virtual std::string ExecutablePath() = 0;
    // Milliseconds since an arbitrary start, wrapping at 32 bits.
    virtual std::uint32_t TickCount() = 0;
    // The local date and time: days since 1899-12-30 00:00, the fraction
    // being the time of day.
    virtual double Now() = 0;
    // A pseudo-random whole number from 0 to range - 1 (0 when range <= 0).
    virtual int Random(int range) = 0;
};

}  // namespace qr
