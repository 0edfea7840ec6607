#pragma once
// A periodic timer of the window's message loop.
#include <cstdint>
#include <functional>

namespace qr {

// The longest interval a timer runs (24.8 days: Qt counts in a signed int);
// longer ones are capped to it by the caller.
constexpr std::uint32_t MaxTimerInterval = 0x7FFFFFFF;

class ITimer {
public:
    virtual ~ITimer() = default;
    // Called once per interval while enabled, on the window's thread.
    virtual void SetHandler(std::function<void()> handler) = 0;
    // Milliseconds, at most MaxTimerInterval. A changed interval of a running timer starts anew; an
    // interval of 0 never starts it.
    virtual void SetInterval(std::uint32_t milliseconds) = 0;
    virtual std::uint32_t Interval() const = 0;
    // Enabling (again) always starts a full interval anew.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
};

}  // namespace qr
