// The Control Panel's way into the Options dialog: one dialog for the life of
// the window, created at its first use, shown modally.
#include <QDialog>
#include <QSystemTrayIcon>

#include "ui/ufrmControlPanel.h"
#include "ui/ufrmOptions.h"

namespace qr {

TfrmOptions* TfrmControlPanel::OptionsDialog()
{
    // Opacity is offered where the window shows it, autohide wherever a tray runs.
    if (!FOptionsDialog)
        FOptionsDialog = new TfrmOptions(
            [this] { return TDesktopFeatures{OpacityOffered(), QSystemTrayIcon::isSystemTrayAvailable()}; }, this);
    return FOptionsDialog.data();
}

bool TfrmControlPanel::RunOptionsDialog()
{
    TfrmOptions* dialog = OptionsDialog();
    // Asked again while it is open: it comes to the front, and this asking
    // is no Ok.
    if (dialog->isVisible()) {
        dialog->raise();
        dialog->activateWindow();
        return false;
    }
    // The window's messages: the opacity preview and its undo.
    dialog->SetOwnerWindow(this, [this](const TMessage& message) { HandleMessage(message); });
    return dialog->exec() == QDialog::Accepted;
}

}  // namespace qr
