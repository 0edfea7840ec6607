#pragma once
// The rotation's periodic timer on the Qt event loop: no thread, no polling.
#include <QTimer>

#include "platform/uTimer.h"

namespace qr {

class TQtTimer final : public ITimer {
public:
    TQtTimer();
    void SetHandler(std::function<void()> handler) override { FHandler = std::move(handler); }
    void SetInterval(std::uint32_t milliseconds) override;
    std::uint32_t Interval() const override { return FInterval; }
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return FEnabled; }

private:
    void Apply();

    QTimer FTimer;
    std::function<void()> FHandler;
    std::uint32_t FInterval = 0;
    bool FEnabled = false;
};

}  // namespace qr
