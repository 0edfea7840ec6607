// The Control Panel's tray icon, placement, opacity and global hotkeys.
#include <QSystemTrayIcon>
#include <algorithm>

#include "settings/uControlPanelOptions.h"
#include "ui/uIcons.h"
#include "ui/ufrmControlPanel.h"

namespace qr {

void TfrmControlPanel::BuildTray()
{
    // The tray icon is there from the first moments, before its click handler is attached.
    FTrayIcon = new QSystemTrayIcon(ApplicationIcon(), this);
    FTrayIcon->setToolTip(QStringLiteral("Quindle Reri"));
    FTrayIcon->setVisible(true);
}

void TfrmControlPanel::CreateHotKeys() {}

void TfrmControlPanel::AttachTray() {}

void TfrmControlPanel::RestoreWindowPlacement() {}

void TfrmControlPanel::DestroyTrayPart() {}

void TfrmControlPanel::ToggleControlPanel()
{
    if (isVisible())
        HideToTray();
    else
        ShowRunningCopy();
}

void TfrmControlPanel::ShowOptionsDialog() { RunOptionsDialog(); }

void TfrmControlPanel::ApplyMenuShortCuts() {}

void TfrmControlPanel::ShowRunningCopy()
{
    if (FClosing)
        return;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfrmControlPanel::HideToTray() { hide(); }

void TfrmControlPanel::ApplyOpacity()
{
    if (FControlPanelOptions)
        PreviewOpacity(FControlPanelOptions->Opacity());
}

void TfrmControlPanel::PreviewOpacity(int opacity)
{
    // 255 is opaque with blending off; the toolkit takes a fraction.
    setWindowOpacity(opacity == 255 ? 1.0 : std::clamp(opacity, 0, 255) / 255.0);
}

}  // namespace qr
