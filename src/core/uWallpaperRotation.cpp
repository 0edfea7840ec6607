/*
 * Chooses the next or previous entry of the current images, applies it through the changer and
 * stores the active index in the options. Every public request goes through Request: while
 * ApplyAfterMessages lets messages run, FChanging is set and new requests wait in FDeferred, then
 * run in order once the running one is done. The countdown is kept as a tick count from
 * FCountdownStart against the timer's interval.
 */
#include "core/uWallpaperRotation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/uPlatform.h"

namespace qr {

namespace {

// Runs every step even when an earlier one raises, then raises the first error.
void RunAll(std::initializer_list<std::function<void()>> steps)
{
    // Only the first error is kept; later ones are dropped.
    std::exception_ptr first;
    for (const auto& step : steps) {
        try {
            step();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

std::uint32_t Ticks() { return Platform().System().TickCount(); }

}  // namespace

TWallpaperRotation::TWallpaperRotation(IRotationImages& images, TWallpaperChanger& changer, TOptions* options,
                                       ITimer* timer, TRotationHooks hooks)
    : FImages(images), FChanger(changer), FOptions(options), FTimer(timer), FHooks(std::move(hooks))
{
}

bool TWallpaperRotation::Request(const std::function<bool()>& request)
{
    if (FChanging) {
        // A deferred request reports false to its caller, and its own result is lost when it
        // finally runs.
        FDeferred.push_back(request);
        return false;
    }
    const bool done = request();
    // Requests that came in while it let messages run, in their order; each
    // may defer further ones.
    while (!FDeferred.empty() && !FChanging) {
        // Taken off the queue before it runs, so a request it defers in turn goes behind those
        // already waiting.
        const auto next = std::move(FDeferred.front());
        FDeferred.pop_front();
        next();
    }
    return done;
}

void TWallpaperRotation::ApplyAfterMessages(const std::string& fileName)
{
    // Requests that arrive through the processed messages are queued; the flag is cleared on both
    // the normal and the error path before the apply step.
    FChanging = true;
    try {
        if (FHooks.ProcessMessages)
            FHooks.ProcessMessages();
    } catch (...) {
        FChanging = false;
        throw;
    }
    FChanging = false;
    Apply(fileName);
}

void TWallpaperRotation::Apply(const std::string& fileName)
{
    // Without options the picture is stretched.
    FChanger.SetWallpaper(fileName, FOptions ? FOptions->WallpaperStyle() : wsStretch);
}

std::optional<bool> TWallpaperRotation::CanStep()
{
    // No value when there is no current collection; false when it is empty.
    const auto count = FImages.CurrentCount();
    if (!count)
        return std::nullopt;
    return *count > 0;
}

bool TWallpaperRotation::ChangeWallpaper(TDirection direction)
{
    return Request([this, direction] { return DoChangeWallpaper(direction); });
}

bool TWallpaperRotation::DoChangeWallpaper(TDirection direction)
{
    const auto count = FImages.CurrentCount();
    if (!count || *count == 0)
        return false;
    if (direction == TDirection::Next)
        SelectNextIndex();
    else
        SelectPreviousIndex();
    // The index can still be out of range, for example after Previous from -1, which leaves it at
    // -1.
    if (ActiveIndex < 0 || ActiveIndex >= *count)
        return false;
    const std::string fileName = FImages.FileNameAt(ActiveIndex);
    // The broken entry counts as shown: the sound and the stored index follow
    // whatever the apply step did, and its error is raised afterwards.
    RunAll({[&] { ApplyAfterMessages(fileName); },
            [&] {
                if (FHooks.PlayChangeSound)
                    FHooks.PlayChangeSound();
            },
            [&] { SaveActiveIndex(); }});
    return true;
}

void TWallpaperRotation::SelectNextIndex()
{
    const auto count = FImages.CurrentCount();
    if (!count || *count == 0)
        return;
    if (FOptions && FOptions->ShuffleWallpaper())
        ActiveIndex = PickRandomIndex(*count);
    else
        ActiveIndex = ActiveIndex < *count - 1 ? ActiveIndex + 1 : 0;
}

void TWallpaperRotation::SelectPreviousIndex()
{
    const auto count = FImages.CurrentCount();
    if (!count || *count == 0)
        return;
    if (FOptions && FOptions->ShuffleWallpaper())
        ActiveIndex = PickRandomIndex(*count);
    else if (ActiveIndex > 0)
        --ActiveIndex;
    else if (ActiveIndex == 0)
        ActiveIndex = *count - 1;
}

int TWallpaperRotation::PickRandomIndex(int count) { return Platform().System().Random(count); }

void TWallpaperRotation::RotationTick()
{
    Request([this] {
        DoRotationTick();
        return true;
    });
}

void TWallpaperRotation::DoRotationTick()
{
    // The countdown restarts before the change, so a slow change does not shorten the next
    // interval.
    FCountdownStart = Ticks();
    DoChangeWallpaper(TDirection::Next);
}

void TWallpaperRotation::SetUpRotationTimer()
{
    if (!FTimer || !FOptions)
        return;
    FTimer->SetHandler([this] { RotationTick(); });
    // A negative frequency is no interval at all rather than one of 49 days;
    // one longer than a timer runs is capped rather than wrapped.
    const std::int64_t milliseconds = std::int64_t{FOptions->ChangeFrequency()} * 1000;
    // A frequency of 60 gives 60000 milliseconds; -5 gives 0.
    FTimer->SetInterval(static_cast<std::uint32_t>(std::clamp<std::int64_t>(milliseconds, 0, MaxTimerInterval)));
    FTimer->SetEnabled(FOptions->ChangeOnTimer());
}

void TWallpaperRotation::RestartCountdown()
{
    FCountdownStart = FOptions && FOptions->ChangeOnTimer() ? Ticks() : 0;
}

std::uint32_t TWallpaperRotation::RemainingSeconds()
{
    if (!FOptions || !FOptions->ChangeOnTimer())
        return 0;
    const std::uint32_t interval = FTimer ? FTimer->Interval() : 0;
    if (FCountdownStart == 0)
        return interval / 1000;
    const std::uint32_t now = Ticks();
    // Unsigned subtraction stays correct across a wrap of the tick counter; with an interval of
    // 60000, a start at 1000 and now at 16500, elapsed is 15500 and 44 seconds remain.
    const std::uint32_t elapsed = now - FCountdownStart;
    if (elapsed <= interval)
        return (interval - elapsed) / 1000;
    // Once the interval has passed without a tick, the countdown starts again from now.
    FCountdownStart = now;
    return interval / 1000;
}

std::string TWallpaperRotation::FormatRemainingTime(std::uint32_t seconds)
{
    // For example, 45 gives "45 sec", 125 gives "2 min 5 sec", 3660 gives "1 hr 1 min" and 7200
    // gives "2 hours".
    const std::uint32_t h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 3600 % 60;
    char text[64];
    if (h + m == 0)
        std::snprintf(text, sizeof text, "%u sec", s);
    else if (h == 0)
        s > 0 ? std::snprintf(text, sizeof text, "%u min %u sec", m, s) : std::snprintf(text, sizeof text, "%u min", m);
    else if (s > 0)
        std::snprintf(text, sizeof text, "%u hr %u min %u sec", h, m, s);
    else
        m > 0 ? std::snprintf(text, sizeof text, "%u hr %u min", h, m) : std::snprintf(text, sizeof text, "%u hours", h);
    return text;
}

void TWallpaperRotation::ChangeOnStartup()
{
    Request([this] {
        if (!FOptions || !FOptions->ChangeWallpaperOnStartup())
            return false;
        if (!FOptions->OnlyOncePerDay()) {
            DoRotationTick();
            return true;
        }
        // Dropping the fraction leaves the day, so any start later on the same day compares equal
        // to the stored date.
        const double today = std::floor(Platform().System().Now());
        if (FOptions->ChangeOnStartupDate() == today)
            return false;
        // The day counts as done even when the change fails or finds nothing.
        RunAll({[&] { DoRotationTick(); }, [&] { FOptions->SetChangeOnStartupDate(today); }});
        return true;
    });
}

void TWallpaperRotation::RedrawCurrentWallpaper()
{
    Request([this] {
        const auto count = FImages.CurrentCount();
        // Nothing is redrawn while the desktop is clear or the active index names no entry.
        if (!count || *count == 0 || FChanger.IsDesktopClear() || ActiveIndex < 0 || ActiveIndex >= *count)
            return false;
        const std::string fileName = FImages.FileNameAt(ActiveIndex);
        RunAll({[&] { ApplyAfterMessages(fileName); }, [&] { SaveActiveIndex(); }});
        return true;
    });
}

void TWallpaperRotation::SetSelectedAsWallpaper(std::optional<std::pair<int, std::string>> focused)
{
    if (!focused)
        return;
    // The pair is copied into the request because it may be queued and run after this call
    // returns.
    Request([this, focused] {
        RunAll({[&] { Apply(focused->second); }, [&] { RestartCountdown(); },
                [&] {
                    if (FHooks.PlayChangeSound)
                        FHooks.PlayChangeSound();
                },
                [&] { ActiveIndex = focused->first; }});
        return true;
    });
}

void TWallpaperRotation::ClearDesktop()
{
    Request([this] {
        FChanger.ClearDesktop();
        return true;
    });
}

void TWallpaperRotation::SaveActiveIndex()
{
    // Without options the index is simply not stored.
    if (FOptions)
        FOptions->SetLastActiveWallpaperIndex(ActiveIndex);
}

}  // namespace qr
