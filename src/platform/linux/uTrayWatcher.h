#pragma once
// Whether a notification area runs, kept current by the desktop's own
// events: an XEmbed tray's manager announces itself with a MANAGER message
// on the root window and goes when its selection window is destroyed; a
// StatusNotifierItem host registers with the watcher on the session bus,
// which signals hosts coming and going and may itself come and go.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>

#include "platform/uWindowSystem.h"

class QDBusServiceWatcher;

namespace qr {

class TTrayWatcher final : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Asks both at once (the toolkit asks the bus the same way when it makes
    // its tray icon); later only events change the answers.
    explicit TTrayWatcher(QObject* parent);
    ~TTrayWatcher() override;

    bool Present(TTrayKind kind) const { return kind == TTrayKind::XEmbed ? FXEmbed : FItemHost; }
    // Runs on the window's thread when either answer changes.
    void SetOnChanged(std::function<void()> changed) { FChanged = std::move(changed); }

private slots:
    void AskItemHost();

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void FindTrayOwner();
    void SetItemHost(bool present);
    void Changed();

    std::uint32_t FSelection = 0;  // _NET_SYSTEM_TRAY_Sn
    std::uint32_t FManager = 0;    // MANAGER
    std::uint32_t FOwner = 0;      // the tray's selection window, 0 none
    bool FXEmbed = false;
    bool FItemHost = false;
    // Answers of the bus older than the latest question are dropped.
    unsigned FQuestion = 0;
    QDBusServiceWatcher* FWatcher = nullptr;
    std::function<void()> FChanged;
};

// Adds mask to the events this program selects on a window of another
// client; the masks it selected there before stay.
void SelectMoreEvents(std::uint32_t window, std::uint32_t mask);

}  // namespace qr
