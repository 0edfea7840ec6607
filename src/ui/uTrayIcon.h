#pragma once
// The program's icon in the notification area, with what the toolkit's tray
// icon lacks: the pointer's enter and leave (on an XEmbed tray, where the
// icon is a window of ours), and balloons through the desktop's notification
// service, or a balloon of our own at the icon where there is none.
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "platform/uWindowSystem.h"

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace qr {

class TTrayBalloon;

class TTrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject* parent);
    ~TTrayIcon() override;

    QSystemTrayIcon* Icon() const { return FIcon; }
    bool Visible() const;
    void SetVisible(bool visible);
    // Shows title and text for timeOut milliseconds, first removing a
    // balloon already shown.
    void ShowBalloon(const QString& title, const QString& text, int timeOut);
    void HideBalloon();
    // Whether the pointer's enter and leave are reported: the icon is a
    // window of ours in an XEmbed tray. Otherwise (a StatusNotifierItem
    // host) the desktop shows the tool tip itself.
    bool HoverReported() const;
    // The balloon of our own, while it is up; null otherwise.
    QWidget* OwnBalloon() const;
    // A notification area that shows this icon runs: of the kind the toolkit
    // chose when the icon was made (a StatusNotifierItem where a host was
    // registered then, an XEmbed tray otherwise).
    bool TrayPresent() const;

signals:
    void LeftClicked();
    void MouseEnter();
    void MouseExit();
    // A notification area came or went.
    void TraysChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool NotificationServiceRunning() const;
    void Notify(const QString& title, const QString& text, int timeOut);
    void CloseNotification(unsigned id);

    // Before the icon: asked as the toolkit asks when the icon is made.
    TTrayKind FKind;
    QSystemTrayIcon* FIcon;
    QPointer<TTrayBalloon> FBalloon;
    QTimer* FBalloonTimer;
    // The notification shown last, replaced or closed by the next.
    unsigned FNotification = 0;
    // Whether the notification still awaiting the desktop's answer is still
    // wanted; taken away before the answer, it is closed on arrival.
    std::shared_ptr<bool> FNotificationWanted;
    bool FPointerOn = false;
};

}  // namespace qr
