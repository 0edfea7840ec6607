#pragma once
// Window states that the toolkit does not offer, set through the X11
// window manager protocol (extended window manager hints).
class QWidget;

namespace qr {

// Keeps the window out of the taskbar. Does nothing without an X11 display
// (the offscreen platform of tests, Wayland).
void HideFromTaskbar(QWidget& window);
// Gives the window a taskbar entry (shown) or keeps it out (not shown).
void SetTaskbarEntry(QWidget& window, bool shown);

}  // namespace qr
