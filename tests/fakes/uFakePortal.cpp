// A stand-in for the desktop portal's global shortcuts, on a private bus, for
// the hotkey tests: it opens every session and binds whatever it is asked to,
// reports an activation when the test asks, and tells the test what it did.
//
//   fake_portal BUS-ADDRESS     prints "ready" once it serves
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTimer>
#include <cstdio>

namespace {

// Every object of the fake lives at or below this path: the virtual object is registered with
// SubPath, so session and request paths under it reach the same handler.
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString ControlInterface = QStringLiteral("org.quindle.test.FakePortal");

// Answers every message below PortalPath with one handler: FLog keeps a line per register, create,
// bind and close for the test to read back, and FSession holds the path of the last created
// session, which Press signals on.
class TFakePortal final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QDBusConnection bus = connection;
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        // Log answers with the whole log as a list of strings.
        if (message.interface() == ControlInterface && member == QLatin1String("Log")) {
            bus.send(message.createReply(QVariant(FLog)));
            return true;
        }
        // Press sends GlobalShortcuts.Activated for the stored session with the given shortcut id,
        // a zero timestamp and empty options, then replies, so the test's call returns only after
        // the signal went out.
        if (message.interface() == ControlInterface && member == QLatin1String("Press") && arguments.size() == 1) {
            QDBusMessage signal = QDBusMessage::createSignal(PortalPath, ShortcutsInterface, QStringLiteral("Activated"));
            signal << QVariant::fromValue(QDBusObjectPath(FSession)) << arguments.at(0).toString()
                   << QVariant::fromValue<qulonglong>(0) << QVariantMap();
            bus.send(signal);
            bus.send(message.createReply());
            return true;
        }
        // An application's registration with the host registry is logged with its first argument
        // and answered with an empty reply.
        if (message.interface() == QLatin1String("org.freedesktop.host.portal.Registry") &&
            member == QLatin1String("Register") && !arguments.isEmpty()) {
            FLog << QStringLiteral("register ") + arguments.at(0).toString();
            bus.send(message.createReply());
            return true;
        }
        // The last path segment is the session token, since session paths end with it: closing
        // ".../session/1_42/s1" logs "close s1".
        if (message.interface() == QLatin1String("org.freedesktop.portal.Session") && member == QLatin1String("Close")) {
            FLog << QStringLiteral("close ") + message.path().section(QLatin1Char('/'), -1);
            bus.send(message.createReply());
            return true;
        }
        // Any other message, or a GlobalShortcuts call without arguments, is left unhandled by
        // returning false.
        if (message.interface() != ShortcutsInterface || arguments.isEmpty())
            return false;
        // The sender's unique name loses its leading colon and has dots turned into underscores,
        // so ":1.42" becomes "1_42", the form used in request and session paths.
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        QVariantMap results;
        QString token;
        // CreateSession takes its options map as the first argument; both tokens come from it, and
        // the new session replaces any earlier one in FSession.
        if (member == QLatin1String("CreateSession")) {
            const auto options = qdbus_cast<QVariantMap>(arguments.at(0));
            token = options.value(QStringLiteral("handle_token")).toString();
            const QString sessionToken = options.value(QStringLiteral("session_handle_token")).toString();
            FSession = PortalPath + QStringLiteral("/session/") + sender + QLatin1Char('/') + sessionToken;
            FLog << QStringLiteral("create ") + sessionToken;
            results[QStringLiteral("session_handle")] = FSession;
        } else if (member == QLatin1String("BindShortcuts") && arguments.size() == 4) {
            const QString session = qdbus_cast<QDBusObjectPath>(arguments.at(0)).path();
            const auto list = arguments.at(1).value<QDBusArgument>();
            list.beginArray();
            while (!list.atEnd()) {
                QString id;
                QVariantMap options;
                list.beginStructure();
                list >> id >> options;
                list.endStructure();
                FLog << QStringLiteral("bind %1 %2|%3|%4")
                            .arg(session.section(QLatin1Char('/'), -1), id,
                                 options.value(QStringLiteral("preferred_trigger")).toString(),
                                 options.value(QStringLiteral("description")).toString());
            }
            list.endArray();
            // The request token of BindShortcuts comes from its fourth argument; its results stay
            // empty.
            token = qdbus_cast<QVariantMap>(arguments.at(3)).value(QStringLiteral("handle_token")).toString();
        } else {
            return false;
        }
        // The method's reply carries the request path; the Response signal that follows on that
        // path gives code 0 and the results (the session handle for CreateSession).
        const QString request = PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response =
            QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << 0u << results;
        bus.send(response);
        return true;
    }

private:
    QStringList FLog;
    QString FSession;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_portal BUS-ADDRESS\n");
        return 2;
    }
    // Connects to the private bus by its address, under the connection name "portal".
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("portal"));
    TFakePortal portal;
    // Registration needs the connection, the object and the well-known portal name; any failure
    // ends with exit code 1, a wrong argument count with 2.
    if (!bus.isConnected() || !bus.registerVirtualObject(PortalPath, &portal, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fake_portal: cannot serve on %s\n", argv[1]);
        return 1;
    }
    // Flushed at once so a test reading the pipe sees "ready" before the event loop starts.
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
