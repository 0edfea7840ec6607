/*
 * Binds global hotkeys through the desktop portal over D-Bus. Grab and Ungrab only queue a Sync
 * for the next event-loop turn. Sync compares the registered set with the bound one and sends one
 * request at a time: CreateSession, then BindShortcuts. The answer to each comes as a Response
 * signal in RequestAnswered, which records the session or the bound set and calls Sync again.
 * FRequestPath marks the request in flight and holds back further Syncs; FUnavailable stops all
 * work after a failed call or a refused session.
 */
#include "platform/linux/uPortalHotKeys.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <atomic>

#include "platform/linux/uVirtualKeys.h"

namespace qr {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// One entry of BindShortcuts' list: (sa{sv}).
struct TPortalShortcut {
    QString Id;
    QVariantMap Options;
};

QDBusArgument& operator<<(QDBusArgument& argument, const TPortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.Id << shortcut.Options;
    argument.endStructure();
    return argument;
}

// The reading side is needed too, because qDBusRegisterMetaType takes only types that can be both
// written and read.
const QDBusArgument& operator>>(const QDBusArgument& argument, TPortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.Id >> shortcut.Options;
    argument.endStructure();
    return argument;
}

}  // namespace

}  // namespace qr

Q_DECLARE_METATYPE(qr::TPortalShortcut)

namespace qr {

namespace {

// The static initialiser runs exactly once, even when several objects are built or threads race,
// so the types are registered once per process.
void RegisterTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<TPortalShortcut>();
        qDBusRegisterMetaType<QList<TPortalShortcut>>();
        return true;
    }();
    (void)registered;
}

// Tokens name requests and sessions; unique within the connection.
QString NextToken()
{
    // Atomic, so tokens stay distinct across threads; the first one is "quindle1".
    static std::atomic<int> counter{0};
    return QStringLiteral("quindle%1").arg(++counter);
}

// The session handle may arrive as an object path or as a plain string; either way its path text
// is returned.
QString ObjectPathOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

}  // namespace

TPortalHotKeys::TPortalHotKeys(QDBusConnection bus, const QString& appId) : FBus(std::move(bus))
{
    RegisterTypes();
    // A program outside a sandbox names itself before its first request.
    // Portals older than this call answer with an error, which changes
    // nothing; so does a connection that has named itself already.
    if (!appId.isEmpty()) {
        QDBusMessage registration = QDBusMessage::createMethodCall(
            PortalService, PortalPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
            QStringLiteral("Register"));
        registration << appId << QVariantMap();
        FBus.asyncCall(registration);
    }
    // Activated is heard for as long as this object lives; ShortcutActivated keeps only signals
    // for the current session.
    FBus.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(ShortcutActivated(QDBusMessage)));
}

TPortalHotKeys::~TPortalHotKeys()
{
    FBus.disconnect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                    SLOT(ShortcutActivated(QDBusMessage)));
    // A request still in flight has its Response listener dropped before the session closes.
    if (!FRequestPath.isEmpty())
        Listen(false);
    CloseSession();
}

std::string TPortalHotKeys::Trigger(std::uint16_t shortCut)
{
    // Only the low byte is the virtual key; the high bits are the modifiers, read below.
    const std::string key = KeySymbolName(KeySymOfVirtualKey(static_cast<std::uint8_t>(shortCut & 0xFF)));
    if (key.empty())
        return {};
    std::string trigger;
    // Modifiers are always written in the order Ctrl, Alt, Shift: bits 0x6000 with a key give
    // "CTRL+SHIFT+" followed by the key's name.
    for (const auto& [bit, name] : {std::pair{0x4000, "CTRL+"}, std::pair{0x8000, "ALT+"}, std::pair{0x2000, "SHIFT+"}})
        if (shortCut & bit)
            trigger += name;
    return trigger + key;
}

QString TPortalHotKeys::Id(const TRegistration& registration)
{
    return QString::fromStdString(registration.Action.Id.empty() ? Trigger(registration.ShortCut)
                                                                 : registration.Action.Id);
}

QString TPortalHotKeys::Description(std::uint16_t shortCut) const
{
    // The first registration of that combination that has a description wins; with none, the
    // trigger text is used.
    for (const TRegistration& registration : Registered())
        if (registration.ShortCut == shortCut && !registration.Action.Description.empty())
            return QString::fromStdString(registration.Action.Description);
    return QString::fromStdString(Trigger(shortCut));
}

bool TPortalHotKeys::Grab(std::uint16_t shortCut)
{
    // A key with no name cannot be offered as a trigger, so it is refused at once. Any other grab
    // is accepted before the portal has answered.
    if (FUnavailable || Trigger(shortCut).empty())
        return false;
    QueueSync();
    return true;
}

void TPortalHotKeys::Ungrab(std::uint16_t)
{
    QueueSync();
}

void TPortalHotKeys::QueueSync()
{
    // However many grabs and ungrabs happen in one turn, they lead to a single Sync.
    if (FSyncQueued)
        return;
    FSyncQueued = true;
    QTimer::singleShot(0, this, [this] {
        FSyncQueued = false;
        Sync();
    });
}

void TPortalHotKeys::Sync()
{
    // Nothing is sent while a request awaits its answer; RequestAnswered calls Sync once that
    // answer arrives.
    if (FUnavailable || !FRequestPath.isEmpty())
        return;
    std::map<QString, std::uint16_t> wanted;
    for (const TRegistration& registration : Registered())
        wanted[Id(registration)] = registration.ShortCut;
    // Done when the wanted set is already bound in an open session, or when nothing is wanted and
    // nothing is bound. A session that is open but has nothing bound yet is reused for the bind
    // rather than closed.
    if (wanted == FBound && (!FSession.isEmpty() || wanted.empty()))
        return;
    // A session binds once: another set needs a new session.
    if (!FSession.isEmpty() && (!FBound.empty() || wanted.empty()))
        CloseSession();
    // By this point an empty wanted set has had its session closed, so nothing stays open.
    if (wanted.empty())
        return;
    // FBinding holds what is being asked for; it becomes FBound only when the bind is answered.
    FBinding = std::move(wanted);
    if (FSession.isEmpty())
        CreateSession();
    else
        BindShortcuts();
}

// One token names both the request and the session handle; it is unique because the counter never
// repeats.
void TPortalHotKeys::CreateSession()
{
    const QString token = NextToken();
    SendRequest(QStringLiteral("CreateSession"),
                {QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), token}}},
                token);
}

void TPortalHotKeys::BindShortcuts()
{
    QList<TPortalShortcut> shortcuts;
    // FBinding is a std::map, so the shortcuts are listed in identifier order.
    for (const auto& [id, shortCut] : FBinding)
        shortcuts.push_back({id,
                             {{QStringLiteral("description"), Description(shortCut)},
                              {QStringLiteral("preferred_trigger"), QString::fromStdString(Trigger(shortCut))}}});
    const QString token = NextToken();
    // The arguments are the session path, the shortcut list, an empty parent-window string, and
    // options carrying the request's token.
    SendRequest(QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(QDBusObjectPath(FSession)), QVariant::fromValue(shortcuts), QString(),
                 QVariantMap{{QStringLiteral("handle_token"), token}}},
                token);
}

void TPortalHotKeys::SendRequest(const QString& method, const QVariantList& arguments, const QString& token)
{
    // The request path is built from the unique bus name without its leading colon and with dots
    // as underscores: ":1.42" with the token "quindle3" gives ".../request/1_42/quindle3".
    QString sender = FBus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    FRequestPath = PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    Listen(true);
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    // The path is captured, so a reply that belongs to a request since replaced is ignored.
    const QString path = FRequestPath;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        if (path != FRequestPath)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            Listen(false);
            Unavailable(reply.error().message());
            return;
        }
        // A portal older than request tokens answers on a path of its own.
        const QString answered = reply.value().path();
        // The Response subscription moves to the path the portal named, so the answer still
        // reaches RequestAnswered.
        if (!answered.isEmpty() && answered != FRequestPath) {
            Listen(false);
            FRequestPath = answered;
            Listen(true);
        }
    });
}

void TPortalHotKeys::Listen(bool on)
{
    const QString member = QStringLiteral("Response");
    if (on)
        FBus.connect(QString(), FRequestPath, RequestInterface, member, this, SLOT(RequestAnswered(QDBusMessage)));
    else
        FBus.disconnect(QString(), FRequestPath, RequestInterface, member, this, SLOT(RequestAnswered(QDBusMessage)));
}

void TPortalHotKeys::RequestAnswered(const QDBusMessage& message)
{
    // A Response for another path, or one with fewer than two arguments, is not the answer
    // awaited.
    if (message.path() != FRequestPath || message.arguments().size() < 2)
        return;
    Listen(false);
    FRequestPath.clear();
    // A response of zero is success; any other code is treated as declined.
    const unsigned response = message.arguments().at(0).toUInt();
    const auto results = qdbus_cast<QVariantMap>(message.arguments().at(1));
    // With no session yet, this answers CreateSession, because BindShortcuts is only sent once
    // FSession is set.
    if (FSession.isEmpty()) {
        // The answer to CreateSession.
        const QString session = ObjectPathOf(results.value(QStringLiteral("session_handle")));
        if (response != 0 || session.isEmpty()) {
            Unavailable(QStringLiteral("the desktop opened no shortcut session"));
            return;
        }
        FSession = session;
    } else {
        // The answer to BindShortcuts. Declined or not, the same set is not
        // asked for again: the user said so, and can change it in the desktop.
        if (response != 0)
            LogNoGlobalHotKeys("the desktop did not take the hotkeys");
        FBound = FBinding;
    }
    // Sync runs again: after a session opens it sends the bind, and a set changed meanwhile gets
    // its turn.
    Sync();
}

void TPortalHotKeys::ShortcutActivated(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    // Activations from any other session, such as one just closed, are dropped.
    if (arguments.size() < 2 || FSession.isEmpty() || ObjectPathOf(arguments.at(0)) != FSession)
        return;
    // The second argument is the shortcut id, which FBound maps back to the combination passed to
    // Pressed.
    const auto it = FBound.find(arguments.at(1).toString());
    if (it != FBound.end())
        Pressed(it->second);
}

void TPortalHotKeys::CloseSession()
{
    if (FSession.isEmpty())
        return;
    // Close is sent without waiting for a reply; the session and its bound set are forgotten at
    // once.
    FBus.call(QDBusMessage::createMethodCall(PortalService, FSession, SessionInterface, QStringLiteral("Close")),
              QDBus::NoBlock);
    FSession.clear();
    FBound.clear();
}

void TPortalHotKeys::Unavailable(const QString& why)
{
    // Never cleared again, so every later Grab returns false and Sync does nothing.
    FUnavailable = true;
    FRequestPath.clear();
    LogNoGlobalHotKeys(why.toStdString());
}

}  // namespace qr
