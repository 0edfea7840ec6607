// The Control Panel's editing commands: Add Files (and files dropped onto
// the list), Remove, Remove All, Move Up and Move Down, and Set Wallpaper.
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>

#include "collection/uCollectionList.h"
#include "collection/uPictureFiles.h"
#include "core/uCurrentCollection.h"
#include "core/uWallpaperRotation.h"
#include "settings/uOptions.h"
#include "ui/rules/uPictureFilter.h"
#include "ui/rules/uRowTexts.h"
#include "ui/uFixedDialog.h"
#include "ui/uPreviewPane.h"
#include "ui/uScreenCursor.h"
#include "ui/uWallpaperListModel.h"
#include "ui/uWallpaperListView.h"
#include "ui/ufrmControlPanel.h"

namespace qr {

// Defined with the list code; it gives the current locale's short date format, which the property
// maker here uses for file dates.
std::string ShortDatePattern();

namespace {

// Opens a modal picker at the user's Pictures folder, with one name filter per entry of
// PictureFileFilters, and lets several existing files be chosen; a cancelled dialog yields an
// empty list, which actAddExecute takes as nothing to add.
QStringList ChoosePicturesWithDialog(QWidget* parent)
{
    QStringList filters;
    for (const std::string& filter : PictureFileFilters())
        filters << QString::fromStdString(filter);
    QFileDialog dialog(parent, QStringLiteral("Open"));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog"));
    dialog.setAccessibleName(QStringLiteral("Open"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(filters);
    dialog.setSizeGripEnabled(true);
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

// Asks a Yes/No question with Yes as the default button, so Enter confirms; it returns true only
// when Yes was chosen, and any other way of closing the box counts as No.
bool ConfirmWithBox(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    MakeFixedDialog(box);
    box.setObjectName(QStringLiteral("ConfirmDialog"));
    box.setAccessibleName(QStringLiteral("Confirm"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

// Replaces only the hooks that are set: an empty function in dialogs leaves the current hook as it
// was. A set hook is called instead of the real dialog by Add, Remove and Remove All.
void TfrmControlPanel::SetListDialogs(TListDialogs dialogs)
{
    if (dialogs.ChoosePictures)
        FListDialogs.ChoosePictures = std::move(dialogs.ChoosePictures);
    if (dialogs.Confirm)
        FListDialogs.Confirm = std::move(dialogs.Confirm);
}

// Writes every collection back to the package file; it does nothing without a collection list or
// with an empty file name. Each edit below ends with it.
void TfrmControlPanel::SavePackage()
{
    if (FCollections && !FPackageFile.empty())
        FCollections->SaveToFile(FPackageFile);
}

void TfrmControlPanel::actAddExecute()
{
    // FillList lets events run while it fills, so commands can arrive mid-fill; they are dropped
    // then.
    if (FFilling)
        return;
    const QStringList files =
        FListDialogs.ChoosePictures ? FListDialogs.ChoosePictures() : ChoosePicturesWithDialog(this);
    if (files.isEmpty())
        return;
    AddPictureFiles(files);
}

// The common path for the Add command and for files dropped on the list: paths are expanded, added
// to the collection and the rows together, and the files left out are reported in the status note.
void TfrmControlPanel::AddPictureFiles(const QStringList& paths)
{
    if (FFilling)
        return;
    // Scoped object: it lasts until the function returns.
    TScreenCursor hourglass;
    std::vector<std::string> chosen;
    for (const QString& path : paths)
        chosen.push_back(path.toStdString());
    // Folders (from a drop) stand for the pictures in them.
    const std::vector<std::string> files = ExpandPictureFiles(chosen);
    TWallpaperCollection* current = FCurrentCollection ? FCurrentCollection->Get() : nullptr;
    // Taken before adding: the first row is selected afterwards only when there was nothing in the
    // list to keep the focus on.
    const bool wasEmpty = !current || current->Images.IsEmpty();
    // Without a current collection the report stays empty, so the note is built from zero counts
    // and an empty tip.
    TAddFilesReport report;
    if (current) {
        TFilePropertiesMaker maker(ShortDatePattern());
        // One pass adds each file to the collection's images and a row to the list model;
        // duplicates are accepted only when options exist and allow them.
        report = AddFilesPass(files, current->Images, FListModel->Rows(), maker,
                              FOptions && FOptions->AcceptDuplicateWallpaper());
    }
    // Unreadable files are named in the status bar, not in a box.
    QString tip;
    // One line per skipped file, unreadable ones with their reason, then duplicates; trimmed drops
    // the last line break.
    for (const auto& [file, reason] : report.Unreadable)
        tip += QString::fromStdString(file + ": " + reason) + QLatin1Char('\n');
    for (const std::string& file : report.Duplicates)
        tip += QString::fromStdString(file + ": already in the collection") + QLatin1Char('\n');
    FStatusNote->setText(QString::fromStdString(
        SkippedFilesText(static_cast<int>(report.Unreadable.size()), static_cast<int>(report.Duplicates.size()))));
    FStatusNote->setToolTip(tip.trimmed());
    FStatusNote->setAccessibleDescription(tip.trimmed());
    if (wasEmpty)
        SelectFirstRow();
    SavePackage();
    RefreshStatusBar();
}

void TfrmControlPanel::actRemoveExecute()
{
    TWallpaperCollection* current = FCurrentCollection ? FCurrentCollection->Get() : nullptr;
    // Sorted ascending, which the binary_search on the focused row relies on.
    const std::vector<int> selected = SelectedRows();
    // Nothing to remove: returns before the question is asked.
    if (FFilling || !current || selected.empty())
        return;
    const QString question = QStringLiteral("Would you like to delete an image from the list?");
    if (!(FListDialogs.Confirm ? FListDialogs.Confirm(question) : ConfirmWithBox(this, question)))
        return;
    // Read before removing, since the removal shifts the rows; with no current index this is -1,
    // which is never among the selected rows.
    const int focused = vstWallpapers->currentIndex().row();
    const bool focusedGoes = std::binary_search(selected.begin(), selected.end(), focused);
    // Painting is off during the removal; TResume's destructor turns it back on at every exit,
    // including a thrown exception.
    vstWallpapers->setUpdatesEnabled(false);
    struct TResume {
        QWidget* List;
        ~TResume() { List->setUpdatesEnabled(true); }
    } resume{vstWallpapers};
    // Passed by address so RemovePass can bring the active index in line with the images that
    // remain; the result then goes to the rotation.
    std::int32_t active = ActiveIndex();
    FListModel->Rows().RemovePass(selected, current->Images, &active);
    if (FRotation)
        FRotation->ActiveIndex = active;
    // The focused row went: no row has the focus now.
    if (focusedGoes)
        vstWallpapers->selectionModel()->clear();
    RefreshImageInfo();
    RefreshPreview();
    RefreshStatusBar();
    SavePackage();
}

void TfrmControlPanel::actRemoveAllImagesExecute()
{
    TWallpaperCollection* current = FCurrentCollection ? FCurrentCollection->Get() : nullptr;
    if (FFilling || !current)
        return;
    const QString question = QStringLiteral("Would you like to remove all images from the list?");
    if (!(FListDialogs.Confirm ? FListDialogs.Confirm(question) : ConfirmWithBox(this, question)))
        return;
    // Runs even on an empty collection; only a missing collection returns early.
    TScreenCursor hourglass;
    vstWallpapers->setUpdatesEnabled(false);
    // The panels are brought up to date also when clearing or saving fails.
    struct TFinish {
        TfrmControlPanel& Window;
        ~TFinish()
        {
            Window.vstWallpapers->setUpdatesEnabled(true);
            Window.ClearImageInfo();
            Window.pnlPreview->Image()->ClearPicture();
            Window.RefreshImageInfo();
            Window.RefreshPreview();
            Window.RefreshStatusBar();
            if (Window.FRotation)
                Window.FRotation->ActiveIndex = -1;
        }
    } finish{*this};
    // Rows and images are both cleared so the model never shows images that are gone.
    FListModel->Rows().Clear();
    current->Images.Clear();
    SavePackage();
}

void TfrmControlPanel::actMoveUpExecute()
{
    MoveSelectedRows(true);
}

void TfrmControlPanel::actMoveDownExecute()
{
    MoveSelectedRows(false);
}

// Shared by the Move Up and Move Down commands and by Ctrl+Up and Ctrl+Down in the list. The
// active index goes by address so the pass can follow the active image to its new place.
void TfrmControlPanel::MoveSelectedRows(bool up)
{
    TWallpaperCollection* current = FCurrentCollection ? FCurrentCollection->Get() : nullptr;
    const std::vector<int> selected = SelectedRows();
    if (FFilling || !current || selected.empty())
        return;
    std::int32_t active = ActiveIndex();
    if (up)
        FListModel->Rows().MoveUpPass(selected, current->Images, &active);
    else
        FListModel->Rows().MoveDownPass(selected, current->Images, &active);
    if (FRotation)
        FRotation->ActiveIndex = active;
    // The rows changed order in place; the viewport is repainted to show it.
    vstWallpapers->viewport()->update();
    SavePackage();
}

void TfrmControlPanel::actSetWallpaperExecute()
{
    if (!FRotation)
        return;
    TScreenCursor hourglass;
    // FocusedEntry is empty when no row has the focus or its row has no properties.
    FRotation->SetSelectedAsWallpaper(FocusedEntry());
    vstWallpapers->viewport()->update();
}

}  // namespace qr
