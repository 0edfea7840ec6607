/*
 * Linux answers to ISystemInfo: executable path, millisecond tick, local time, random numbers.
 */
#pragma once
#include "platform/uSystemInfo.h"

namespace qr {

class TLinuxSystemInfo final : public ISystemInfo {
public:
    std::string ExecutablePath() override;
    std::uint32_t TickCount() override;
    double Now() override;
    int Random(int range) override;
};

}  // namespace qr
