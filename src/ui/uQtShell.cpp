#include "ui/uQtShell.h"

#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include "core/uMessages.h"
#include "platform/uApplicationEvents.h"
#include "platform/uPlatform.h"
#include "ui/uApplication.h"
#include "ui/uStopSignals.h"
#include "ui/ufrmControlPanel.h"
#include "ui/ufrmSplash.h"

namespace qr {

TQtShell::TQtShell(int& argc, char** argv) : FApplication(std::make_unique<TApplication>(argc, argv))
{
    // The program lives in the tray: hiding its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // The program's name where the desktop names it: the tray's item (its
    // title, which a host shows where the icon has no tool tip) and the
    // windows' class. Set before the first window.
    QCoreApplication::setApplicationName(QStringLiteral("Quindle Reri"));
    // Watched from the first moment, so a stop during a slow start (the
    // start-up change of a large picture) still ends in order.
    WatchStopSignals();
}

TQtShell::~TQtShell()
{
    FControlPanel.reset();
    delete FSplash;
    FStopSignals.reset();
}

void TQtShell::ShowSplash()
{
    FSplash = new TfrmSplash();
    FSplash->ShowNow();
}

void TQtShell::InitializeApplication()
{
    QGuiApplication::setApplicationDisplayName(QString());
}

void TQtShell::CreateControlPanel()
{
    FControlPanel = std::make_unique<TfrmControlPanel>(QPointer<QWidget>(FSplash.data()));
    FControlPanel->FormCreate();

    // Requests of other copies have been queueing since the lock was taken.
    const int handle = Platform().Channel().WaitHandle();
    if (handle >= 0) {
        FChannelNotifier = new QSocketNotifier(handle, QSocketNotifier::Read, FApplication.get());
        QObject::connect(FChannelNotifier, &QSocketNotifier::activated, FApplication.get(),
                         [this] { TApplicationEvents::Guard([this] { ServeChannel(); }); });
    }
    // A log-off always goes ahead, and the program ends with the session.
    QObject::connect(
        FApplication.get(), &QGuiApplication::commitDataRequest, FApplication.get(),
        [this](QSessionManager&) { TApplicationEvents::Guard([this] { FControlPanel->SessionEnding(); }); });
}

void TQtShell::ServeChannel()
{
    Platform().Channel().ServePending([this](std::string_view line) {
        if (const std::optional<TMessage> message = TMessage::Decode(line))
            TApplicationEvents::Guard([&] { FControlPanel->HandleMessage(*message); });
    });
}

void TQtShell::WatchStopSignals()
{
    // A polite request to stop ends the program as the Exit command does,
    // so that nothing is lost.
    FStopSignals = std::make_unique<TStopSignals>([this] {
        FStopRequested = true;
        StopIfRequested();
    });
}

void TQtShell::CreateDialogs()
{
    // The Options dialog and the About box join here when they exist.
}

void TQtShell::AttachTray()
{
    FControlPanel->AttachTray();
}

void TQtShell::MinimizeToTray()
{
    // Only the tray icon remains (without a tray: the window minimised on the
    // taskbar); the splash goes with the application and is destroyed when
    // the Control Panel is first shown.
    FControlPanel->MoveWindow(TWindowEvent::Minimize);
    if (FSplash)
        FSplash->hide();
}

void TQtShell::StopIfRequested()
{
    // The close can end only a running loop; a stop that came during the
    // start waits for it.
    if (FStopRequested && FLoopRunning && FControlPanel)
        TApplicationEvents::Guard([this] { FControlPanel->actExitExecute(); });
}

int TQtShell::RunMessageLoop(bool startMinimized)
{
    if (!startMinimized)
        FControlPanel->show();
    QTimer::singleShot(0, FApplication.get(), [this] {
        FLoopRunning = true;
        StopIfRequested();
    });
    return QApplication::exec();
}

void TQtShell::DestroyWindows()
{
    delete FChannelNotifier;
    FChannelNotifier = nullptr;
    FControlPanel.reset();
}

}  // namespace qr
