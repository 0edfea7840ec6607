#pragma once
// The wallpaper of a plain X11 session: a pixmap of the root window's size,
// filled with the background colour, with the picture drawn on every monitor
// as on the primary one (centred, or tiled from the monitor's corner), set as
// the root window's background and announced in _XROOTPMAP_ID and
// ESETROOT_PMAP_ID for programs that draw over the desktop. The pixmap is
// made on a connection of its own whose resources the server keeps when it
// closes (RetainPermanent), so the wallpaper stays after the program ends;
// the next setter frees it by killing that client, as the convention of
// those two properties asks, and this one frees its predecessor so.
#include <string>

#include "platform/linux/desktop/uDesktopBackend.h"

namespace qr {

class TX11RootBackground final : public IDesktopBackend {
public:
    // display: the X display name; empty for $DISPLAY.
    explicit TX11RootBackground(std::string display = {}) : FDisplay(std::move(display)) {}
    void Apply(const TWallpaperRequest& request) override;

private:
    std::string FDisplay;
};

}  // namespace qr
