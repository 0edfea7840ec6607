#pragma once
// The model of the Control Panel list: one row per entry of the current
// collection, holding only its Index and display snapshot. Cell texts come
// from the snapshot, backgrounds from the row colour rule; nothing is
// computed from the picture files while painting.
#include <QAbstractTableModel>
#include <cstdint>
#include <functional>

#include "collection/uWallpaperRows.h"

namespace qr {

class TWallpaperListModel final : public QAbstractTableModel, private IRowObserver {
    Q_OBJECT
public:
    // The role of the row's Index.
    static constexpr int IndexRole = Qt::UserRole + 1;

    explicit TWallpaperListModel(QObject* parent = nullptr);

    TWallpaperRows& Rows() { return FRows; }
    const TWallpaperRows& Rows() const { return FRows; }

    // The colours of the next paint (0x00BBGGRR) and the active entry's
    // position; read by the view before each paint.
    void SetColors(std::int32_t gridColor, std::int32_t activeColor, std::int32_t activeIndex);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;

private:
    void BeginInsertRows(int first, int last) override;
    void EndInsertRows() override;
    void BeginRemoveRows(int first, int last) override;
    void EndRemoveRows() override;
    void BeginMoveRow(int from, int to) override;
    void EndMoveRow() override;
    void BeginReset() override;
    void EndReset() override;

    TWallpaperRows FRows;
    std::int32_t FGridColor = 0;
    std::int32_t FActiveColor = 0;
    std::int32_t FActiveIndex = -1;
};

// 0x00BBGGRR as the toolkit's colour.
QColor ColorFromPlatform(std::int32_t value);

}  // namespace qr
