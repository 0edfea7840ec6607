#pragma once
// Which picture of the current collection becomes the wallpaper next, and
// when: the current index, next/previous/shuffle, the rotation timer, the
// change at start-up, the redraw after a display change and the time left
// until the next timed change. The Control Panel window owns one and
// delegates to it; everything runs on the window's thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/uTimer.h"
#include "render/uWallpaperChanger.h"
#include "settings/uOptions.h"

namespace qr {

// What the rotation needs of the current collection: its number of entries
// (none when there is no current collection) and an entry's picture file.
class IRotationImages {
public:
    virtual ~IRotationImages() = default;
    virtual std::optional<int> CurrentCount() = 0;
    virtual std::string FileNameAt(int index) = 0;
};

enum class TDirection { Next, Previous };

// The window's parts the rotation calls back into.
struct TRotationHooks {
    // Lets the window's waiting messages run before a slow change starts.
    std::function<void()> ProcessMessages;
    // The sound after a change.
    std::function<void()> PlayChangeSound;
};

class TWallpaperRotation {
public:
    // options may be null (a window that has none): settings then read as
    // nothing to do. timer may be null.
    TWallpaperRotation(IRotationImages& images, TWallpaperChanger& changer, TOptions* options, ITimer* timer,
                       TRotationHooks hooks);

    std::int32_t ActiveIndex = -1;

    // Change requests. One that arrives while a change lets the waiting
    // messages run is deferred until that change ends, so the desktop and
    // ActiveIndex always name the same entry. Each returns what it did; a
    // deferred request returns false.
    bool ChangeWallpaper(TDirection direction);
    void RotationTick();
    void ChangeOnStartup();
    void RedrawCurrentWallpaper();
    // index and file of the list's focused row; none: nothing happens.
    void SetSelectedAsWallpaper(std::optional<std::pair<int, std::string>> focused);
    void ClearDesktop();

    void SelectNextIndex();
    void SelectPreviousIndex();
    int PickRandomIndex(int count);
    void SetUpRotationTimer();
    void RestartCountdown();
    std::uint32_t RemainingSeconds();
    static std::string FormatRemainingTime(std::uint32_t seconds);
    void SaveActiveIndex();
    // Whether the next and previous commands may run: a current collection
    // that is not empty; none when there is no current collection.
    std::optional<bool> CanStep();

    std::uint32_t CountdownStart() const { return FCountdownStart; }
    bool Changing() const { return FChanging; }

private:
    bool DoChangeWallpaper(TDirection direction);
    void DoRotationTick();
    void Apply(const std::string& fileName);
    // Runs request now, or after the change in progress; then runs whatever
    // was deferred meanwhile.
    bool Request(const std::function<bool()>& request);
    // The apply step of a change: waiting messages run first, with later
    // requests deferred.
    void ApplyAfterMessages(const std::string& fileName);

    IRotationImages& FImages;
    TWallpaperChanger& FChanger;
    TOptions* FOptions;
    ITimer* FTimer;
    TRotationHooks FHooks;
    std::uint32_t FCountdownStart = 0;
    bool FChanging = false;
    std::deque<std::function<bool()>> FDeferred;
};

}  // namespace qr
