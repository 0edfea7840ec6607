#include "ui/uFixedDialog.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>

#include "platform/uApplicationEvents.h"

namespace qr {

namespace {

constexpr Qt::WindowStates Unfixed = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Undoes a minimise, maximise or full screen that the window manager allowed.
class TKeepDialogFixed final : public QObject {
public:
    explicit TKeepDialogFixed(QDialog& dialog) : QObject(&dialog), FDialog(dialog)
    {
        setObjectName(QStringLiteral("KeepDialogFixed"));
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &FDialog && event->type() == QEvent::WindowStateChange && (FDialog.windowState() & Unfixed))
            // Once the change is through: undoing it inside confuses the window manager.
            QTimer::singleShot(0, &FDialog, [dialog = &FDialog] {
                TApplicationEvents::Guard([dialog] {
                    if (!(dialog->windowState() & Unfixed) || !dialog->isVisible())
                        return;
                    dialog->setWindowState(dialog->windowState() & ~Unfixed);
                    dialog->show();
                    dialog->raise();
                    dialog->activateWindow();
                });
            });
        return false;
    }

private:
    QDialog& FDialog;
};

}  // namespace

void MakeFixedDialog(QDialog& dialog, TDialogHelp help)
{
    // Only the hints named here: no minimise or maximise button is added.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    if (help == TDialogHelp::Button)
        flags |= Qt::WindowContextHelpButtonHint;
    dialog.setWindowFlags(flags);
    if (!dialog.findChild<QObject*>(QStringLiteral("KeepDialogFixed"), Qt::FindDirectChildrenOnly))
        new TKeepDialogFixed(dialog);
}

}  // namespace qr
