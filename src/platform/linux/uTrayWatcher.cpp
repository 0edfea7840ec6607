/*
 * Tracks whether an XEmbed tray and a StatusNotifierItem host are present: the XEmbed answer comes
 * from the owner of the screen-0 tray selection, updated by a native event filter on X events, and
 * the host answer comes from a property Get on the watcher service over the session bus. The
 * constructor resolves the atoms, installs the filter and looks up the owner, then subscribes to
 * the watcher's owner changes and host signals and asks once, blocking for at most 2000 ms.
 * FindTrayOwner and AskItemHost later update their own flag, and either calls Changed only when
 * the flag flips. Changed posts FChanged to the event loop.
 */
#include "platform/linux/uTrayWatcher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/uApplicationEvents.h"

namespace qr {

namespace {

// The service name also serves as the interface of the host signals and as the interface argument
// of the property Get.
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");

// xcb replies are allocated with malloc, so they are released with free().
struct TFree {
    void operator()(void* p) const { std::free(p); }
};

// Null when there is no GUI application or it does not run on the X11 platform; every X step then
// returns early.
xcb_connection_t* Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name)
{
    // only_if_exists is 0, so a missing atom is created; a failed reply gives XCB_ATOM_NONE.
    std::unique_ptr<xcb_intern_atom_reply_t, TFree> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QDBusMessage HostQuestion()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        WatcherService, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    return call;
}

// An error reply, an empty argument list or a value that does not convert to a boolean all read as
// no host.
bool HostAnswer(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().front().value<QDBusVariant>().variant().toBool();
}

}  // namespace

void SelectMoreEvents(std::uint32_t window, std::uint32_t mask)
{
    xcb_connection_t* connection = Connection();
    if (!connection || window == XCB_WINDOW_NONE)
        return;
    // Event masks are per client: this program's own, kept and added to.
    std::unique_ptr<xcb_get_window_attributes_reply_t, TFree> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!attributes)
        return;
    // If the mask's bits are already selected, the OR leaves the mask unchanged and no request is
    // sent.
    const std::uint32_t selected = attributes->your_event_mask | mask;
    if (selected != attributes->your_event_mask)
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &selected);
}

TTrayWatcher::TTrayWatcher(QObject* parent) : QObject(parent)
{
    if (xcb_connection_t* connection = Connection()) {
        // The toolkit's connection serves the default screen.
        FSelection = Atom(connection, "_NET_SYSTEM_TRAY_S0");
        FManager = Atom(connection, "MANAGER");
        // The root window's StructureNotify (which carries MANAGER) is
        // selected by the toolkit already.
        QCoreApplication::instance()->installNativeEventFilter(this);
        FindTrayOwner();
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // An owner change covers the watcher appearing, restarting or vanishing; each one asks again.
    FWatcher = new QDBusServiceWatcher(WatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(FWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TTrayWatcher::AskItemHost);
    const QString interface = WatcherService;
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        bus.connect(WatcherService, WatcherPath, interface, QString::fromLatin1(signal), this, SLOT(AskItemHost()));
    // With no watcher registered, FItemHost stays false and no blocking call is made.
    if (bus.interface() && bus.interface()->isServiceRegistered(WatcherService))
        FItemHost = HostAnswer(bus.call(HostQuestion(), QDBus::Block, 2000));
}

TTrayWatcher::~TTrayWatcher()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void TTrayWatcher::FindTrayOwner()
{
    xcb_connection_t* connection = Connection();
    if (!connection || FSelection == XCB_ATOM_NONE)
        return;
    std::unique_ptr<xcb_get_selection_owner_reply_t, TFree> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, FSelection), nullptr));
    // A failed reply counts as no owner, so the tray reads as absent.
    FOwner = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    // Its destruction is the tray going.
    SelectMoreEvents(FOwner, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    // The event-mask change expects no reply, so it is flushed here rather than left in the output
    // buffer.
    xcb_flush(connection);
    const bool present = FOwner != XCB_WINDOW_NONE;
    if (present != FXEmbed) {
        FXEmbed = present;
        Changed();
    }
}

bool TTrayWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The 0x7F mask clears the bit X sets on events sent by another client, and MANAGER messages
    // arrive that way.
    switch (event->response_type & 0x7F) {
    case XCB_CLIENT_MESSAGE: {
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // A MANAGER message carries the announced selection atom in its second data word; only our
        // selection triggers a new look-up.
        if (client->type == FManager && client->format == 32 && client->data.data32[1] == FSelection)
            TApplicationEvents::Guard([this] { FindTrayOwner(); });
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (FOwner != XCB_WINDOW_NONE && reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == FOwner)
            TApplicationEvents::Guard([this] { FindTrayOwner(); });
        break;
    default:
        break;
    }
    // The toolkit sees every event too: it embeds its icon in a new tray.
    return false;
}

void TTrayWatcher::AskItemHost()
{
    // Each question gets a new number. A reply whose number is no longer the latest is dropped, so
    // a slow earlier answer cannot overwrite a newer one.
    const unsigned question = ++FQuestion;
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(HostQuestion(), 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, question](QDBusPendingCallWatcher* done) {
        // The watcher is deleted later because this runs inside its own finished signal.
        done->deleteLater();
        if (question == FQuestion)
            TApplicationEvents::Guard([&] { SetItemHost(HostAnswer(done->reply())); });
    });
}

void TTrayWatcher::SetItemHost(bool present)
{
    if (present == FItemHost)
        return;
    FItemHost = present;
    Changed();
}

void TTrayWatcher::Changed()
{
    // Told once the event that brought it is through: the toolkit embeds its
    // icon in a new tray on the same event.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // FChanged may still be empty if SetOnChanged was never called.
            TApplicationEvents::Guard([this] {
                if (FChanged)
                    FChanged();
            });
        },
        Qt::QueuedConnection);
}

}  // namespace qr
