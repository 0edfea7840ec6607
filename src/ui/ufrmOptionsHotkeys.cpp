// The Options dialog's "Hotkeys" page: five key-combination fields, each
// under its label.
#include <QLabel>
#include <QVBoxLayout>

#include "ui/uHotKeyEdit.h"
#include "ui/ufrmOptions.h"

namespace qr {

// Builds a plain column of label and field pairs, without Group or Labelled, and returns the page
// body.
QWidget* TfrmOptions::BuildHotkeysPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tshHotkeysBody"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(4, 6, 4, 4);
    column->setSpacing(2);
    // Writes through target, so each member pointer is set when its call returns. The accessible
    // name is the caption without its colon, so "Next wallpaper:" becomes "Next wallpaper". Each
    // field is at most 220 pixels wide.
    const auto field = [&](THotKeyEdit*& target, const char* name, const char* caption) {
        auto* label = new QLabel(QString::fromLatin1(caption), page);
        target = new THotKeyEdit(page);
        target->setObjectName(QString::fromLatin1(name));
        target->setAccessibleName(QString::fromLatin1(caption).remove(QLatin1Char(':')));
        target->setMaximumWidth(220);
        label->setBuddy(target);
        column->addWidget(label);
        column->addWidget(target);
        column->addSpacing(6);
    };
    field(ehkNextWallpaper, "ehkNextWallpaper", "Next wallpaper:");
    field(ehkPreviousWallpaper, "ehkPreviousWallpaper", "Previous wallpaper:");
    field(ehkOpenOptionsDialog, "ehkOpenOptionsDialog", "Open Options dialog:");
    field(ehkOpenControlPanel, "ehkOpenControlPanel", "Open/Close Control Panel:");
    // This caption has no colon, so the accessible name is the caption unchanged.
    field(ehkHideTrayIcon, "ehkHideTrayIcon", "Show/Hide tray icon");
    column->addStretch(1);
    return page;
}

}  // namespace qr
