// The Control Panel's commands: actions, menus, toolbar, themes, About, help and links.
#include <QAction>

#include "ui/ufrmControlPanel.h"

namespace qr {

void TfrmControlPanel::BuildCommands() {}

void TfrmControlPanel::ApplyToolbarOptions() {}

void TfrmControlPanel::ApplyStoredTheme() {}

void TfrmControlPanel::ShowCommands() {}

QAction* TfrmControlPanel::Action(std::string_view name) const
{
    if (name == "actExit")
        return actExit;
    return nullptr;
}

void TfrmControlPanel::UpdateActions() {}

}  // namespace qr
