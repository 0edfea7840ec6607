#include "ui/ufrmControlPanel.h"

#include <QAction>
#include <algorithm>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QSystemTrayIcon>

#include <QGuiApplication>
#include <QScreen>

#include "collection/uCollectionList.h"
#include "collection/uCollectionStartup.h"
#include "collection/uFileProperties.h"
#include "core/uCurrentCollection.h"
#include "core/uWallpaperRotation.h"
#include "platform/linux/uQtTimer.h"
#include "platform/linux/uX11WindowState.h"
#include "render/uChangeSound.h"
#include "render/uPreviewThread.h"
#include "render/uWallpaperChanger.h"
#include "platform/uApplicationEvents.h"
#include "platform/uPlatform.h"
#include "settings/uControlPanelOptions.h"
#include "settings/uHotKeyMgr.h"
#include "settings/uOptions.h"
#include "ui/uIcons.h"
#include "ui/uTrayIcon.h"

namespace qr {

TfrmControlPanel::TfrmControlPanel(QPointer<QWidget> splash) : FSplash(std::move(splash))
{
    setWindowTitle(QStringLiteral("Quindle Reri Control Panel"));
    setWindowIcon(ApplicationIcon());
    setMinimumHeight(300);
    resize(660, 450);

    BuildListWidgets();
    BuildCommands();
    BuildTray();
}

TfrmControlPanel::~TfrmControlPanel()
{
    TApplicationEvents::Guard([this] { FormDestroy(); });
}

void TfrmControlPanel::FormCreate()
{
    FCollections = std::make_unique<TCollectionList>();
    FOptions = std::make_unique<TOptions>();
    FGridOptions = std::make_unique<TGridOptions>();

    // First start: the sample list and the legacy import (the package file is
    // read here too), then the sound lists. A step that fails leaves the
    // others to run.
    TApplicationEvents::Guard([this] { FPackageFile = StartCollections(*FCollections, *FOptions).PackageFile; });
    TApplicationEvents::Guard([] { WriteDefaultSoundLists(); });

    FToolbarOptions = std::make_unique<TToolbarOptions>();
    FControlPanelOptions = std::make_unique<TControlPanelOptions>();
    ApplyOpacity();

    FChanger = std::make_unique<TWallpaperChanger>();
    FCurrentCollection = std::make_unique<TCurrentCollection>(FCollections.get(), FControlPanelOptions.get());
    FRotationTimer = std::make_unique<TQtTimer>();
    FRotation = std::make_unique<TWallpaperRotation>(
        *FCurrentCollection, *FChanger, FOptions.get(), FRotationTimer.get(),
        TRotationHooks{[] { QCoreApplication::processEvents(); }, [] { PlayChangeSound(); }});

    FExitRequested = false;
    FRotation->ActiveIndex = FOptions->LastActiveWallpaperIndex();
    TApplicationEvents::Guard([this] { FirstStartHelp(); });

    ClearImageInfo();
    FRotation->SetUpRotationTimer();
    TApplicationEvents::Guard([this] { CreateHotKeys(); });

    FOptions->ThumbnailsMode();
    ApplyToolbarOptions();
    RestoreWindowPlacement();
    SetPreviewPaneTitleVisible(FControlPanelOptions->PreviewPaneTitle());
    TApplicationEvents::Guard([this] { ApplyStoredTheme(); });

    FOptions->SetApplicationName(Platform().System().ExecutablePath());
    FRotation->RestartCountdown();
    TApplicationEvents::Guard([this] { LoadListColumns(); });
    FRotation->ActiveIndex = FOptions->LastActiveWallpaperIndex();
    FillList();

    WatchPrimaryScreen();
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] {
        WatchPrimaryScreen();
        TApplicationEvents::Guard([this] { DisplayChanged(); });
    });

    // The last step: a picture that fails here must not undo the window.
    TApplicationEvents::Guard([this] { FRotation->ChangeOnStartup(); });
}

void TfrmControlPanel::WatchPrimaryScreen()
{
    // A change of the primary screen's size fits the wallpaper again.
    if (FWatchedScreen)
        disconnect(FWatchedScreen, &QScreen::geometryChanged, this, nullptr);
    FWatchedScreen = QGuiApplication::primaryScreen();
    if (FWatchedScreen)
        connect(FWatchedScreen, &QScreen::geometryChanged, this,
                [this] { TApplicationEvents::Guard([this] { DisplayChanged(); }); });
}

void TfrmControlPanel::FormShow()
{
    // Deleted at once: a deferred deletion posted before the message loop
    // runs is not reliably carried out.
    delete FSplash.data();
    // The program has no taskbar button where a tray holds its icon: it is
    // reached through the tray. Without one it is an ordinary window.
    SetTaskbarEntry(*this, FTray && !FTray->TrayPresent());
    ShowCommands();
    RestoreWindowPlacement();
    ShowListPart();
}

bool TfrmControlPanel::FormCloseQuery()
{
    StoreWindowPlacement();
    if (!isVisible())
        return true;
    bool mayEnd = true;
    if (!FExitRequested) {
        try {
            mayEnd = !FOptions || !FOptions->MinimizeControlPanelOnClickX();
        } catch (...) {
            mayEnd = true;
        }
    }
    if (!mayEnd)
        MoveWindow(TWindowEvent::Close);
    return mayEnd;
}

void TfrmControlPanel::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    // Each step is guarded on its own: a setting or a file that cannot be
    // written must not keep the later steps from saving what they save.
    TApplicationEvents::Guard([this] { DestroyListPart(); });
    TApplicationEvents::Guard([this] { DestroyTrayPart(); });
    FGridOptions.reset();
    TApplicationEvents::Guard([this] {
        if (FOptions && FRotation)
            FOptions->SetLastActiveWallpaperIndex(FRotation->ActiveIndex);
    });
    TApplicationEvents::Guard([this] {
        if (FCollections && !FPackageFile.empty())
            FCollections->SaveToFile(FPackageFile);
    });
    if (FRotationTimer)
        FRotationTimer->SetEnabled(false);
    FRotation.reset();
    FRotationTimer.reset();
    FCurrentCollection.reset();
    FCollections.reset();
    FChanger.reset();
    FOptions.reset();
    FToolbarOptions.reset();
    FControlPanelOptions.reset();
}

void TfrmControlPanel::actExitExecute()
{
    FExitRequested = true;
    close();
}

void TfrmControlPanel::HandleMessage(const TMessage& message)
{
    if (HandleCommandRequest(message))
        return;
    if (message.Is(WM_CLOSE_QUINDLE))
        actExitExecute();
    else if (message.Is(WM_RESTORE_RUNNING_QUINDLE))
        ShowRunningCopy();
    else if (message.Number == QM_PREVIEWOPACITY)
        PreviewOpacity(static_cast<int>(message.WParam));
    else if (message.Number == QM_APPLYOPACITY)
        ApplyOpacity();
    else if (message.Number == QM_SETSELECTEDASWALLPAPER && FRotation)
        FRotation->SetSelectedAsWallpaper(FocusedEntry());
    else if (message.Number == QM_CHANGEONSTARTUP && FRotation)
        FRotation->ChangeOnStartup();
}

std::int32_t TfrmControlPanel::ActiveIndex() const { return FRotation ? FRotation->ActiveIndex : -1; }

void TfrmControlPanel::DisplayChanged()
{
    if (FRotation)
        FRotation->RedrawCurrentWallpaper();
}

void TfrmControlPanel::SessionEnding() { FExitRequested = true; }

void TfrmControlPanel::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    TApplicationEvents::Guard([this] { FormShow(); });
}

void TfrmControlPanel::closeEvent(QCloseEvent* event)
{
    bool accept = true;
    TApplicationEvents::Guard([&] { accept = FormCloseQuery(); });
    if (!accept) {
        event->ignore();
        return;
    }
    event->accept();
    FClosing = true;
    // Closing the main window ends the message loop.
    QCoreApplication::quit();
}

}  // namespace qr
