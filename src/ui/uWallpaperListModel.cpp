/*
 * A flat table model over TWallpaperRows. FRows is built with this model as its row observer, so
 * its insert, remove, move and reset notices reach the Begin/End overrides below and become the
 * standard Qt model signals. Cell texts come from each row's Properties snapshot. Backgrounds come
 * from RowBackground, using the colours and active index last passed to SetColors. Only the empty
 * area below the rows accepts drops, as copies of URI lists.
 */
#include "ui/uWallpaperListModel.h"

#include <QColor>

#include "ui/rules/uRowColors.h"
#include "ui/rules/uRowTexts.h"

namespace qr {

// The low byte is red, the next is green and the third is blue; the top byte is ignored. For
// example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33. The unsigned cast keeps the bits
// of negative values.
QColor ColorFromPlatform(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

TWallpaperListModel::TWallpaperListModel(QObject* parent) : QAbstractTableModel(parent), FRows(this) {}

// These values are only stored. They take effect when the view next asks for BackgroundRole.
void TWallpaperListModel::SetColors(std::int32_t gridColor, std::int32_t activeColor, std::int32_t activeIndex)
{
    FGridColor = gridColor;
    FActiveColor = activeColor;
    FActiveIndex = activeIndex;
}

// A valid parent means a cell, and cells have no children, which keeps the model flat.
int TWallpaperListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows.Count(); }

int TWallpaperListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ListColumnCount;
}

QVariant TWallpaperListModel::data(const QModelIndex& index, int role) const
{
    // A row position with no row yields an empty value for every role.
    const TWallpaperRow* row = FRows.Row(index.row());
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // A row without its data shows nothing.
        if (!row->Properties)
            return {};
        // Tooltips appear only in the name and path columns.
        if (role == Qt::ToolTipRole && index.column() != colName && index.column() != colPath)
            return {};
        return QString::fromStdString(ColumnText(*row->Properties, index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (ListColumn(index.column()).RightAligned ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole:
        // RowBackground gets both the visual position and the entry's Index. An empty result
        // leaves the view's default background.
        if (const auto colour = RowBackground(index.row(), row->Index, FActiveIndex, FGridColor, FActiveColor))
            return ColorFromPlatform(*colour);
        return {};
    // The row's Index, not its position, is what callers use to find the entry.
    case IndexRole:
        return row->Index;
    default:
        return {};
    }
}

QVariant TWallpaperListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // There is no vertical header content.
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(ListColumn(section).Title);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (ListColumn(section).RightAligned ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

Qt::ItemFlags TWallpaperListModel::flags(const QModelIndex& index) const
{
    // The invalid index is the empty area, the only drop target. Rows can be selected but not
    // dragged or dropped onto.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

Qt::DropActions TWallpaperListModel::supportedDropActions() const { return Qt::CopyAction; }

QStringList TWallpaperListModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

void TWallpaperListModel::BeginInsertRows(int first, int last) { beginInsertRows({}, first, last); }
void TWallpaperListModel::EndInsertRows() { endInsertRows(); }
void TWallpaperListModel::BeginRemoveRows(int first, int last) { beginRemoveRows({}, first, last); }
void TWallpaperListModel::EndRemoveRows() { endRemoveRows(); }
// Per Qt's rule, to is the row the moved row lands before. Moving row 2 below row 3 therefore
// needs to = 4, and to = 3 would be rejected.
void TWallpaperListModel::BeginMoveRow(int from, int to) { beginMoveRows({}, from, from, {}, to); }
void TWallpaperListModel::EndMoveRow() { endMoveRows(); }
void TWallpaperListModel::BeginReset() { beginResetModel(); }
void TWallpaperListModel::EndReset() { endResetModel(); }

}  // namespace qr
