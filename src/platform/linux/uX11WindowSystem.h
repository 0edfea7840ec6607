#pragma once
// The window system on X11, through the toolkit's own connection. Each
// answer is "no" and each request does nothing where there is no X11 display
// (the offscreen platform of tests, Wayland); the StatusNotifierItem host is
// asked on the session bus wherever there is one.
#include <QPointer>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/uWindowSystem.h"

namespace qr {

class TX11WindowSystem final : public IWindowSystem {
public:
    // Some compositing manager owns the _NET_WM_CM_Sn selection.
    bool CompositorRunning() override;
    // The top-level window under the pointer is one WatchTrayArea found,
    // holds the tray's window (the owner of the _NET_SYSTEM_TRAY_Sn
    // selection), or is a dock (a panel).
    bool PointerOverTrayArea() override;
    // Finds the panels: the tray's window's top-level, and every dock the
    // window manager lists, with the frame it put round it. Their EnterNotify
    // is selected on our connection.
    void WatchTrayArea() override;
    // The trays as the watcher, made at the first question, keeps them.
    bool TrayPresent(TTrayKind kind) override;
    void WatchTrays(std::function<void()> changed) override;
    // On the window's _NET_FRAME_EXTENTS being set.
    void WatchFrame(std::uint64_t window, std::function<void()> framed) override;
    void Flush() override;

    TX11WindowSystem();
    ~TX11WindowSystem() override;

private:
    class TTrayWatcher& Trays();

    std::vector<std::uint32_t> FTrayFrames;
    // A child of the application, ended with it (its bus watcher must not
    // outlive the application's connections).
    QPointer<class TTrayWatcher> FTrays;
    std::unique_ptr<class TFrameWatcher> FFrames;
};

}  // namespace qr
