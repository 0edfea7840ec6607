#pragma once
// What the window system knows and does beyond the toolkit: whether windows
// can be translucent, whether a notification area (a tray) runs, the panels
// that hold it, and sending queued requests out at once.
#include <cstdint>
#include <functional>

namespace qr {

// The two kinds of notification area a tray icon can be shown in.
enum class TTrayKind {
    // A tray that embeds the icon's window: the owner of the
    // _NET_SYSTEM_TRAY_Sn selection (X11 panels, trayer).
    XEmbed,
    // A host that draws items registered over D-Bus: a host registered with
    // org.kde.StatusNotifierWatcher (Plasma, GNOME's AppIndicator extension).
    StatusNotifierItem,
};

class IWindowSystem {
public:
    virtual ~IWindowSystem() = default;
    // A compositing manager runs, so window opacity shows.
    virtual bool CompositorRunning() = 0;
    // The pointer rests on a panel that holds the notification area.
    virtual bool PointerOverTrayArea() = 0;
    // Looks the panels up again and has the pointer's arrival on one wake the
    // window's thread (where PointerOverTrayArea is asked next); called when
    // the tray icon hides.
    virtual void WatchTrayArea() = 0;
    // A notification area of that kind runs now.
    virtual bool TrayPresent(TTrayKind kind) = 0;
    // changed runs on the window's thread each time a notification area of
    // either kind appears or goes; it is told by events, not by asking again
    // and again. A later call replaces the earlier handler.
    virtual void WatchTrays(std::function<void()> changed) = 0;
    // framed runs on the window's thread after the window manager has told
    // the frame it put round window (a native window id); empty stops it.
    virtual void WatchFrame(std::uint64_t window, std::function<void()> framed) = 0;
    // Sends what the toolkit has queued for the window system now: a change
    // made outside one of its events (a request of another process) would
    // otherwise wait for the next event.
    virtual void Flush() = 0;
};

}  // namespace qr
