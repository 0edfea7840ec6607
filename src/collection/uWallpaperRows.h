#pragma once
// The rows of the Control Panel list in display order, and the editing
// passes that change them and the current collection's entries in step.
// Every row carries the position (Index) of its entry; after every pass each
// row's Index equals its entry's position, and the active index, when one is
// given, still names the same entry (-1 when that entry went).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collection/uFileProperties.h"
#include "collection/uWallpaperImageList.h"

namespace qr {

struct TWallpaperRow {
    std::int32_t Index = 0;
    std::unique_ptr<TFileProperties> Properties;
};

// Told before and after every change of the rows (the list's model, which
// tells its views). Row numbers are display positions.
class IRowObserver {
public:
    virtual ~IRowObserver() = default;
    virtual void BeginInsertRows(int first, int last) = 0;
    virtual void EndInsertRows() = 0;
    virtual void BeginRemoveRows(int first, int last) = 0;
    virtual void EndRemoveRows() = 0;
    // The row at from goes to the place before the row now at to (the
    // toolkit's convention: moving row r up one is (r, r - 1), down one is
    // (r, r + 2)).
    virtual void BeginMoveRow(int from, int to) = 0;
    virtual void EndMoveRow() = 0;
    virtual void BeginReset() = 0;
    virtual void EndReset() = 0;
};

class TWallpaperRows {
public:
    explicit TWallpaperRows(IRowObserver* observer = nullptr) : FObserver(observer) {}
    TWallpaperRows(const TWallpaperRows&) = delete;
    TWallpaperRows& operator=(const TWallpaperRows&) = delete;

    int Count() const { return static_cast<int>(FRows.size()); }
    // Null when row is not a display position.
    const TWallpaperRow* Row(int row) const;

    // Appends the rows at the end, in order.
    void Append(std::vector<TWallpaperRow> rows);
    void Append(std::int32_t index, TFileProperties properties);
    void Clear();

    // Deletes the selected rows (display positions, any order) and their
    // entries, from the bottom-most up. activeIndex, when given, is lowered
    // for every removed entry above it and becomes -1 when its own entry goes.
    void RemovePass(std::vector<int> selected, TWallpaperImageList& images, std::int32_t* activeIndex);
    // Each selected row from the top-most down (bottom-most up) that can move
    // swaps with the row above (below) it, and its entry with its neighbour.
    // Rows that cannot move stay. activeIndex, when given, follows the moves:
    // the active entry moves with its row, or the other way when a moving
    // row passes it. Returns whether anything moved.
    bool MoveUpPass(std::vector<int> selected, TWallpaperImageList& images, std::int32_t* activeIndex);
    bool MoveDownPass(std::vector<int> selected, TWallpaperImageList& images, std::int32_t* activeIndex);

    // Bytes the rows hold, snapshots and their texts included (an estimate
    // of the heap: the allocator's own overhead is not counted).
    std::size_t MemoryBytes() const;

private:
    void Swap(int upper);
    std::vector<TWallpaperRow> FRows;
    IRowObserver* FObserver;
};

// What Add Files did with the files it was given.
struct TAddFilesReport {
    int Added = 0;
    // Files that could not be read as pictures, with the reason.
    std::vector<std::pair<std::string, std::string>> Unreadable;
    // Files left out because the collection holds them already.
    std::vector<std::string> Duplicates;
};

// Appends an entry and a row for each file in order. A file that cannot be
// read is skipped and the others still go in; without acceptDuplicates, a
// file whose path the collection already holds (or that came earlier in the
// same run) is skipped too.
TAddFilesReport AddFilesPass(const std::vector<std::string>& files, TWallpaperImageList& images,
                             TWallpaperRows& rows, TFilePropertiesMaker& maker, bool acceptDuplicates);

}  // namespace qr
