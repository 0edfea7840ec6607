// The Control Panel's rotation commands (Next, Previous, Clear Desktop) and
// the Wallpaper menu's option and style items.
#include <QAction>
#include <QActionGroup>

#include "core/uWallpaperRotation.h"
#include "settings/uOptions.h"
#include "ui/rules/uMenuLayout.h"
#include "ui/uScreenCursor.h"
#include "ui/ufrmControlPanelCommandsState.h"

namespace qr {

void TfrmControlPanel::actNextWallpaperExecute()
{
    if (!FRotation)
        return;
    {
        // The wait cursor lives only in this inner scope, so it is gone before the list is moved
        // to the active wallpaper.
        TScreenCursor hourglass;
        FRotation->ChangeWallpaper(TDirection::Next);
    }
    // The list follows the new wallpaper only while the panel is on screen.
    if (isVisible())
        actFindActiveExecute();
}

void TfrmControlPanel::actPreviousWallpaperExecute()
{
    if (!FRotation)
        return;
    {
        // Same steps as Next, in the other direction.
        TScreenCursor hourglass;
        FRotation->ChangeWallpaper(TDirection::Previous);
    }
    if (isVisible())
        actFindActiveExecute();
}

void TfrmControlPanel::actClearDesktopExecute()
{
    if (!FRotation)
        return;
    TScreenCursor hourglass;
    FRotation->ClearDesktop();
}

// Runs as the Wallpaper menu opens, so the marks always come from the stored options and not from
// earlier clicks. A style item's data is the style plus WallpaperStyleTagBase, so stored style 2
// ticks the item tagged with that base plus 2.
void TfrmControlPanel::smnuWallpaperPopup()
{
    if (FOptions && FCommands) {
        FCommands->mniChangeOnStartup->setChecked(FOptions->ChangeWallpaperOnStartup());
        FCommands->mniShuffle->setChecked(FOptions->ShuffleWallpaper());
        const int style = FOptions->WallpaperStyle();
        // A stored style outside 0..4 leaves the marks as they were.
        for (QAction* item : FCommands->StyleGroup->actions())
            if (item->data().toInt() == style + WallpaperStyleTagBase)
                item->setChecked(true);
    }
    ApplyMenuShortCuts();
}

void TfrmControlPanel::mniChangeOnStartupClick()
{
    // Flips the stored value only; the menu mark is reread the next time the menu opens.
    if (FOptions)
        FOptions->SetChangeWallpaperOnStartup(!FOptions->ChangeWallpaperOnStartup());
}

void TfrmControlPanel::mniShuffleClick()
{
    if (FOptions)
        FOptions->SetShuffleWallpaper(!FOptions->ShuffleWallpaper());
}

void TfrmControlPanel::MainMenuWallpaperAppearenceClick(int tag)
{
    // Stored only: the style shows with the next change.
    if (FOptions && tag >= WallpaperStyleTagBase && tag <= WallpaperStyleTagBase + 4)
        FOptions->SetWallpaperStyle(tag - WallpaperStyleTagBase);
}

}  // namespace qr
