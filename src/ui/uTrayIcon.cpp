/*
 * Wraps the toolkit's tray icon and adds pointer enter/leave and balloons. The tray kind is fixed
 * when the icon is built. An application-wide event filter watches the toolkit's XEmbed icon
 * window, and FPointerOn turns its events into one MouseEnter or MouseExit per change. ShowBalloon
 * first clears any balloon through HideBalloon. It then either sends an asynchronous notification
 * over the session bus or shows its own TTrayBalloon with a single-shot timer. HideBalloon closes
 * both kinds and marks a still-pending notification as unwanted.
 */
#include "ui/uTrayIcon.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/uApplicationEvents.h"
#include "platform/uPlatform.h"
#include "ui/uIcons.h"
#include "ui/uTrayBalloon.h"

namespace qr {

namespace {

const QString NotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationPath = QStringLiteral("/org/freedesktop/Notifications");

// The toolkit's window that is the icon in an XEmbed tray.
bool IsXEmbedIconWindow(const QObject* object)
{
    // The widget is matched by the toolkit's class name, found through the meta-object system,
    // since that class is not public.
    return object->isWidgetType() && object->inherits("QSystemTrayIconSys");
}

}  // namespace

// FKind is decided once, here, before the icon exists, so that it matches the kind the toolkit
// picks when the icon is made.
TTrayIcon::TTrayIcon(QObject* parent)
    : QObject(parent),
      FKind(Platform().WindowSystem().TrayPresent(TTrayKind::StatusNotifierItem) ? TTrayKind::StatusNotifierItem
                                                                                 : TTrayKind::XEmbed),
      FIcon(new QSystemTrayIcon(ApplicationIcon(), this)),
      FBalloonTimer(new QTimer(this))
{
    // The destructor clears this callback with an empty function, so it never fires on a destroyed
    // object.
    Platform().WindowSystem().WatchTrays([this] { emit TraysChanged(); });
    FIcon->setObjectName(QStringLiteral("CoolTrayIcon"));
    FBalloonTimer->setSingleShot(true);
    // The timer runs only for the balloon of our own. The notification service gets the timeout
    // itself.
    connect(FBalloonTimer, &QTimer::timeout, this, [this] { TApplicationEvents::Guard([this] { HideBalloon(); }); });
    connect(FIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a single click counts. Double clicks, context and middle clicks are ignored.
        if (reason == QSystemTrayIcon::Trigger)
            emit LeftClicked();
    });
    // The icon's window in an XEmbed tray is made and remade by the toolkit
    // (when the tray comes and goes): its enter and leave are picked out of
    // the application's events, by their type first.
    qApp->installEventFilter(this);
}

TTrayIcon::~TTrayIcon()
{
    Platform().WindowSystem().WatchTrays({});
    qApp->removeEventFilter(this);
    HideBalloon();
}

bool TTrayIcon::Visible() const
{
    return FIcon->isVisible();
}

void TTrayIcon::SetVisible(bool visible)
{
    if (!visible && FIcon->isVisible())
        Platform().WindowSystem().WatchTrayArea();
    FIcon->setVisible(visible);
    // A hidden icon gets no Leave event, so an exit is sent here to keep listeners from thinking
    // the pointer is still on it.
    if (!visible && FPointerOn) {
        FPointerOn = false;
        emit MouseExit();
    }
}

bool TTrayIcon::HoverReported() const
{
    // This is checked on each call, since the toolkit creates and destroys that window as trays
    // come and go.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (IsXEmbedIconWindow(widget))
            return true;
    return false;
}

QWidget* TTrayIcon::OwnBalloon() const
{
    return FBalloon.data();
}

bool TTrayIcon::TrayPresent() const
{
    return Platform().WindowSystem().TrayPresent(FKind);
}

bool TTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The type test runs first because it is cheap. The class-name check then runs only for enter
    // and leave events.
    if ((type == QEvent::Enter || type == QEvent::Leave) && IsXEmbedIconWindow(watched)) {
        TApplicationEvents::Guard([&] {
            const bool on = type == QEvent::Enter;
            // Repeated enters or leaves emit nothing, so the signals always alternate.
            if (on == FPointerOn)
                return;
            FPointerOn = on;
            if (on)
                emit MouseEnter();
            else
                emit MouseExit();
        });
    }
    // Events are only observed and never consumed, so the icon window still gets them.
    return false;
}

bool TTrayIcon::NotificationServiceRunning() const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // These checks short-circuit. With no bus connection or no bus interface, the answer is false.
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(NotificationService);
}

void TTrayIcon::ShowBalloon(const QString& title, const QString& text, int timeOut)
{
    HideBalloon();
    if (NotificationServiceRunning()) {
        Notify(title, text, timeOut);
        return;
    }
    auto* balloon = new TTrayBalloon(title, text);
    FBalloon = balloon;
    // An empty icon geometry places the balloon at the screen's bottom-right corner.
    balloon->ShowAt(FIcon->geometry());
    FBalloonTimer->start(timeOut);
}

void TTrayIcon::Notify(const QString& title, const QString& text, int timeOut)
{
    QDBusMessage call = QDBusMessage::createMethodCall(NotificationService, NotificationPath, NotificationService,
                                                       QStringLiteral("Notify"));
    // The arguments follow the desktop notification spec. They are the application name, the id to
    // replace (FNotification; 0 asks for a new one), the icon name, summary, body, no actions, no
    // hints and the expiry in milliseconds.
    call << QStringLiteral("Quindle Reri") << FNotification << QStringLiteral("dialog-information") << title << text
         << QStringList() << QVariantMap() << timeOut;
    // Answered later: the window does not wait for the desktop.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // Each request gets its own flag. HideBalloon sets it to false, and the reply handler reads
    // it.
    auto wanted = std::make_shared<bool>(true);
    FNotificationWanted = wanted;
    // The lambda holds its own copy of the flag, so it still knows the verdict after
    // FNotificationWanted has moved on to a newer request.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, wanted](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<unsigned> reply = *done;
        // The watcher is released later, not deleted at once, because its own signal is still
        // running.
        done->deleteLater();
        // The member is cleared only if it still belongs to this request. A later Notify's flag is
        // left alone.
        if (FNotificationWanted == wanted)
            FNotificationWanted.reset();
        if (reply.isError())
            return;
        // If the notification is still wanted, its id is kept for closing. If it was hidden while
        // pending, it is closed as soon as its id is known.
        if (*wanted)
            FNotification = reply.value();
        else
            CloseNotification(reply.value());
    });
}

void TTrayIcon::CloseNotification(unsigned id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(NotificationService, NotificationPath, NotificationService,
                                                       QStringLiteral("CloseNotification"));
    call << id;
    // The call is sent without waiting, and its reply is ignored.
    QDBusConnection::sessionBus().asyncCall(call);
}

void TTrayIcon::HideBalloon()
{
    FBalloonTimer->stop();
    // The QPointer is already null if the balloon closed and deleted itself on a click.
    if (FBalloon)
        FBalloon->close();
    if (FNotificationWanted) {
        *FNotificationWanted = false;
        FNotificationWanted.reset();
    }
    // An id of 0 means no notification is up, so nothing is sent.
    if (FNotification != 0) {
        CloseNotification(FNotification);
        FNotification = 0;
    }
}

}  // namespace qr
