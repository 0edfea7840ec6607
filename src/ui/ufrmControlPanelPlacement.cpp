// The Control Panel's showing and hiding, its placement kept clear of the
// taskbar, its opacity, the way into the Options dialog and the requests
// of the command line.
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <exception>

#include "core/uWallpaperRotation.h"
#include "platform/uApplicationEvents.h"
#include "platform/uPlatform.h"
#include "settings/uControlPanelOptions.h"
#include "settings/uHotKeyMgr.h"
#include "ui/rules/uTaskbar.h"
#include "ui/uTrayIcon.h"
#include "ui/ufrmControlPanel.h"

namespace qr {

namespace {

TRect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Minimising the window, by its button or by the window manager, hides it
// into the tray.
class TMinimizeToTray final : public QObject {
public:
    explicit TMinimizeToTray(TfrmControlPanel* window) : QObject(window), FWindow(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FWindow && event->type() == QEvent::WindowStateChange && FWindow->isMinimized())
            // Once the state change is through: hiding inside it confuses the window manager.
            QTimer::singleShot(0, FWindow, [window = FWindow] {
                TApplicationEvents::Guard([window] {
                    if (window->isMinimized() && window->isVisible())
                        window->HideToTray();
                });
            });
        return false;
    }

private:
    TfrmControlPanel* FWindow;
};

}  // namespace

void TfrmControlPanel::RestoreWindowPlacement()
{
    if (!FControlPanelOptions)
        return;
    if (!findChild<QObject*>(QStringLiteral("MinimizeToTray"), Qt::FindDirectChildrenOnly))
        (new TMinimizeToTray(this))->setObjectName(QStringLiteral("MinimizeToTray"));
    const int top = FControlPanelOptions->Top();
    const int left = FControlPanelOptions->Left();
    resize(FControlPanelOptions->Width(), FControlPanelOptions->Height());
    if (top == -1 && left == -1) {
        // No stored position: centred on the screen's free area.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect free = screen->availableGeometry();
            const QSize frame = frameGeometry().size();
            move(free.left() + (free.width() - frame.width()) / 2, free.top() + (free.height() - frame.height()) / 2);
        }
    } else {
        move(left, top);
    }
    KeepClearOfTaskbar();
    // From its first showing on, the window has a placement worth storing.
    if (isVisible())
        FPlacementKnown = true;
}

void TfrmControlPanel::KeepClearOfTaskbar()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const TTaskbar taskbar(ToRect(screen->geometry()), ToRect(screen->availableGeometry()));
    // The frame is what must stay clear; it is as large as the window until
    // the window manager has framed it.
    const QSize frame = frameGeometry().size();
    const TPlacement clear = qr::KeepClearOfTaskbar({x(), y(), frame.width(), frame.height()}, taskbar);
    if (clear.Left != x() || clear.Top != y())
        move(clear.Left, clear.Top);
}

void TfrmControlPanel::StoreWindowPlacement()
{
    // Stored as RestoreWindowPlacement applies it: the frame's corner (where
    // move puts it) and the window's own size (what resize sets). A window
    // never shown has no placement to store.
    if (!FControlPanelOptions || !FPlacementKnown)
        return;
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : QRect(pos(), size());
    FControlPanelOptions->SetTop(normal.top());
    FControlPanelOptions->SetLeft(normal.left());
    FControlPanelOptions->SetWidth(normal.width());
    FControlPanelOptions->SetHeight(normal.height());
}

void TfrmControlPanel::ToggleControlPanel()
{
    if (isVisible())
        HideToTray();
    else
        ShowRunningCopy();
}

void TfrmControlPanel::ShowRunningCopy()
{
    if (FClosing)
        return;
    RestoreWindowPlacement();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfrmControlPanel::HideToTray()
{
    hide();
    // The icon is how the user comes back: shown even when autohide hid it.
    if (FTray)
        FTray->SetVisible(true);
}

void TfrmControlPanel::ShowOptionsDialog()
{
    // No hotkey fires while they are being edited; they come back when the
    // last Options dialog is gone.
    ++FOptionsDialogsOpen;
    if (FHotKeyMgr)
        FHotKeyMgr->UnregisterAllHotKeys();
    std::exception_ptr error;
    try {
        if (RunOptionsDialog() && FRotation)
            FRotation->SetUpRotationTimer();
    } catch (...) {
        error = std::current_exception();
    }
    --FOptionsDialogsOpen;
    // Every step runs, also after a failed one; the first error goes on.
    const auto step = [&error](auto&& work) {
        try {
            work();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    };
    if (FOptionsDialogsOpen == 0)
        step([this] { ApplyHotKeyOptions(); });
    step([this] { ApplyTrayIconVisibility(); });
    step([this] { RefreshTrayToolTip(); });
    step([this] { ApplyStoredTheme(); });
    step([this] {
        // Opened from the tray, the program goes back to the tray.
        if (!isVisible())
            HideToTray();
    });
    if (error)
        std::rethrow_exception(error);
}

bool TfrmControlPanel::OpacityOffered() const { return Platform().WindowSystem().CompositorRunning(); }

void TfrmControlPanel::ApplyOpacity()
{
    if (FControlPanelOptions)
        PreviewOpacity(FControlPanelOptions->Opacity());
}

void TfrmControlPanel::PreviewOpacity(int opacity)
{
    // 255 is opaque with blending off. Without a compositing manager
    // nothing could blend: the window stays opaque.
    const int value = std::clamp(opacity, 0, 255);
    setWindowOpacity(value == 255 || !OpacityOffered() ? 1.0 : value / 255.0);
    Platform().WindowSystem().Flush();
}

bool TfrmControlPanel::HandleCommandRequest(const TMessage& message)
{
    using TRun = void (*)(TfrmControlPanel&);
    const std::pair<std::string_view, TRun> requests[] = {
        {QR_NEXT_WALLPAPER, [](TfrmControlPanel& w) { if (w.FRotation) w.FRotation->ChangeWallpaper(TDirection::Next); }},
        {QR_PREVIOUS_WALLPAPER,
         [](TfrmControlPanel& w) { if (w.FRotation) w.FRotation->ChangeWallpaper(TDirection::Previous); }},
        {QR_OPTIONS, [](TfrmControlPanel& w) { w.ShowOptionsDialog(); }},
        {QR_CONTROL_PANEL, [](TfrmControlPanel& w) { w.ToggleControlPanel(); }},
        {QR_CLEAR_DESKTOP, [](TfrmControlPanel& w) { if (w.FRotation) w.FRotation->ClearDesktop(); }},
    };
    for (const auto& [name, run] : requests)
        if (message.Is(name)) {
            // Run once the sender has its answer: the Options dialog, for
            // one, stays open long after.
            QTimer::singleShot(0, this, [this, run = run] {
                TApplicationEvents::Guard([&] { run(*this); });
                Platform().WindowSystem().Flush();
            });
            return true;
        }
    return false;
}

}  // namespace qr
