// The Options dialog's "General" page: tabs "Basic" and "Control Panel".
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/uApplicationEvents.h"
#include "ui/rules/uColorValues.h"
#include "ui/rules/uThemeTable.h"
#include "ui/uColorPicker.h"
#include "ui/ufrmOptions.h"
#include "ui/ufrmOptionsLayout.h"

namespace qr {

// The caption is shown as given, but the accessible name is trimmed, so a trailing blank such as
// the one in "Minimize Control Panel on click X " never reaches assistive tools. The objectName
// set here is the name Control in the load and save code looks up with findChild.
QCheckBox* TfrmOptions::NewCheck(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(QString::fromLatin1(caption).trimmed());
    return box;
}

// No accessible name is set here; Labelled sets one from its label, or the caller sets it
// directly, as for cbxTimeMeasure and cbxWallpaperStyle.
QComboBox* TfrmOptions::NewList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(items);
    return list;
}

using namespace OptionsLayout;

// Builds the tabs "Basic" and "Control Panel" and fills the control members that LoadField and
// SaveField reach by objectName. Returns the tab widget pgcGeneral, parented to the dialog.
QWidget* TfrmOptions::BuildGeneralPage()
{
    pgcGeneral = new QTabWidget(this);
    pgcGeneral->setObjectName(QStringLiteral("pgcGeneral"));

    // Tab "Basic".
    QWidget* basic = Tab(pgcGeneral, "tshGeneralBasic", "Basic");
    QGroupBox* startup = Group(basic, "Startup");
    chkRunAtStartup = NewCheck(startup, "chkRunAtStartup", "Run at startup");
    chkMinimizeToSystemTray = NewCheck(startup, "chkMinimizeToSystemTray", "Minimize to system tray");
    // Column only casts the box's layout, so it works for boxes made by Group or Tab, which always
    // give a QVBoxLayout.
    Column(startup)->addWidget(chkRunAtStartup);
    Column(startup)->addWidget(chkMinimizeToSystemTray);

    QGroupBox* tray = Group(basic, "System Tray");
    // The item order is the stored value, because SaveField writes currentIndex and LoadField sets
    // it back. Reordering these entries changes what saved numbers mean.
    cbxDoubleClickAction =
        NewList(tray, "cbxDoubleClickAction",
                {QStringLiteral("Open Options Dialog"), QStringLiteral("Open/Close Control Panel"),
                 QStringLiteral("Change Wallpaper"), QStringLiteral("Clear Wallpaper")});
    // Labelled fixes the label at 72 pixels and names the list "Click action" for assistive tools.
    Column(tray)->addLayout(Labelled(new QLabel(QStringLiteral("Click action:"), tray), cbxDoubleClickAction, 72));
    chkAutohide = NewCheck(tray, "chkAutohide", "Autohide icon (Windows 95/98/Me/NT/2000)");
    chkQuickInfoHint = NewCheck(tray, "chkQuickInfoHint", "Quick information");
    Column(tray)->addWidget(chkAutohide);
    Column(tray)->addWidget(chkQuickInfoHint);

    QGroupBox* look = Group(basic, "Appearance");
    QStringList themes;
    const auto table = ThemeTable();
    // The list is capped by both OptionsDialogThemeCount and the table's size. If the table has
    // fewer rows, fewer themes are offered, and LoadField then shows a saved index past the end as
    // no selection (-1).
    for (int i = 0; i < OptionsDialogThemeCount && i < static_cast<int>(table.size()); ++i)
        themes << QString::fromUtf8(table[i].Caption.data(), static_cast<int>(table[i].Caption.size()));
    cbxTheme = NewList(look, "cbxTheme", themes);
    cbxTheme->setMaxVisibleItems(12);
    Column(look)->addLayout(Labelled(new QLabel(QStringLiteral("Theme:"), look), cbxTheme, 72));

    // Tab gave each tab a column. The final stretch keeps the three groups packed at the top.
    auto* basicColumn = Column(basic);
    basicColumn->addWidget(startup);
    basicColumn->addWidget(tray);
    basicColumn->addWidget(look);
    basicColumn->addStretch(1);

    // Tab "Control Panel".
    QWidget* panel = Tab(pgcGeneral, "tshGeneralControlPanel", "Control Panel");
    QGroupBox* actions = Group(panel, "Actions");
    chkMinimizeControlPanelOnClickX =
        NewCheck(actions, "chkMinimizeControlPanelOnClickX", "Minimize Control Panel on click X ");
    chkAcceptDuplicate = NewCheck(actions, "chkAcceptDuplicate", "Accept duplicate images");
    Column(actions)->addWidget(chkMinimizeControlPanelOnClickX);
    Column(actions)->addWidget(chkAcceptDuplicate);

    QGroupBox* colours = Group(panel, "Appearance");
    // Each picker starts at its default colour constant. Its objectName is how the load and save
    // rows find it.
    clpGridColor = new TColorPicker(DefaultGridColor, colours);
    clpGridColor->setObjectName(QStringLiteral("clpGridColor"));
    clpActiveGridColor = new TColorPicker(DefaultActiveColor, colours);
    clpActiveGridColor->setObjectName(QStringLiteral("clpActiveGridColor"));
    // setStretch(1, 0) undoes the stretch factor of 1 that Labelled gives the control. The
    // trailing stretch then keeps each picker at its natural width, at the left, behind its
    // 90-pixel label.
    for (auto [caption, picker] : {std::pair{"Color:", clpGridColor}, std::pair{"Active image:", clpActiveGridColor}}) {
        auto* row = Labelled(new QLabel(QString::fromLatin1(caption), colours), picker, 90);
        row->setStretch(1, 0);
        row->addStretch(1);
        Column(colours)->addLayout(row);
    }

    lblOpacity = new QLabel(QStringLiteral("Control Panel opacity (Windows 2000/XP only)"), colours);
    lblOpacity->setObjectName(QStringLiteral("lblOpacity"));
    trbOpacity = new QSlider(Qt::Horizontal, colours);
    trbOpacity->setObjectName(QStringLiteral("trbOpacity"));
    trbOpacity->setAccessibleName(QStringLiteral("Control Panel opacity"));
    // The slider position is posted unchanged as the preview value. Dragging to 180 posts
    // QM_PREVIEWOPACITY with 180, and the lowest possible value is 100.
    trbOpacity->setRange(100, 255);
    trbOpacity->setTickPosition(QSlider::NoTicks);
    // A click on the track or Page Up/Down moves 10 steps, for example from 100 to 110.
    trbOpacity->setPageStep(10);
    lblOpacity->setBuddy(trbOpacity);
    lblSmallestOpacity = new QLabel(QStringLiteral("Smallest Opacity"), colours);
    lblSmallestOpacity->setObjectName(QStringLiteral("lblSmallestOpacity"));
    lblLargestOpacity = new QLabel(QStringLiteral("Largest Opacity"), colours);
    lblLargestOpacity->setObjectName(QStringLiteral("lblLargestOpacity"));
    // The two end labels sit at the slider's ends, kept apart by the stretch between them.
    auto* ends = new QHBoxLayout;
    ends->addWidget(lblSmallestOpacity);
    ends->addStretch(1);
    ends->addWidget(lblLargestOpacity);
    Column(colours)->addSpacing(4);
    Column(colours)->addWidget(lblOpacity);
    Column(colours)->addWidget(trbOpacity);
    Column(colours)->addLayout(ends);
    // valueChanged also fires when the value is set in code, so every position the slider passes
    // through is posted to the owner through PostToOwner. The post runs inside
    // TApplicationEvents::Guard, like the dialog's other handlers.
    connect(trbOpacity, &QSlider::valueChanged, this, [this](int position) {
        TApplicationEvents::Guard([&] { PostToOwner(TMessage::Numbered(QM_PREVIEWOPACITY, position)); });
    });

    // The Control Panel tab stacks "Actions" over "Appearance", with a stretch below them.
    auto* panelColumn = Column(panel);
    panelColumn->addWidget(actions);
    panelColumn->addWidget(colours);
    panelColumn->addStretch(1);
    return pgcGeneral;
}

}  // namespace qr
