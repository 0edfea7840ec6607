#pragma once
// One connection to the X server, opened for one task and closed after it, so
// that callers on any thread never share one and nothing holds a connection
// while the program runs without needing it.
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/uQuindleError.h"

namespace qr {

// No X server, or one that refused a request.
class EX11Error : public EQuindleError {
public:
    using EQuindleError::EQuindleError;
};

struct TXcbFree {
    void operator()(void* reply) const { std::free(reply); }
};
// A reply of xcb, which the caller frees.
template <class T>
using TXcbReply = std::unique_ptr<T, TXcbFree>;

class TXcbConnection {
public:
    // display: an X display name such as ":1"; empty for $DISPLAY. Raises
    // EX11Error when no X server can be reached.
    explicit TXcbConnection(const std::string& display);
    ~TXcbConnection();
    TXcbConnection(const TXcbConnection&) = delete;
    TXcbConnection& operator=(const TXcbConnection&) = delete;

    xcb_connection_t* Get() const { return FConnection; }
    // The display's default screen.
    xcb_screen_t& Screen() const { return *FScreen; }
    xcb_atom_t Atom(const char* name);
    // Raises EX11Error, naming what, when the checked request failed.
    void Check(xcb_void_cookie_t cookie, const std::string& what);
    // Waits until the server has handled every request sent, then raises
    // EX11Error, naming what, if any unchecked request failed meanwhile.
    void Sync(const std::string& what);

private:
    xcb_connection_t* FConnection = nullptr;
    xcb_screen_t* FScreen = nullptr;
};

}  // namespace qr
