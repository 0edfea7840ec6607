/*
 * Opens and owns one xcb connection. The constructor resolves the display name, connects and picks
 * the screen that the name selects, and the destructor disconnects. Atom interns a name with one
 * round trip. Check waits for the error of one checked request. Sync makes a round trip so that
 * every earlier request has been handled, then empties the event queue and raises the first queued
 * error. Every failure, including a broken connection, becomes an EX11Error that names the step.
 */
#include "platform/linux/desktop/uXcbConnection.h"

#include <cstring>

namespace qr {

namespace {

// An explicit name wins; otherwise $DISPLAY is used, and an unset $DISPLAY gives an empty string,
// which the constructor rejects.
std::string DisplayName(const std::string& display)
{
    if (!display.empty())
        return display;
    const char* env = std::getenv("DISPLAY");
    return env ? env : "";
}

// Formats the error code, the request's major.minor opcode and the resource id, e.g. "X error 3
// (request 2.0, resource 4194305)".
std::string ErrorText(const xcb_generic_error_t& error)
{
    return "X error " + std::to_string(error.error_code) + " (request " + std::to_string(error.major_code) + "." +
           std::to_string(error.minor_code) + ", resource " + std::to_string(error.resource_id) + ")";
}

}  // namespace

TXcbConnection::TXcbConnection(const std::string& display)
{
    const std::string name = DisplayName(display);
    if (name.empty())
        throw EX11Error("no X server: DISPLAY is not set");
    int screenNumber = 0;
    FConnection = xcb_connect(name.c_str(), &screenNumber);
    // xcb_connect returns a connection object even when it fails, so the error flag is tested, and
    // that object must still be disconnected before the throw.
    if (xcb_connection_has_error(FConnection)) {
        xcb_disconnect(FConnection);
        throw EX11Error("cannot connect to the X server at DISPLAY=" + name);
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
    // Steps forward to the screen number taken from the display name: ":0.1" gives 1, which is one
    // step past the first root. The rem test stops the loop at the end of the list.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    // A screen number past the last screen leaves rem at 0, and data is then not a screen.
    if (!screens.rem) {
        xcb_disconnect(FConnection);
        throw EX11Error("the X server at DISPLAY=" + name + " has no screen " + std::to_string(screenNumber));
    }
    FScreen = screens.data;
}

TXcbConnection::~TXcbConnection() { xcb_disconnect(FConnection); }

xcb_atom_t TXcbConnection::Atom(const char* name)
{
    const auto length = static_cast<std::uint16_t>(std::strlen(name));
    // only_if_exists 0 asks the server to create the atom if it is missing. A null reply means the
    // request failed.
    TXcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 0, length, name), nullptr));
    if (!reply)
        throw EX11Error(std::string("the X server refused the atom ") + name);
    return reply->atom;
}

void TXcbConnection::Check(xcb_void_cookie_t cookie, const std::string& what)
{
    // Blocks until the server has handled the request; a non-null result is the error, which
    // TXcbReply frees.
    TXcbReply<xcb_generic_error_t> error(xcb_request_check(FConnection, cookie));
    if (error)
        throw EX11Error(what + ": " + ErrorText(*error));
    // A broken connection produces no error reply, so the connection's error flag is tested as
    // well.
    if (xcb_connection_has_error(FConnection))
        throw EX11Error(what + ": the connection to the X server broke");
}

void TXcbConnection::Sync(const std::string& what)
{
    // GetInputFocus is a cheap request that has a reply. Replies arrive in order, so receiving
    // this one means every earlier request was handled and any error from them is already queued.
    TXcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    if (!reply)
        throw EX11Error(what + ": the connection to the X server broke");
    // Errors of unchecked requests wait in the event queue; events are not
    // asked for on this connection, so nothing else is there.
    while (TXcbReply<xcb_generic_event_t> event{xcb_poll_for_event(FConnection)}) {
        // Response type 0 marks an error. The first one found is thrown, and any errors after it
        // stay in the queue.
        if (event->response_type == 0)
            throw EX11Error(what + ": " + ErrorText(*reinterpret_cast<xcb_generic_error_t*>(event.get())));
    }
}

}  // namespace qr
