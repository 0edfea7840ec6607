// The Control Panel's themes, help, About box and first-start help.
#include <QAction>
#include <QActionGroup>
#include <QApplication>

#include "platform/uApplicationEvents.h"
#include "settings/uControlPanelOptions.h"
#include "settings/uOptions.h"
#include "ui/rules/uHelpTopics.h"
#include "ui/rules/uThemeLook.h"
#include "ui/rules/uThemeTable.h"
#include "ui/uHelp.h"
#include "ui/ufrmControlPanelCommandsState.h"

namespace qr {

void TfrmControlPanel::ApplyTheme(int index)
{
    if (index < 0 || index >= static_cast<int>(ThemeTable().size()))
        return;
    // On the application: the tray menu and every popup menu follow too.
    qApp->setStyleSheet(QString::fromStdString(ThemeStyleSheet(ThemeLook(index))));
    setProperty("themeIndex", index);
}

void TfrmControlPanel::ApplyStoredTheme()
{
    if (!FControlPanelOptions || !FCommands)
        return;
    const int stored = FControlPanelOptions->ThemeIndex();
    ApplyTheme(stored);
    // A stored index without a theme leaves no theme command ticked.
    QActionGroup* group = FCommands->ThemeGroup;
    for (QAction* action : group->actions())
        if (action->data().toInt() == stored) {
            action->setChecked(true);  // the group unticks the others
            return;
        }
    group->setExclusive(false);
    for (QAction* action : group->actions())
        action->setChecked(false);
    group->setExclusive(true);
}

void TfrmControlPanel::ThemeExecute(int index)
{
    if (FControlPanelOptions)
        FControlPanelOptions->SetThemeIndex(index);
    ApplyTheme(index);
}

void TfrmControlPanel::actHelpExecute() { ShowHelpTopic(HelpTopicContents); }

void TfrmControlPanel::FirstStartHelp()
{
    if (!FOptions || !FOptions->FirstVer2Run())
        return;
    // The help is asked for only when it is installed; the first start is
    // over either way.
    TApplicationEvents::Guard([] {
        if (HelpInstalled())
            ShowHelpTopic(HelpTopicContents);
    });
    FOptions->SetFirstVer2Run(false);
}

QWidget* TfrmControlPanel::AboutBox() const { return FCommands ? FCommands->About.get() : nullptr; }

void TfrmControlPanel::actAboutExecute()
{
    if (!FCommands)
        return;
    if (!FCommands->About)
        FCommands->About = std::make_unique<TfrmAbout>();
    TfrmAbout& about = *FCommands->About;
    if (about.isVisible()) {
        about.raise();
        about.activateWindow();
        return;
    }
    // Modal for the whole program, without a nested event loop.
    about.show();
}

}  // namespace qr
