#pragma once
// The Control Panel list as a view: a flat tree view with uniform rows,
// whole-row multi-selection, grid lines, a movable and resizable header,
// picture files dropped from a file manager, and hooks the window fills in
// for the moments it handles (before a paint, keys, menus, drops).
#include <QStringList>
#include <QTreeView>
#include <functional>

namespace qr {

class TWallpaperListView final : public QTreeView {
    Q_OBJECT
public:
    explicit TWallpaperListView(QWidget* parent = nullptr);

    // Before each paint: the window hands the model the current colours.
    std::function<void()> OnBeforePaint;
    // A key that reached the list; true when the window handled it.
    std::function<bool(QKeyEvent*)> OnKey;
    // Right clicks on the rows and on the header, at global positions.
    std::function<void(const QPoint&)> OnContextMenu;
    std::function<void(const QPoint&)> OnHeaderMenu;
    // Local files and folders dropped onto the list.
    std::function<void(const QStringList&)> OnDropFiles;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The local paths of dropped data; empty when it holds none.
QStringList LocalPaths(const class QMimeData* data);

}  // namespace qr
