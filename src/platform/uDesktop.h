#pragma once
// The desktop the wallpaper is shown on: the primary screen, the screen saver
// and the set-wallpaper call.
#include <string>

namespace qr {

struct TScreenSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TScreenSize&) const = default;
};

class IScreen {
public:
    virtual ~IScreen() = default;
    // Width and height in device pixels of the primary display, read afresh
    // at each call; safe from any thread.
    virtual TScreenSize PrimaryScreenSize() = 0;
    // Whether a screen saver (or a screen lock) is showing now.
    virtual bool ScreenSaverRunning() = 0;
};

class IDesktopWallpaper {
public:
    virtual ~IDesktopWallpaper() = default;
    // Hands the bitmap file at path to the running desktop as its wallpaper,
    // placed as the \Control Panel\Desktop values of the settings store say
    // (TileWallpaper "1": tiled; otherwise centred), over the background
    // colour of \Control Panel\Colors "Background". An empty path removes the
    // wallpaper. updateFlags are those of the Windows call (0 here).
    // Raises EQuindleError when the desktop refuses or none can be served.
    virtual void SetDeskWallpaper(const std::string& path, unsigned updateFlags) = 0;
};

}  // namespace qr
