/*
 * A flat, non-sorting tree view for the wallpaper list. Each moment the window handles is passed
 * to a std::function hook, called under TApplicationEvents::Guard: before paint, keys, row and
 * header menus, and dropped files. A missing hook leaves the default behaviour or does nothing.
 * Drag events are accepted only when the data holds local file URLs, found by LocalPaths. The
 * file-local delegate paints grid lines.
 */
#include "ui/uWallpaperListView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUrl>

#include "platform/uApplicationEvents.h"

namespace qr {

namespace {

// Draws each cell as usual, then its right and bottom grid lines.
class TGridDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The default cell is drawn first, and the lines go over it. save/restore keeps the pen from
    // leaking into later painting.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid).lighter(130));
        const QRect r = option.rect;
        // Drawing only the right and bottom edges lets neighbouring cells share one line instead
        // of doubling it.
        painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter->restore();
    }
};

}  // namespace

// Null data or data without URLs gives an empty list. Non-local URLs are skipped, so a drop of web
// links alone counts as no files.
QStringList LocalPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

TWallpaperListView::TWallpaperListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    setItemDelegate(new TGridDelegate(this));
    setAcceptDrops(true);
    // The view takes drops but never starts drags of its own.
    setDragDropMode(QAbstractItemView::DropOnly);
    // The drop position is not used, so no indicator is drawn.
    setDropIndicatorShown(false);
    QHeaderView* head = header();
    head->setSectionsMovable(true);
    // Header clicks are off, matching the disabled sorting.
    head->setSectionsClickable(false);
    head->setStretchLastSection(false);
    head->setSectionResizeMode(QHeaderView::Interactive);
    head->setCascadingSectionResizes(false);
    head->setMinimumSectionSize(10);
    // A double click on a divider fits the column to its texts (the header
    // does this itself for an interactive section).
    head->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is in header coordinates and is mapped to global before the hook gets it.
    connect(head, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        TApplicationEvents::Guard([&] {
            if (OnHeaderMenu)
                OnHeaderMenu(header()->mapToGlobal(at));
        });
    });
}

void TWallpaperListView::paintEvent(QPaintEvent* event)
{
    // This runs before the base paint, so the model's colours are updated before any cell's data
    // is read.
    TApplicationEvents::Guard([this] {
        if (OnBeforePaint)
            OnBeforePaint();
    });
    QTreeView::paintEvent(event);
}

void TWallpaperListView::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    // handled becomes true only when OnKey is set and returns true. Otherwise the tree view's own
    // navigation and selection keys run.
    TApplicationEvents::Guard([&] { handled = OnKey && OnKey(event); });
    if (handled)
        event->accept();
    else
        QTreeView::keyPressEvent(event);
}

void TWallpaperListView::contextMenuEvent(QContextMenuEvent* event)
{
    TApplicationEvents::Guard([&] {
        if (OnContextMenu)
            OnContextMenu(event->globalPos());
    });
    // The event is accepted even without a hook, so the right click does not reach the parent
    // widget.
    event->accept();
}

void TWallpaperListView::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag not accepted on enter gets no move or drop events over this view.
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TWallpaperListView::dragMoveEvent(QDragMoveEvent* event)
{
    // The check is repeated on each move because the base class's drop-position logic is replaced
    // here.
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TWallpaperListView::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    // The action is accepted before the hook runs, so the drag source sees the drop as done
    // whatever the hook does.
    event->acceptProposedAction();
    TApplicationEvents::Guard([&] {
        if (OnDropFiles)
            OnDropFiles(paths);
    });
}

}  // namespace qr
