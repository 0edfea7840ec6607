#pragma once
// What the window system knows and does beyond the toolkit: whether windows
// can be translucent, the panels that hold the notification area, and
// sending queued requests out at once.
namespace qr {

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
    // Sends what the toolkit has queued for the window system now: a change
    // made outside one of its events (a request of another process) would
    // otherwise wait for the next event.
    virtual void Flush() = 0;
};

}  // namespace qr
