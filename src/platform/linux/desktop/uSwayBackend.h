#pragma once
// The wallpaper of sway and other wlroots compositors, which swaybg draws.
//
// Replacing a swaybg leaves the background grey until the new one has drawn,
// so a new swaybg of ours is always started first and the one it replaces is
// ended only later (swaybg gives no sign when its first frame shows; a
// screen-sized picture shows well within the settle time).
//  - sway: the new swaybg bridges the moment while sway's own command
//    `output * bg "FILE" center|tile #rrggbb` (or `output * bg #rrggbb
//    solid_color`) replaces sway's swaybg, which then keeps the wallpaper
//    across output changes; the bridge ends after that.
//  - another compositor: the swaybg of ours is the wallpaper; its process id
//    is kept in a file, so the next change (by this or a later run) ends it.
#include <chrono>
#include <functional>
#include <string>

#include "platform/linux/desktop/uCommandRunner.h"
#include "platform/linux/desktop/uDesktopBackend.h"

namespace qr {

class TSwayBackend final : public IDesktopBackend {
public:
    using TIsSwaybg = std::function<bool(int pid)>;
    using TPause = std::function<void(std::chrono::milliseconds)>;

    static constexpr std::chrono::milliseconds SettleTime{300};
    static constexpr std::chrono::milliseconds ReplacedLife{2000};

    // swayIpc: sway runs and takes commands through swaymsg. pidFile: where
    // the process id of our swaybg is kept. isSwaybg tells whether a process
    // id still names a swaybg (ids are reused); pause waits.
    TSwayBackend(ICommandRunner& runner, bool swayIpc, std::string pidFile, TIsSwaybg isSwaybg, TPause pause);
    void Apply(const TWallpaperRequest& request) override;

    // The swaymsg command for the request. Raises EQuindleError for a path
    // that sway's command parser or its word expansion of file names would
    // change (quotes, $, `, ~, wildcards, separators).
    static std::string SwayCommand(const TWallpaperRequest& request);
    static TArgv SwaybgArgv(const TWallpaperRequest& request);

private:
    int ReadPidFile() const;
    void WritePidFile(int pid) const;

    ICommandRunner& FRunner;
    bool FSwayIpc;
    std::string FPidFile;
    TIsSwaybg FIsSwaybg;
    TPause FPause;
};

// Whether /proc says process pid is a swaybg.
bool IsSwaybgProcess(int pid);

}  // namespace qr
