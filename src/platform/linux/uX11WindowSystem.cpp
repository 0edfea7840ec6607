/*
 * Answers questions about the X11 desktop on the toolkit's own connection: whether a compositing
 * manager runs, whether the pointer rests on a panel holding the notification area, and when a
 * window's frame extents are set. Each call fetches the connection and root window anew through
 * Display and returns early without one. WatchTrayArea fills FTrayFrames, which
 * PointerOverTrayArea checks before asking the server further. WatchFrame makes a TFrameWatcher at
 * its first use, which filters the toolkit's X events and queues the watched window's callback;
 * tray presence is asked of a TTrayWatcher made at the first question.
 */
#include "platform/linux/uX11WindowSystem.h"

#include "platform/linux/uTrayWatcher.h"
#include "platform/uApplicationEvents.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qr {

namespace {

// Deleter for xcb replies, which the caller owns and releases with free.
struct TFree {
    void operator()(void* p) const { std::free(p); }
};

struct TDisplay {
    xcb_connection_t* Connection = nullptr;
    // Display never sets this, so every selection name built from it ends in S0.
    int ScreenNumber = 0;
    xcb_window_t Root = 0;
};

TDisplay Display()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    TDisplay display;
    display.Connection = x11 ? x11->connection() : nullptr;
    if (!display.Connection)
        return display;
    // The toolkit's own connection serves the default screen.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display.Connection));
    display.Root = screens.data->root;
    return display;
}

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name)
{
    // Interns with only_if_exists 1: a name no client has interned yields XCB_ATOM_NONE, which
    // callers take as the property or selection not existing, and no atom is added to the server.
    std::unique_ptr<xcb_intern_atom_reply_t, TFree> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t SelectionOwner(const TDisplay& display, const std::string& selection)
{
    // XCB_WINDOW_NONE when the atom is unknown, the reply fails, or nobody owns the selection.
    const xcb_atom_t atom = Atom(display.Connection, selection);
    if (atom == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    std::unique_ptr<xcb_get_selection_owner_reply_t, TFree> reply(
        xcb_get_selection_owner_reply(display.Connection, xcb_get_selection_owner(display.Connection, atom), nullptr));
    return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// The child of the root window that holds window (itself when it is one).
xcb_window_t TopLevelOf(const TDisplay& display, xcb_window_t window)
{
    // Climbs parent by parent, at most 32 levels; a failed query or a deeper chain gives
    // XCB_WINDOW_NONE, and a window whose parent is none (the root) is returned itself.
    for (int depth = 0; window != XCB_WINDOW_NONE && depth < 32; ++depth) {
        std::unique_ptr<xcb_query_tree_reply_t, TFree> tree(
            xcb_query_tree_reply(display.Connection, xcb_query_tree(display.Connection, window), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == display.Root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

bool HasWindowType(const TDisplay& display, xcb_window_t window, const char* type)
{
    const xcb_atom_t property = Atom(display.Connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t wanted = Atom(display.Connection, type);
    if (property == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE)
        return false;
    // Reads at most 16 atoms of the window's type list; a missing property or one not in 32-bit
    // format counts as not having the type.
    std::unique_ptr<xcb_get_property_reply_t, TFree> reply(xcb_get_property_reply(
        display.Connection, xcb_get_property(display.Connection, 0, window, property, XCB_ATOM_ATOM, 0, 16), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        if (atoms[i] == wanted)
            return true;
    return false;
}

// The windows the window manager manages (_NET_CLIENT_LIST); empty without one.
std::vector<xcb_window_t> Clients(const TDisplay& display)
{
    const xcb_atom_t property = Atom(display.Connection, "_NET_CLIENT_LIST");
    if (property == XCB_ATOM_NONE)
        return {};
    // At most 4096 window ids are read from the root's property.
    std::unique_ptr<xcb_get_property_reply_t, TFree> reply(xcb_get_property_reply(
        display.Connection, xcb_get_property(display.Connection, 0, display.Root, property, XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return {windows, windows + xcb_get_property_value_length(reply.get()) / 4};
}

}  // namespace

// Property changes of our own windows come on the toolkit's connection; the
// toolkit looks at the frame's extents only when asked, after its own
// handling of the event, so the handler runs once that is done.
class TFrameWatcher final : public QAbstractNativeEventFilter {
public:
    TFrameWatcher() : FContext(std::make_unique<QObject>())
    {
        // Without a display, or when no client has interned _NET_FRAME_EXTENTS, FExtents stays
        // none and the filter lets every event pass untouched.
        if (const TDisplay display = Display(); display.Connection)
            FExtents = Atom(display.Connection, "_NET_FRAME_EXTENTS");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TFrameWatcher() override
    {
        // The application may already be gone at teardown; the filter is removed only from a
        // living one.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    // An empty callback stops watching the window; a new one replaces the previous one.
    void Watch(std::uint64_t window, std::function<void()> framed)
    {
        if (framed)
            FWatched[static_cast<xcb_window_t>(window)] = std::move(framed);
        else
            FWatched.erase(static_cast<xcb_window_t>(window));
    }

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || FExtents == XCB_ATOM_NONE)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client; masking it lets sent property
        // notifications count too.
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        const auto it = FWatched.find(property->window);
        // Only a new value of _NET_FRAME_EXTENTS on a watched window fires. The callback is copied
        // into a call queued on FContext, so it still runs if Watch replaces it meanwhile, and it
        // is dropped if the watcher, and with it FContext, is destroyed first.
        if (property->atom == FExtents && property->state == XCB_PROPERTY_NEW_VALUE && it != FWatched.end())
            QMetaObject::invokeMethod(
                FContext.get(), [framed = it->second] { TApplicationEvents::Guard([&] { framed(); }); },
                Qt::QueuedConnection);
        // Always false, so the toolkit still handles every event itself.
        return false;
    }

    xcb_atom_t FExtents = XCB_ATOM_NONE;
    std::map<xcb_window_t, std::function<void()>> FWatched;
    std::unique_ptr<QObject> FContext;
};

TX11WindowSystem::TX11WindowSystem() = default;
TX11WindowSystem::~TX11WindowSystem() = default;

TTrayWatcher& TX11WindowSystem::Trays()
{
    // Made at the first call and parented to the application; once the application deletes it the
    // QPointer turns null, and the next call makes a new one.
    if (!FTrays)
        FTrays = new TTrayWatcher(QCoreApplication::instance());
    return *FTrays;
}

bool TX11WindowSystem::TrayPresent(TTrayKind kind)
{
    return Trays().Present(kind);
}

void TX11WindowSystem::WatchTrays(std::function<void()> changed)
{
    Trays().SetOnChanged(std::move(changed));
}

void TX11WindowSystem::WatchFrame(std::uint64_t window, std::function<void()> framed)
{
    // Without a display no watcher is made and the request is dropped.
    if (!Display().Connection)
        return;
    if (!FFrames)
        FFrames = std::make_unique<TFrameWatcher>();
    FFrames->Watch(window, std::move(framed));
}

bool TX11WindowSystem::CompositorRunning()
{
    const TDisplay display = Display();
    return display.Connection &&
           SelectionOwner(display, "_NET_WM_CM_S" + std::to_string(display.ScreenNumber)) != XCB_WINDOW_NONE;
}

void TX11WindowSystem::Flush()
{
    if (const TDisplay display = Display(); display.Connection)
        xcb_flush(display.Connection);
}

bool TX11WindowSystem::PointerOverTrayArea()
{
    const TDisplay display = Display();
    if (!display.Connection)
        return false;
    std::unique_ptr<xcb_query_pointer_reply_t, TFree> pointer(
        xcb_query_pointer_reply(display.Connection, xcb_query_pointer(display.Connection, display.Root), nullptr));
    // The root's child under the pointer is the top-level window there; none means the pointer is
    // over the bare root.
    if (!pointer || pointer->child == XCB_WINDOW_NONE)
        return false;
    const xcb_window_t under = pointer->child;
    // The frames WatchTrayArea found are checked first, which needs no further requests to the
    // server.
    if (std::find(FTrayFrames.begin(), FTrayFrames.end(), under) != FTrayFrames.end())
        return true;
    const xcb_window_t tray = SelectionOwner(display, "_NET_SYSTEM_TRAY_S" + std::to_string(display.ScreenNumber));
    if (tray != XCB_WINDOW_NONE && TopLevelOf(display, tray) == under)
        return true;
    // A panel's own window, where no window manager framed it.
    return HasWindowType(display, under, "_NET_WM_WINDOW_TYPE_DOCK");
}

void TX11WindowSystem::WatchTrayArea()
{
    const TDisplay display = Display();
    if (!display.Connection)
        return;
    std::vector<xcb_window_t>& frames = FTrayFrames;
    // The list is rebuilt on each call, so panels that went away drop out; TopLevelOf failures
    // leave XCB_WINDOW_NONE entries, which are erased below.
    frames.clear();
    const xcb_window_t tray = SelectionOwner(display, "_NET_SYSTEM_TRAY_S" + std::to_string(display.ScreenNumber));
    if (tray != XCB_WINDOW_NONE)
        frames.push_back(TopLevelOf(display, tray));
    for (const xcb_window_t client : Clients(display))
        if (HasWindowType(display, client, "_NET_WM_WINDOW_TYPE_DOCK"))
            frames.push_back(TopLevelOf(display, client));
    std::erase(frames, xcb_window_t{XCB_WINDOW_NONE});
    // Event masks are per client: ours on another client's window changes
    // nothing for it; what we selected there before stays (the tray's own
    // window may be one of them).
    for (const xcb_window_t frame : frames)
        SelectMoreEvents(frame, XCB_EVENT_MASK_ENTER_WINDOW);
    // Flushed so the new event selections reach the server now.
    xcb_flush(display.Connection);
}

}  // namespace qr
