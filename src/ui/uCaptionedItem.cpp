/*
 * Builds a separate menu item that mirrors an action. The item copies the action's state once at
 * creation and again on every change signal, and choosing the item triggers the action.
 */
#include "ui/uCaptionedItem.h"

#include <QAction>
#include <QVariant>

namespace qr {

QAction* CaptionedItem(QAction* source, std::string_view caption, QObject* parent)
{
    // The size is passed explicitly, so the caption view need not end in a null character.
    auto* item = new QAction(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), parent);
    // mid(3) drops the first three characters of the action's name, so "actExit" becomes
    // "mniExit".
    item->setObjectName(QStringLiteral("mni") + source->objectName().mid(3));
    item->setShortcutContext(Qt::WidgetShortcut);  // shown only: the action owns the key
    item->setProperty("category", source->property("category"));
    const auto sync = [item, source] {
        item->setEnabled(source->isEnabled());
        item->setVisible(source->isVisible());
        item->setIcon(source->icon());
        item->setStatusTip(source->statusTip());
        item->setToolTip(source->toolTip());
        item->setShortcuts(source->shortcuts());
        item->setCheckable(source->isCheckable());
        item->setChecked(source->isChecked());
    };
    sync();
    QObject::connect(source, &QAction::changed, item, sync);
    QObject::connect(item, &QAction::triggered, source, [source] { source->trigger(); });
    return item;
}

}  // namespace qr
