// The Control Panel's showing and hiding, its placement kept clear of the
// taskbar, its opacity, the way into the Options dialog and the requests
// of the command line.
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <exception>

#include "core/uWallpaperRotation.h"
#include "platform/linux/uX11WindowState.h"
#include "platform/uApplicationEvents.h"
#include "platform/uPlatform.h"
#include "settings/uControlPanelOptions.h"
#include "settings/uHotKeyMgr.h"
#include "settings/uOptions.h"
#include "ui/rules/uTaskbar.h"
#include "ui/rules/uTrayRules.h"
#include "ui/uTrayIcon.h"
#include "ui/ufrmControlPanel.h"

namespace qr {

namespace {

TRect ToRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The window manager's frame round the window, and the frame's rectangle;
// no margins while it has not framed it. A window on screen is asked itself:
// it reads the frame afresh when the window manager has changed it (the
// widget's own copy follows only when the window moves or changes its size).
// A hidden window is placed by the widget, so the widget's copy counts.
const QWindow* OnScreen(const QWidget& window)
{
    return window.isVisible() ? window.windowHandle() : nullptr;
}

QRect FrameOf(const QWidget& window)
{
    const QWindow* handle = OnScreen(window);
    return handle ? handle->frameGeometry() : window.frameGeometry();
}

QMargins FrameMargins(const QWidget& window)
{
    if (const QWindow* handle = OnScreen(window))
        return handle->frameMargins();
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Puts the frame's corner at corner. A window on screen is moved through its
// native window, with the frame as now known; a hidden one takes what move
// sets when it is shown.
void MoveFrame(QWidget& window, const QPoint& corner)
{
    if (QWindow* handle = window.isVisible() ? window.windowHandle() : nullptr)
        handle->setFramePosition(corner);
    else
        window.move(corner);
}

// Minimising the window, by its button or by the window manager, puts it
// away; its placement is checked again once the window manager has framed it.
class TWindowWatcher final : public QObject {
public:
    explicit TWindowWatcher(TfrmControlPanel* window) : QObject(window), FWindow(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != FWindow)
            return false;
        if (event->type() == QEvent::WindowStateChange && FWindow->isMinimized())
            // Once the state change is through: hiding inside it confuses the window manager.
            QTimer::singleShot(0, FWindow, [window = FWindow] {
                TApplicationEvents::Guard([window] {
                    if (window->isMinimized() && window->isVisible())
                        window->MoveWindow(TWindowEvent::Minimize);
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
    if (!findChild<QObject*>(QStringLiteral("WindowWatcher"), Qt::FindDirectChildrenOnly))
        (new TWindowWatcher(this))->setObjectName(QStringLiteral("WindowWatcher"));
    const int top = FControlPanelOptions->Top();
    const int left = FControlPanelOptions->Left();
    const QMargins margins = FrameMargins(*this);
    resize(FControlPanelOptions->Width(), FControlPanelOptions->Height());
    if (top == -1 && left == -1) {
        // No stored position: centred on the screen's free area.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect free = screen->availableGeometry();
            const QSize frame = size().grownBy(margins);
            MoveFrame(*this, {free.left() + (free.width() - frame.width()) / 2,
                              free.top() + (free.height() - frame.height()) / 2});
        }
    } else {
        MoveFrame(*this, {left, top});
    }
    KeepClearOfTaskbar();
    // From its first showing on, the window has a placement worth storing.
    if (isVisible())
        FPlacementKnown = true;
    // Until the window manager has framed the window, its frame is a guess:
    // looked at again when the frame is known.
    FSettling = FrameMargins(*this).isNull();
    FPlacedCorner = FrameOf(*this).topLeft();
    if (FSettling && testAttribute(Qt::WA_WState_Created))
        Platform().WindowSystem().WatchFrame(winId(), [this] { SettlePlacement(); });
}

void TfrmControlPanel::SettlePlacement()
{
    if (!FSettling || !isVisible() || isMinimized() || isMaximized())
        return;
    const QMargins margins = FrameMargins(*this);
    if (margins.isNull())
        return;
    FSettling = false;
    // Placed before the frame was known, the window may have been taken for
    // its frame or the frame for the window: the frame goes to its corner.
    // Anywhere else, something moved it since, and it stays.
    const QPoint frame = FrameOf(*this).topLeft();
    const QPoint offset(margins.left(), margins.top());
    if (frame == FPlacedCorner + offset || frame == FPlacedCorner - offset)
        MoveFrame(*this, FPlacedCorner);
    // The frame's real size may reach past the free area.
    KeepClearOfTaskbar();
}

void TfrmControlPanel::KeepClearOfTaskbar()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const TTaskbar taskbar(ToRect(screen->geometry()), ToRect(screen->availableGeometry()));
    // The frame is what must stay clear; it is as large as the window until
    // the window manager has framed it.
    const QMargins margins = FrameMargins(*this);
    const auto clearOf = [&] {
        const QRect frame = FrameOf(*this);
        return qr::KeepClearOfTaskbar({frame.left(), frame.top(), frame.width(), frame.height()}, taskbar);
    };
    TPlacement clear = clearOf();
    // Larger than the free area: shrunk to it. The window's minimum size may
    // keep it larger; its frame is then placed as it is.
    const QSize fitting = QSize(clear.Width, clear.Height).shrunkBy(margins);
    if (fitting != size()) {
        resize(fitting);
        clear = clearOf();
    }
    if (QPoint(clear.Left, clear.Top) != FrameOf(*this).topLeft())
        MoveFrame(*this, {clear.Left, clear.Top});
}

void TfrmControlPanel::StoreWindowPlacement()
{
    // Stored as RestoreWindowPlacement applies it: the frame's corner (where
    // move puts it) and the window's own size (what resize sets). A window
    // never shown has no placement to store.
    if (!FControlPanelOptions || !FPlacementKnown)
        return;
    const QMargins margins = FrameMargins(*this);
    // A maximised window keeps the geometry it goes back to: the window's
    // own, inside the frame.
    const QRect normal = isMaximized() ? normalGeometry().translated(-margins.left(), -margins.top())
                                       : QRect(FrameOf(*this).topLeft(), size());
    FControlPanelOptions->SetTop(normal.top());
    FControlPanelOptions->SetLeft(normal.left());
    FControlPanelOptions->SetWidth(normal.width());
    FControlPanelOptions->SetHeight(normal.height());
}

void TfrmControlPanel::ToggleControlPanel()
{
    // A window minimised on the taskbar counts as put away.
    if (isVisible() && !isMinimized())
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
    MoveWindow(TWindowEvent::PutAway);
}

TWindowState TfrmControlPanel::WindowPlace() const
{
    if (!isVisible())
        return TWindowState::Hidden;
    return isMinimized() ? TWindowState::Minimized : TWindowState::Shown;
}

void TfrmControlPanel::MoveWindow(TWindowEvent event)
{
    if (FClosing)
        return;
    const bool tray = !FTray || FTray->TrayPresent();
    const TWindowMove move = qr::MoveWindow(event, WindowPlace(), tray);
    switch (move.State) {
    case TWindowState::Shown:
        break;
    case TWindowState::Minimized:
        if (!isVisible())
            showMinimized();
        else if (!isMinimized())
            setWindowState(windowState() | Qt::WindowMinimized);
        break;
    case TWindowState::Hidden:
        hide();
        // The icon is how the user comes back: shown even when autohide hid it.
        if (FTray)
            FTray->SetVisible(true);
        break;
    }
    // Without a tray the window is reached as any other: on the taskbar.
    if (isVisible())
        SetTaskbarEntry(*this, !tray);
    if (move.TellStillRunning && !FToldStillRunning && FTray) {
        FToldStillRunning = true;
        const TBalloon note = StillRunningNote(FOptions ? FOptions->HotKeyOpenControl() : std::string());
        FTray->ShowBalloon(QString::fromStdString(note.Title), QString::fromStdString(note.Text), note.TimeOut);
    }
    Platform().WindowSystem().Flush();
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

bool TfrmControlPanel::OpacityOffered() const
{
    return Platform().WindowSystem().CompositorRunning();
}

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
        {QR_NEXT_WALLPAPER,
         [](TfrmControlPanel& w) {
             if (w.FRotation)
                 w.FRotation->ChangeWallpaper(TDirection::Next);
         }},
        {QR_PREVIOUS_WALLPAPER,
         [](TfrmControlPanel& w) {
             if (w.FRotation)
                 w.FRotation->ChangeWallpaper(TDirection::Previous);
         }},
        {QR_OPTIONS, [](TfrmControlPanel& w) { w.ShowOptionsDialog(); }},
        {QR_CONTROL_PANEL, [](TfrmControlPanel& w) { w.ToggleControlPanel(); }},
        {QR_CLEAR_DESKTOP,
         [](TfrmControlPanel& w) {
             if (w.FRotation)
                 w.FRotation->ClearDesktop();
         }},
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
