#pragma once
// Facts of the X11 desktop the tray and the window's look depend on. Each
// answers "no" where there is no X11 display (the offscreen platform of
// tests, Wayland).
namespace qr {

// A compositing manager runs: it owns the _NET_WM_CM_Sn selection.
bool CompositorRunning();
// The pointer rests on the panel that holds the notification area: the
// top-level window under it is one WatchTrayArea found, holds the tray's
// window (the owner of the _NET_SYSTEM_TRAY_Sn selection), or is a dock (a
// panel).
bool PointerOverTrayArea();
// Finds the panels (the tray's window's top-level, and every dock the window
// manager lists, with the frame it put round it) and asks the X server to
// tell us when the pointer enters one: the event wakes the window's thread,
// whose idle test then finds the pointer there. Without it a hidden icon
// would wait for the program's next event of its own.
void WatchTrayArea();

// Sends what the toolkit has queued for the X server now: a change made
// outside an X event (a request of another process) is not sent until the
// next X event otherwise.
void FlushDisplay();

}  // namespace qr
