#pragma once
// A timer that fires only when the test says so.
#include "platform/uTimer.h"

namespace qr {

class TFakeTimer final : public ITimer {
public:
    int Starts = 0;  // how often a full interval was started anew

    void SetHandler(std::function<void()> handler) override { FHandler = std::move(handler); }
    void SetInterval(std::uint32_t milliseconds) override
    {
        if (milliseconds != FInterval && Running())
            ++Starts;
        FInterval = milliseconds;
    }
    std::uint32_t Interval() const override { return FInterval; }
    void SetEnabled(bool enabled) override
    {
        FEnabled = enabled;
        if (Running())
            ++Starts;
    }
    bool Enabled() const override { return FEnabled; }
    bool Running() const { return FEnabled && FInterval > 0; }
    // One interval has passed: the handler runs when the timer is running.
    void Fire()
    {
        if (Running() && FHandler)
            FHandler();
    }

private:
    std::function<void()> FHandler;
    std::uint32_t FInterval = 0;
    bool FEnabled = false;
};

}  // namespace qr
