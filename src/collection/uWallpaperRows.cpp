/*
 * Holds the display rows, each with its entry position and a properties snapshot, and brackets
 * every change with the observer's Begin and End calls in display positions. The passes take
 * display positions in any order, normalise them, and change rows and the TWallpaperImageList
 * entries together, adjusting the active index as they go. AddFilesPass creates entries one by one
 * but appends their rows in a single batch at the end, so the observer hears one insertion.
 */
#include "collection/uWallpaperRows.h"

#include <algorithm>
#include <unordered_set>

#include "platform/uQuindleError.h"

namespace qr {

namespace {

// Sorted, without duplicates and without positions outside 0..count-1.
std::vector<int> Normalised(std::vector<int> selected, int count)
{
    // Sorting first lets unique drop every duplicate, and the range filter runs last; for example
    // {5, 2, 2, -1} with count 4 gives {2}.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    std::erase_if(selected, [count](int row) { return row < 0 || row >= count; });
    return selected;
}

// A string whose capacity exceeds that of an empty string is counted as its capacity plus one byte
// for the terminator; a shorter one counts as nothing beyond the string object.
std::size_t HeapBytes(const std::string& text)
{
    // Short texts live inside the string object itself.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

}  // namespace

const TWallpaperRow* TWallpaperRows::Row(int row) const
{
    if (row < 0 || row >= Count())
        return nullptr;
    return &FRows[static_cast<std::size_t>(row)];
}

void TWallpaperRows::Append(std::vector<TWallpaperRow> rows)
{
    if (rows.empty())
        return;
    // With 3 rows and 2 appended, the observer is told of rows 3 to 4.
    const int first = Count();
    if (FObserver)
        FObserver->BeginInsertRows(first, first + static_cast<int>(rows.size()) - 1);
    FRows.insert(FRows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    if (FObserver)
        FObserver->EndInsertRows();
}

void TWallpaperRows::Append(std::int32_t index, TFileProperties properties)
{
    // A single row goes through the vector form so it gets the same observer bracket.
    std::vector<TWallpaperRow> rows(1);
    rows[0].Index = index;
    rows[0].Properties = std::make_unique<TFileProperties>(std::move(properties));
    Append(std::move(rows));
}

void TWallpaperRows::Clear()
{
    if (FObserver)
        FObserver->BeginReset();
    FRows.clear();
    // The capacity is released as well, so MemoryBytes, which counts capacity, falls to zero after
    // a Clear.
    FRows.shrink_to_fit();
    if (FObserver)
        FObserver->EndReset();
}

void TWallpaperRows::RemovePass(std::vector<int> selected, TWallpaperImageList& images, std::int32_t* activeIndex)
{
    selected = Normalised(std::move(selected), Count());
    if (selected.empty())
        return;
    // Entry positions are recorded as they were before any deletion, so the renumbering below can
    // work from them.
    std::vector<std::int32_t> removed;  // entry positions, bottom-most first
    // Bottom-most first, in runs of neighbouring rows, so that a view is told
    // once per run rather than once per row.
    for (std::size_t end = selected.size(); end > 0;) {
        // Walks back from the end of the run while the positions are consecutive; for {1, 2, 5}
        // the first run is 5 to 5 and the second is 1 to 2.
        std::size_t begin = end - 1;
        while (begin > 0 && selected[begin - 1] == selected[begin] - 1)
            --begin;
        const int first = selected[begin];
        const int last = selected[end - 1];
        if (FObserver)
            FObserver->BeginRemoveRows(first, last);
        // A row whose Index is not a position of the list deletes no entry, but it still goes, and
        // its Index still counts as removed.
        for (int row = last; row >= first; --row) {
            const std::int32_t p = FRows[static_cast<std::size_t>(row)].Index;
            removed.push_back(p);
            if (p >= 0 && p < images.Count())
                images.Delete(&images.Items(p));
        }
        // The run's rows are erased only after their entries are gone, and before the observer
        // hears the end of the removal.
        FRows.erase(FRows.begin() + first, FRows.begin() + last + 1);
        if (FObserver)
            FObserver->EndRemoveRows();
        end = begin;
    }
    // Every remaining row loses one for each removed entry above it.
    std::sort(removed.begin(), removed.end());
    // Lowers a position by the number of removed positions below it; with removed {1, 2, 5},
    // position 4 becomes 2 and position 7 becomes 4.
    auto lowered = [&](std::int32_t index) {
        return index - static_cast<std::int32_t>(std::lower_bound(removed.begin(), removed.end(), index) -
                                                 removed.begin());
    };
    // Rows at or below the smallest removed position keep their Index.
    for (TWallpaperRow& row : FRows)
        if (row.Index > removed.front())
            row.Index = lowered(row.Index);
    // With removed {1, 2, 5}, an active index of 5 becomes -1 and one of 3 becomes 1; -1 stays -1.
    if (activeIndex && *activeIndex != -1)
        *activeIndex = std::binary_search(removed.begin(), removed.end(), *activeIndex) ? -1 : lowered(*activeIndex);
}

// upper and upper + 1 must both be rows; the call (upper + 1, upper) follows the observer's
// convention for moving a row up one place.
void TWallpaperRows::Swap(int upper)
{
    // The row at upper + 1 goes above the row at upper.
    if (FObserver)
        FObserver->BeginMoveRow(upper + 1, upper);
    std::swap(FRows[static_cast<std::size_t>(upper)], FRows[static_cast<std::size_t>(upper) + 1]);
    if (FObserver)
        FObserver->EndMoveRow();
}

bool TWallpaperRows::MoveUpPass(std::vector<int> selected, TWallpaperImageList& images, std::int32_t* activeIndex)
{
    bool moved = false;
    // Top-down order lets a selected block move as one; with {2, 3}, row 2 moves to 1, then row 3
    // moves to 2.
    for (int row : Normalised(std::move(selected), Count())) {
        TWallpaperRow& current = FRows[static_cast<std::size_t>(row)];
        const std::int32_t i = current.Index;
        // The entry position is tested as well as the row, so a row moves only when its entry can
        // move too.
        if (row == 0 || !images.CanMoveUp(i))
            continue;
        // With i = 4, an active index of 4 becomes 3, and one of 3 becomes 4 because that entry is
        // the one passed.
        if (activeIndex && *activeIndex != -1) {
            if (*activeIndex == i)
                *activeIndex = i - 1;
            else if (*activeIndex == i - 1)
                *activeIndex = i;
        }
        // Both Index values are set before the entries swap, so each row again names its entry's
        // new position.
        current.Index = i - 1;
        FRows[static_cast<std::size_t>(row) - 1].Index += 1;
        images.MoveUp(i);
        Swap(row - 1);
        moved = true;
    }
    return moved;
}

bool TWallpaperRows::MoveDownPass(std::vector<int> selected, TWallpaperImageList& images, std::int32_t* activeIndex)
{
    bool moved = false;
    const std::vector<int> rows = Normalised(std::move(selected), Count());
    // Bottom-up order is the mirror of MoveUpPass, letting a selected block move down as one.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int row = *it;
        TWallpaperRow& current = FRows[static_cast<std::size_t>(row)];
        const std::int32_t i = current.Index;
        if (row + 1 >= Count() || !images.CanMoveDown(i))
            continue;
        if (activeIndex && *activeIndex != -1) {
            if (*activeIndex == i)
                *activeIndex = i + 1;
            else if (*activeIndex == i + 1)
                *activeIndex = i;
        }
        current.Index = i + 1;
        FRows[static_cast<std::size_t>(row) + 1].Index -= 1;
        images.MoveDown(i);
        // Swap(row) brings the row below above this one, which is this row moving down one.
        Swap(row);
        moved = true;
    }
    return moved;
}

std::size_t TWallpaperRows::MemoryBytes() const
{
    // Counts every reserved slot, used or not; rows without a snapshot add nothing beyond their
    // slot.
    std::size_t bytes = FRows.capacity() * sizeof(TWallpaperRow);
    for (const TWallpaperRow& row : FRows) {
        if (!row.Properties)
            continue;
        const TFileProperties& p = *row.Properties;
        bytes += sizeof(TFileProperties) + HeapBytes(p.ModifiedText) + HeapBytes(p.FileName) +
                 HeapBytes(p.TypeText) + HeapBytes(p.SizeText);
    }
    return bytes;
}

TAddFilesReport AddFilesPass(const std::vector<std::string>& files, TWallpaperImageList& images,
                             TWallpaperRows& rows, TFilePropertiesMaker& maker, bool acceptDuplicates)
{
    TAddFilesReport report;
    // Exact string comparison: two paths that differ only in letter case count as different files.
    std::unordered_set<std::string> present;
    if (!acceptDuplicates)
        for (int i = 0; i < images.Count(); ++i)
            present.insert(images.Items(i).FileName);
    std::vector<TWallpaperRow> added;
    // Rows for the entries made so far go in also when an unexpected error
    // ends the run: every entry keeps its row.
    struct TAppendAtEnd {
        TWallpaperRows& Rows;
        std::vector<TWallpaperRow>& Added;
        // The destructor runs on a normal return and when an uncaught error leaves the loop, so
        // the rows made so far arrive in one Append either way.
        ~TAppendAtEnd()
        {
            if (!Added.empty())
                Rows.Append(std::move(Added));
        }
    } appendAtEnd{rows, added};
    for (const std::string& file : files) {
        // Because each added file joins the set, a path repeated later in the same run is reported
        // as a duplicate too.
        if (!acceptDuplicates && present.count(file)) {
            report.Duplicates.push_back(file);
            continue;
        }
        try {
            const TImageData& entry = images.AddFile(file);
            TWallpaperRow row;
            // The new entry is the last one, so its position is Count() - 1.
            row.Index = images.Count() - 1;
            row.Properties = std::make_unique<TFileProperties>(maker.Make(entry));
            added.push_back(std::move(row));
            present.insert(file);
        } catch (const EQuindleError& e) {
            report.Unreadable.emplace_back(file, e.what());
        }
    }
    // Counts rows made, which excludes duplicates and unreadable files.
    report.Added = static_cast<int>(added.size());
    return report;
}

}  // namespace qr
