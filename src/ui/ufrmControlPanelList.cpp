// The Control Panel's list of the current collection, its preview pane and
// status bar: layout, filling, texts and colours, focus, image info, preview,
// column settings and the list's own keys. The editing commands are in
// ufrmControlPanelEditing.cpp.
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <iostream>

#include "collection/uCollectionList.h"
#include "core/uCurrentCollection.h"
#include "core/uWallpaperRotation.h"
#include "platform/uApplicationEvents.h"
#include "platform/uFailureNotes.h"
#include "render/uPreviewThread.h"
#include "settings/uControlPanelOptions.h"
#include "settings/uOptions.h"
#include "ui/rules/uRowTexts.h"
#include "ui/uListFill.h"
#include "ui/uPreviewPane.h"
#include "ui/uWallpaperListModel.h"
#include "ui/uWallpaperListView.h"
#include "ui/ufrmControlPanel.h"

namespace qr {

namespace {

// Short helper for the std::string to QString conversions in this file.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

// Asks a default-constructed QLocale, so it follows the application's default locale at the time
// of the call.
std::string ShortDatePattern()
{
    return QLocale().dateFormat(QLocale::ShortFormat).toStdString();
}

// Builds the toolbar, the client area with the preview pane above the list (the list takes the
// spare height), the status bar with its panels and note, and the two popup menus, and wires the
// list's hooks to the window's methods.
void TfrmControlPanel::BuildListWidgets()
{
    tbrMain = addToolBar(QStringLiteral("Main"));
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setAccessibleName(QStringLiteral("Main"));
    tbrMain->setWindowTitle(QStringLiteral("Main"));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnlClient"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlPreview = new TPreviewPane(client);
    layout->addWidget(pnlPreview);

    FListModel = new TWallpaperListModel(this);
    vstWallpapers = new TWallpaperListView(client);
    vstWallpapers->setObjectName(QStringLiteral("vstWallpapers"));
    vstWallpapers->setAccessibleName(QStringLiteral("Wallpapers"));
    vstWallpapers->setModel(FListModel);
    layout->addWidget(vstWallpapers, 1);
    setCentralWidget(client);
    QHeaderView* header = vstWallpapers->header();
    for (int c = 0; c < ListColumnCount; ++c)
        header->resizeSection(c, ListColumn(c).DefaultWidth);
    // Hiding a section reports a size of 0, which is skipped, so FColumnWidths keeps a hidden
    // column's last shown width for SaveListColumns.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (logical >= 0 && logical < ListColumnCount && size > 0)
            FColumnWidths[static_cast<std::size_t>(logical)] = size;
    });

    // Before each paint the model gets the grid and active colours and the active index; the
    // literal values apply only when there are no grid options.
    vstWallpapers->OnBeforePaint = [this] {
        // The colours are read from the grid settings at every paint.
        std::int32_t grid = 0xF2D19F, active = 0xE67E;
        if (FGridOptions) {
            grid = FGridOptions->GridColor();
            active = FGridOptions->ActiveColor();
        }
        FListModel->SetColors(grid, active, ActiveIndex());
    };
    // Returns whether ListKeyPressed used the key; an unused key goes on to the view.
    vstWallpapers->OnKey = [this](QKeyEvent* event) { return ListKeyPressed(event->key(), event->modifiers()); };
    // An empty menu is not popped up.
    vstWallpapers->OnContextMenu = [this](const QPoint& at) {
        if (!pumWallpapers->isEmpty())
            pumWallpapers->popup(at);
    };
    vstWallpapers->OnHeaderMenu = [this](const QPoint& at) {
        if (!pumColumns->isEmpty())
            pumColumns->popup(at);
    };
    vstWallpapers->OnDropFiles = [this](const QStringList& paths) { AddPictureFiles(paths); };
    // A double click sets the wallpaper only when a row has the focus; Guard wraps the call.
    connect(vstWallpapers, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        TApplicationEvents::Guard([this] {
            if (HasFocusedRow())
                actSetWallpaperExecute();
        });
    });
    // A click moves the focus before it selects the row (keys select first):
    // a focus change is taken up once its row is selected, in either order.
    connect(vstWallpapers->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        FFocusChangePending = true;
        TApplicationEvents::Guard([this] { vstWallpapersFocusChanged(); });
    });
    connect(vstWallpapers->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TApplicationEvents::Guard([this] { vstWallpapersFocusChanged(); }); });

    stbMain = statusBar();
    stbMain->setObjectName(QStringLiteral("stbMain"));
    stbMain->setAccessibleName(QStringLiteral("Status bar"));
    stbMain->setSizeGripEnabled(true);
    // Panel 0 shows the total and panel 1, in bold, the status; the widths and names arrays are
    // indexed by the same i as FStatusPanels.
    const int widths[] = {100, 150};
    const char* names[] = {"stbMainPanel1", "stbMainPanel2"};
    for (std::size_t i = 0; i < FStatusPanels.size(); ++i) {
        auto* panel = new QLabel(stbMain);
        panel->setObjectName(QString::fromLatin1(names[i]));
        panel->setAccessibleName(i == 0 ? QStringLiteral("Total") : QStringLiteral("Status"));
        panel->setFixedWidth(widths[i]);
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        if (i == 1) {
            QFont font = panel->font();
            font.setBold(true);
            panel->setFont(font);
        }
        stbMain->addWidget(panel);
        FStatusPanels[i] = panel;
    }
    // The note takes the status bar's spare width and shows its text as plain text, so file names
    // are never read as markup.
    FStatusNote = new QLabel(stbMain);
    FStatusNote->setObjectName(QStringLiteral("stbMainNote"));
    FStatusNote->setAccessibleName(QStringLiteral("Files not added"));
    FStatusNote->setTextFormat(Qt::PlainText);
    stbMain->addWidget(FStatusNote, 1);
    // Failures nothing else shows (a wallpaper or package that cannot be
    // written) are told in the status bar too, on the window's thread.
    SetFailureSink([note = QPointer<QLabel>(FStatusNote)](const std::string& text) {
        std::cerr << "quindle: " << text << "\n";
        QMetaObject::invokeMethod(
            qApp,
            [note, message = QString::fromStdString(text)] {
                if (note) {
                    note->setText(message);
                    note->setToolTip(message);
                    note->setAccessibleDescription(message);
                }
            },
            Qt::QueuedConnection);
    });

    // Both menus start empty, so the popup hooks above show nothing until items are added.
    pumWallpapers = new QMenu(this);
    pumWallpapers->setObjectName(QStringLiteral("pumWallpapers"));
    pumWallpapers->setAccessibleName(QStringLiteral("Wallpapers menu"));
    pumColumns = new QMenu(this);
    pumColumns->setObjectName(QStringLiteral("pumColumns"));
    pumColumns->setAccessibleName(QStringLiteral("Columns menu"));
}

void TfrmControlPanel::ClearImageInfo()
{
    if (pnlPreview)
        pnlPreview->ClearImageInfo();
}

void TfrmControlPanel::FillList()
{
    // Created once, at the first fill. Its first callback posts the worker's tasks to this
    // window's event loop, its second puts a finished bitmap into the preview pane.
    if (!FPreviewThread) {
        // The worker's hand-back is queued to this window's thread; the
        // worker waits for it there.
        FPreviewThread = std::make_unique<TPreviewThread>(
            [this](std::function<void()> task) {
                QMetaObject::invokeMethod(
                    this, [task = std::move(task)] { TApplicationEvents::Guard(task); }, Qt::QueuedConnection);
            },
            [this](const TBitmap& bitmap) { pnlPreview->Image()->SetPicture(bitmap); });
    }
    TWallpaperCollection* current = FCurrentCollection ? FCurrentCollection->Get() : nullptr;
    // Updated before the early return, so an empty or missing collection still shows its total.
    RefreshStatusBar();
    if (!current || current->Images.IsEmpty())
        return;
    // Set for the whole fill: the processEvents callback lets events run, and the editing commands
    // check this flag to refuse work meanwhile.
    FFilling = true;
    vstWallpapers->setUpdatesEnabled(false);
    // Its destructor clears FFilling and turns painting back on, also when FillListModel throws;
    // the inner scope ends it before the status bar and the first row are updated.
    struct TEndFill {
        TfrmControlPanel& Window;
        ~TEndFill()
        {
            Window.FFilling = false;
            Window.vstWallpapers->setUpdatesEnabled(true);
        }
    };
    {
        TEndFill endFill{*this};
        TFilePropertiesMaker maker(ShortDatePattern());
        FillListModel(*FListModel, current->Images, maker, [] { QCoreApplication::processEvents(); });
    }
    RefreshStatusBar();
    SelectFirstRow();
}

// Called when the list is shown again: gives the list the focus when nothing has it, asks again
// for the last previewed file and refreshes info and preview.
void TfrmControlPanel::ShowListPart()
{
    // The keys of the list work at once, without a click into it first.
    if (!focusWidget())
        vstWallpapers->setFocus();
    if (FPreviewSnapshot && FPreviewThread)
        FPreviewThread->Request(FPreviewSnapshot->FileName);
    RefreshImageInfo();
    RefreshPreview();
}

void TfrmControlPanel::DestroyListPart()
{
    // The failure sink is cleared first, so no more notes are posted to the status label; then the
    // preview worker stops and the column layout is written to the grid options.
    SetFailureSink({});
    if (FPreviewThread)
        FPreviewThread->Stop();
    SaveListColumns();
}

bool TfrmControlPanel::HasFocusedRow() const
{
    return vstWallpapers && vstWallpapers->currentIndex().isValid();
}

// Gives the focused row's Index, the image's place in the collection and not the row's position in
// the list, together with its file name.
std::optional<std::pair<int, std::string>> TfrmControlPanel::FocusedEntry() const
{
    if (!HasFocusedRow())
        return std::nullopt;
    const TWallpaperRow* row = FListModel->Rows().Row(vstWallpapers->currentIndex().row());
    if (!row || !row->Properties)
        return std::nullopt;
    return std::pair<int, std::string>{row->Index, row->Properties->FileName};
}

// Row positions of the selection, sorted ascending; empty when the view does not exist yet.
std::vector<int> TfrmControlPanel::SelectedRows() const
{
    std::vector<int> rows;
    if (!vstWallpapers)
        return rows;
    for (const QModelIndex& index : vstWallpapers->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Only the topmost selected row's image is checked, and CanMoveDown checks the bottommost one.
bool TfrmControlPanel::CanMoveUp() const
{
    TWallpaperCollection* current = FCurrentCollection ? FCurrentCollection->Get() : nullptr;
    const std::vector<int> rows = SelectedRows();
    if (!current || !HasFocusedRow() || rows.empty())
        return false;
    const TWallpaperRow* top = FListModel->Rows().Row(rows.front());
    return top && current->Images.CanMoveUp(top->Index);
}

bool TfrmControlPanel::CanMoveDown() const
{
    TWallpaperCollection* current = FCurrentCollection ? FCurrentCollection->Get() : nullptr;
    const std::vector<int> rows = SelectedRows();
    if (!current || !HasFocusedRow() || rows.empty())
        return false;
    const TWallpaperRow* bottom = FListModel->Rows().Row(rows.back());
    return bottom && current->Images.CanMoveDown(bottom->Index);
}

bool TfrmControlPanel::CanRemoveAll() const
{
    return CurrentEntryCount() > 0;
}

// -1 when there is no current collection, so CanRemoveAll is false then as well as for an empty
// one.
int TfrmControlPanel::CurrentEntryCount() const
{
    TWallpaperCollection* current = FCurrentCollection ? FCurrentCollection->Get() : nullptr;
    return current ? current->Images.Count() : -1;
}

void TfrmControlPanel::SelectFirstRow()
{
    if (FListModel->rowCount() == 0)
        return;
    const QModelIndex first = FListModel->index(0, 0);
    // Makes row 0 both current and the only selected row; info and preview are refreshed here
    // directly as well.
    vstWallpapers->selectionModel()->setCurrentIndex(first,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    RefreshImageInfo();
    RefreshPreview();
}

// Searches the rows for the one whose Index equals the active index, then focuses, selects and
// scrolls to it; with no such row only the repaint happens.
void TfrmControlPanel::actFindActiveExecute()
{
    vstWallpapers->viewport()->update();
    const std::int32_t active = ActiveIndex();
    const TWallpaperRows& rows = FListModel->Rows();
    for (int r = 0; r < rows.Count(); ++r) {
        if (rows.Row(r)->Index != active)
            continue;
        const QModelIndex index = FListModel->index(r, 0);
        vstWallpapers->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
        vstWallpapers->scrollTo(index, QAbstractItemView::EnsureVisible);
        return;
    }
}

void TfrmControlPanel::vstWallpapersFocusChanged()
{
    // Only while the list is shown and a row is selected.
    if (!FFocusChangePending || !vstWallpapers->isVisible() || !vstWallpapers->selectionModel()->hasSelection())
        return;
    RefreshImageInfo();
    RefreshPreview();
}

// Shows the focused row's file properties and keeps a copy of them, whose file name RefreshPreview
// and ShowListPart later request even when the rows have changed since.
void TfrmControlPanel::RefreshImageInfo()
{
    // The info now shows the focused row, whatever asked for it.
    FFocusChangePending = false;
    // Without a focused row or a collection list the info part is hidden and the earlier snapshot
    // is kept.
    if (!HasFocusedRow() || !FCollections) {
        pnlPreview->SetImageInfoVisible(false);
        return;
    }
    const TWallpaperRow* row = FListModel->Rows().Row(vstWallpapers->currentIndex().row());
    if (!row || !row->Properties) {
        pnlPreview->SetImageInfoVisible(false);
        return;
    }
    pnlPreview->ShowImageInfo(ImageInfoTexts(*row->Properties));
    FPreviewSnapshot = std::make_unique<TFileProperties>(*row->Properties);
}

// Clears the old picture first; the new one is requested from the worker and arrives later through
// its bitmap callback, only while the preview pane option is on.
void TfrmControlPanel::RefreshPreview()
{
    if (!HasFocusedRow()) {
        pnlPreview->SetPreviewVisible(false);
        return;
    }
    pnlPreview->SetPreviewVisible(true);
    pnlPreview->Image()->ClearPicture();
    if (FOptions && FOptions->PreviewPaneVisible() && FPreviewSnapshot && FPreviewThread)
        FPreviewThread->Request(FPreviewSnapshot->FileName);
}

// The total comes from TotalText, with nullopt when there is no current collection; if building it
// throws, the panel stays empty.
void TfrmControlPanel::RefreshStatusBar()
{
    FStatusPanels[0]->clear();
    try {
        TWallpaperCollection* current = FCurrentCollection ? FCurrentCollection->Get() : nullptr;
        FStatusPanels[0]->setText(Q(TotalText(current ? std::optional<int>(current->Images.Count()) : std::nullopt)));
    } catch (...) {
        FStatusPanels[0]->clear();
    }
}

// Returns true for a key it used. Plain Enter, Up and Down are left to the view; with Ctrl they
// set the wallpaper or move the selection. Insert, Delete and F3 are used with any modifiers, and
// Ctrl+Enter is used even without a focused row.
bool TfrmControlPanel::ListKeyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!ctrl)
            return false;
        if (HasFocusedRow())
            actSetWallpaperExecute();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!ctrl)
            return false;
        MoveSelectedRows(key == Qt::Key_Up);
        return true;
    case Qt::Key_Insert:
        actAddExecute();
        return true;
    case Qt::Key_Delete:
        actRemoveExecute();
        return true;
    case Qt::Key_F3:
        actFindActiveExecute();
        return true;
    default:
        return false;
    }
}

bool TfrmControlPanel::IsColumnVisible(int column) const
{
    return vstWallpapers && !vstWallpapers->header()->isSectionHidden(column);
}

void TfrmControlPanel::SetColumnVisible(int column, bool visible)
{
    // A column outside the list's range is ignored.
    if (column >= 0 && column < ListColumnCount)
        vstWallpapers->header()->setSectionHidden(column, !visible);
}

// Applies stored visibility, widths and order to the header. Example: a stored width of 0 or 20000
// falls back to the column's default. Positions {1, 0, 2, 3} hold each of 0 to 3 once and are
// applied; {0, 0, 2, 3} lack 1 and leave the current order.
void TfrmControlPanel::LoadListColumns()
{
    if (!FGridOptions)
        return;
    TGridOptions& o = *FGridOptions;
    const bool visible[] = {o.FileNameVisible(), o.SizeVisible(), o.ImageFormatVisible(), o.PathVisible()};
    const int widths[] = {o.NameWidth(), o.SizeWidth(), o.TypeWidth(), o.PathWidth()};
    const int positions[] = {o.NamePosition(), o.SizePosition(), o.TypePosition(), o.PathPosition()};
    QHeaderView* header = vstWallpapers->header();
    for (int c = 0; c < ListColumnCount; ++c) {
        // A width that cannot be shown falls back to the column's default.
        const int width = widths[c] > 0 && widths[c] <= 10000 ? widths[c] : ListColumn(c).DefaultWidth;
        FColumnWidths[static_cast<std::size_t>(c)] = width;
        header->resizeSection(c, width);
        header->setSectionHidden(c, !visible[c]);
    }
    // Positions apply only as a whole order: each of 0 to 3 once.
    bool order = true;
    for (int p = 0; p < ListColumnCount; ++p)
        order = order && std::count(std::begin(positions), std::end(positions), p) == 1;
    if (!order)
        return;
    // Filled from visual place 0 upwards: moving a section to p only shifts the sections at p and
    // beyond, so the places already filled stay as they are. For {1, 0, 2, 3}, p = 0 finds logical
    // column 1 and moves it to the front.
    for (int p = 0; p < ListColumnCount; ++p) {
        const int logical =
            static_cast<int>(std::find(std::begin(positions), std::end(positions), p) - std::begin(positions));
        header->moveSection(header->visualIndex(logical), p);
    }
}

void TfrmControlPanel::SaveListColumns()
{
    if (!FGridOptions || !vstWallpapers)
        return;
    TGridOptions& o = *FGridOptions;
    QHeaderView* header = vstWallpapers->header();
    // A hidden section has size 0, so its remembered width is stored instead.
    auto width = [&](int c) {
        return header->isSectionHidden(c) ? FColumnWidths[static_cast<std::size_t>(c)] : header->sectionSize(c);
    };
    o.SetFileNameVisible(IsColumnVisible(colName));
    o.SetSizeVisible(IsColumnVisible(colSize));
    o.SetImageFormatVisible(IsColumnVisible(colType));
    o.SetPathVisible(IsColumnVisible(colPath));
    o.SetNameWidth(width(colName));
    o.SetSizeWidth(width(colSize));
    o.SetTypeWidth(width(colType));
    o.SetPathWidth(width(colPath));
    // Visual indexes are stored, the same positions LoadListColumns reads back.
    o.SetNamePosition(header->visualIndex(colName));
    o.SetSizePosition(header->visualIndex(colSize));
    o.SetTypePosition(header->visualIndex(colType));
    o.SetPathPosition(header->visualIndex(colPath));
}

void TfrmControlPanel::SetPreviewPaneVisible(bool visible)
{
    pnlPreview->setVisible(visible);
}

void TfrmControlPanel::SetPreviewPaneTitleVisible(bool visible)
{
    pnlPreview->SetTitleVisible(visible);
}

}  // namespace qr
