// What the running desktop offers the Options dialog.
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "ui/ufrmOptions.h"

namespace qr {

namespace {

// A compositing manager owns the selection _NET_WM_CM_S<screen>; without one
// the window's opacity is kept but not shown.
bool X11CompositorRunning()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const char* name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

}  // namespace

TDesktopFeatures CurrentDesktopFeatures()
{
    TDesktopFeatures features;
    const QString platform = QGuiApplication::platformName();
    // Wayland compositors always blend; on X11 only under a compositing manager.
    features.Opacity = platform.startsWith(QLatin1String("wayland")) || (platform == QLatin1String("xcb") && X11CompositorRunning());
    features.Autohide = QSystemTrayIcon::isSystemTrayAvailable();
    return features;
}

}  // namespace qr
