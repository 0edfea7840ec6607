// The Control Panel's list of the current collection, its preview pane,
// status bar, and the editing of the collection.
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include "ui/ufrmControlPanel.h"

namespace qr {

void TfrmControlPanel::BuildListWidgets()
{
    tbrMain = addToolBar(QStringLiteral("Main"));
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    stbMain = statusBar();
    stbMain->setObjectName(QStringLiteral("stbMain"));
    pumWallpapers = new QMenu(this);
    pumColumns = new QMenu(this);
}

void TfrmControlPanel::ClearImageInfo() {}
void TfrmControlPanel::FillList() {}
void TfrmControlPanel::ShowListPart() {}
void TfrmControlPanel::DestroyListPart() {}

void TfrmControlPanel::actAddExecute() {}
void TfrmControlPanel::actRemoveExecute() {}
void TfrmControlPanel::actRemoveAllImagesExecute() {}
void TfrmControlPanel::actMoveUpExecute() {}
void TfrmControlPanel::actMoveDownExecute() {}
void TfrmControlPanel::actSetWallpaperExecute() {}
void TfrmControlPanel::actFindActiveExecute() {}

bool TfrmControlPanel::HasFocusedRow() const { return false; }
bool TfrmControlPanel::CanMoveUp() const { return false; }
bool TfrmControlPanel::CanMoveDown() const { return false; }
bool TfrmControlPanel::CanRemoveAll() const { return false; }
int TfrmControlPanel::CurrentEntryCount() const { return -1; }

bool TfrmControlPanel::IsColumnVisible(int) const { return true; }
void TfrmControlPanel::SetColumnVisible(int, bool) {}
void TfrmControlPanel::LoadListColumns() {}
void TfrmControlPanel::SaveListColumns() {}
void TfrmControlPanel::SetPreviewPaneVisible(bool) {}
void TfrmControlPanel::SetPreviewPaneTitleVisible(bool) {}
void TfrmControlPanel::RefreshPreview() {}

}  // namespace qr
