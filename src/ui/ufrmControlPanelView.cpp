// The Control Panel's view commands: the toolbar's look, and the toolbar,
// status bar, preview pane and columns shown or hidden as the settings say.
#include <QAction>
#include <QStatusBar>
#include <QToolBar>

#include "settings/uControlPanelOptions.h"
#include "settings/uOptions.h"
#include "ui/ufrmControlPanelCommandsState.h"

namespace qr {

// Sets both check marks and the toolbar from the stored toolbar options. Captions put text under
// the icons, and small icons are 16 x 16 instead of 24 x 24. Without a toolbar, only the marks
// change.
void TfrmControlPanel::ApplyToolbarOptions()
{
    if (!FToolbarOptions)
        return;
    const bool captions = FToolbarOptions->UseCaptions();
    const bool small = FToolbarOptions->UseSmallIcons();
    Action("actUseToolbarText")->setChecked(captions);
    Action("actUseSmallIcons")->setChecked(small);
    if (tbrMain) {
        tbrMain->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        tbrMain->setIconSize(small ? QSize(16, 16) : QSize(24, 24));
    }
}

// Sets the toolbar, status bar and preview pane, and their check marks, from the stored options.
// The remembered command state is cleared before an action update is requested, so the update is
// not compared against state from before these changes.
void TfrmControlPanel::ShowCommands()
{
    if (!FOptions || !FCommands)
        return;
    const bool toolbar = FOptions->MainToolbarVisible();
    Action("actViewToolbar")->setChecked(toolbar);
    if (tbrMain)
        tbrMain->setVisible(toolbar);
    const bool statusBar = FOptions->StatusbarVisible();
    Action("actViewStatusBar")->setChecked(statusBar);
    if (stbMain)
        stbMain->setVisible(statusBar);
    const bool preview = FOptions->PreviewPaneVisible();
    Action("actViewPreviewPane")->setChecked(preview);
    SetPreviewPaneVisible(preview);
    FCommands->LastState.reset();
    RequestUpdateActions();
}

void TfrmControlPanel::actViewToolbarExecute(bool checked)
{
    if (tbrMain)
        tbrMain->setVisible(checked);
    // isHidden reads the toolbar's own flag, so the stored value is right even while the whole
    // window is hidden. Without a toolbar, the action's check state is stored instead.
    if (FOptions)
        FOptions->SetMainToolbarVisible(tbrMain ? !tbrMain->isHidden() : checked);
}

void TfrmControlPanel::actUseToolbarTextExecute(bool checked)
{
    if (FToolbarOptions)
        FToolbarOptions->SetUseCaptions(checked);
    if (tbrMain)
        tbrMain->setToolButtonStyle(checked ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void TfrmControlPanel::actUseSmallIconsExecute(bool checked)
{
    if (FToolbarOptions)
        FToolbarOptions->SetUseSmallIcons(checked);
    // One change of the toolbar's icon size switches every button at once.
    if (tbrMain)
        tbrMain->setIconSize(checked ? QSize(16, 16) : QSize(24, 24));
}

void TfrmControlPanel::actViewStatusBarExecute(bool checked)
{
    if (stbMain)
        stbMain->setVisible(checked);
    // Same rule as the toolbar: the status bar's own hidden flag is stored, or the check state
    // when there is no status bar.
    if (FOptions)
        FOptions->SetStatusbarVisible(stbMain ? !stbMain->isHidden() : checked);
}

void TfrmControlPanel::actViewPreviewPaneExecute(bool checked)
{
    // The pane is shown first and the option stored next. The preview is refreshed last, so a pane
    // that has just appeared gets its content.
    SetPreviewPaneVisible(checked);
    if (FOptions)
        FOptions->SetPreviewPaneVisible(checked);
    RefreshPreview();
}

void TfrmControlPanel::actPreviewPaneTitleExecute(bool checked)
{
    SetPreviewPaneTitleVisible(checked);
    if (FControlPanelOptions)
        FControlPanelOptions->SetPreviewPaneTitle(checked);
}

void TfrmControlPanel::ColumnActionExecute(int column, bool checked)
{
    SetColumnVisible(column, checked);
    // Each column toggle saves the column layout immediately.
    SaveListColumns();
}

}  // namespace qr
