#pragma once
// Global hotkeys through the desktop portal's global shortcuts, the way a
// Wayland desktop offers them (org.freedesktop.portal.GlobalShortcuts).
//
// The portal answers every request later, by a signal, and may ask the user
// to confirm or change the keys; a session binds its shortcuts once. So a
// registration is taken at once, and the whole set of combinations is bound
// when the window's thread is next idle: unchanged, nothing is asked again
// (the Options dialog releases and takes the same keys back), changed, it is
// bound in a new session and the old one is closed. When the bus has no such
// portal, the log says so once and later registrations are refused.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include "platform/uKeyboard.h"

class QDBusMessage;

namespace qr {

class TPortalHotKeys final : public QObject, public THotKeyComponent {
    Q_OBJECT
public:
    // appId: the program's desktop entry name ("quindle-reri"), given to the
    // portal first, so that it shows the program by name and keeps its keys;
    // empty to leave it to the portal.
    TPortalHotKeys(QDBusConnection bus, const QString& appId);
    ~TPortalHotKeys() override;

    // The combination as desktop shortcut settings write it, the preferred
    // trigger: "CTRL+ALT+Right"; empty when the key has no name.
    static std::string Trigger(std::uint16_t shortCut);

protected:
    bool Grab(std::uint16_t shortCut) override;
    void Ungrab(std::uint16_t shortCut) override;

private slots:
    void RequestAnswered(const QDBusMessage& message);
    void ShortcutActivated(const QDBusMessage& message);

private:
    // Binds the registered set when it differs from the bound one; one
    // request at a time, the next one after its answer.
    void Sync();
    void QueueSync();
    void CreateSession();
    void BindShortcuts();
    void CloseSession();
    // Sends a request whose answer comes as a Response signal on a path of
    // its own, listened to before the call so that no answer is missed.
    void SendRequest(const QString& method, const QVariantList& arguments, const QString& token);
    // Starts or stops listening for the answer on FRequestPath.
    void Listen(bool on);
    void Unavailable(const QString& why);
    // The shortcut's identifier is what it does (the desktop keeps the
    // user's keys under it), else the trigger; the description says what it
    // does.
    static QString Id(const TRegistration& registration);
    QString Description(std::uint16_t shortCut) const;

    QDBusConnection FBus;
    QString FSession;
    QString FRequestPath;  // the request awaiting its answer; empty when none
    bool FSyncQueued = false;
    bool FUnavailable = false;
    // Identifier to combination: what the session bound, what is being bound.
    // A combination changed under the same identifier is a new set.
    std::map<QString, std::uint16_t> FBound;
    std::map<QString, std::uint16_t> FBinding;
};

}  // namespace qr
