/*
 * Puts ITimer on a QTimer. The setters store their value and call Apply, which restarts or stops
 * the QTimer. Each timeout calls the handler through TApplicationEvents::Guard.
 */
#include "platform/linux/uQtTimer.h"

#include <algorithm>

#include "platform/uApplicationEvents.h"

namespace qr {

TQtTimer::TQtTimer()
{
    FTimer.setTimerType(Qt::CoarseTimer);  // minutes apart: a wake-up saved beats a millisecond
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
        if (FHandler)
            TApplicationEvents::Guard(FHandler);
    });
}

void TQtTimer::SetInterval(std::uint32_t milliseconds)
{
    if (milliseconds == FInterval)
        return;
    FInterval = milliseconds;
    Apply();
}

void TQtTimer::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    Apply();
}

void TQtTimer::Apply()
{
    // Clamped, since QTimer takes an int; an interval of zero stops the timer.
    FTimer.setInterval(static_cast<int>(std::min(FInterval, MaxTimerInterval)));
    if (FEnabled && FInterval > 0)
        FTimer.start();  // (re)starts a full interval
    else
        FTimer.stop();
}

}  // namespace qr
