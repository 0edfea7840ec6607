/*
 * Adds or drops a window's skip-taskbar state through the extended window manager hints, on the
 * toolkit's own X connection. SetTaskbarEntry does both halves: it rewrites the window's own
 * _NET_WM_STATE property, then asks the window manager with a client message to the root window,
 * and flushes so both requests leave together. HideFromTaskbar is the same call with shown false.
 */
#include "platform/linux/uX11WindowState.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qr {

namespace {

// Interns with only_if_exists 0, so the server creates a missing atom; XCB_ATOM_NONE comes back
// only when the reply fails.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

void HideFromTaskbar(QWidget& window)
{
    SetTaskbarEntry(window, false);
}

void SetTaskbarEntry(QWidget& window, bool shown)
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    // winId gives the native window id, and makes the widget a native window first if it has none
    // yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;

    // A window about to be mapped carries the state in its property (the
    // toolkit keeps states it finds there); a mapped one asks the window manager.
    xcb_get_property_reply_t* current =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
    std::vector<xcb_atom_t> states;
    // Only a 32-bit list of atoms is taken, and anything else counts as no states; the value
    // length in bytes is divided by 4 to count the atoms, at most the 1024 asked for.
    if (current && current->format == 32 && current->type == XCB_ATOM_ATOM) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(current));
        states.assign(atoms, atoms + xcb_get_property_value_length(current) / 4);
    }
    std::free(current);
    const bool skipping = std::find(states.begin(), states.end(), skipTaskbar) != states.end();
    // The property is rewritten only when it disagrees with the request: shown with the state
    // present drops it, and not shown with it absent adds it, e.g. shown false and states {A}
    // become {A, skipTaskbar}.
    if (skipping == shown) {
        if (shown)
            std::erase(states, skipTaskbar);
        else
            states.push_back(skipTaskbar);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
    }

    // The message goes out whether or not the property changed, since a mapped window's state is
    // the window manager's to change.
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = state;
    event.data.data32[0] = shown ? 0 : 1;  // _NET_WM_STATE_REMOVE, _NET_WM_STATE_ADD
    event.data.data32[1] = skipTaskbar;
    event.data.data32[3] = 1;  // a normal application asks
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Flushes so both requests reach the server now rather than with the toolkit's next write.
    xcb_flush(connection);
}

}  // namespace qr
