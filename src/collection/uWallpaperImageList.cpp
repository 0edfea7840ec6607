/*
 * Keeps a collection's entries in order, each owned through its own heap object so that an entry's
 * address stays fixed while the vector of owners grows, shrinks or swaps slots. AddFile and Add
 * append at the end, Items reads by position with a bounds check, the move calls swap neighbouring
 * slots after the matching Can test, and Delete finds an entry by its address. A reference or
 * pointer to an entry stays valid until that entry is deleted or the list is cleared.
 */
#include "collection/uWallpaperImageList.h"

#include <algorithm>
#include <utility>

#include "collection/uCollectionError.h"
#include "collection/uImageFileInfo.h"
#include "collection/uPackageText.h"

namespace qr {

TImageData& TWallpaperImageList::AddFile(const std::string& path)
{
    // The name is tested before any file is opened, so a rejected name reads nothing and appends
    // nothing.
    if (!CanStoreFileName(path))
        throw ECollectionError("a collection cannot keep the file name " + path +
                               ": it holds a \"|\" or a line break, or starts with \"*\"");
    // The order of the reads is the order the facts are asked for: the first
    // reader that opens the file reports a missing one.
    TImageFileInfo info;
    info.SetFileName(path);
    // The entry is held locally until every read has succeeded; when a reader raises, it is
    // destroyed and the list is left as it was.
    auto entry = std::make_unique<TImageData>();
    entry->BitCount = info.GetBitCount();
    entry->Modified = info.GetModified();
    entry->Height = info.GetHeight();
    entry->Width = info.GetWidth();
    entry->FileSize = info.GetFileSize();
    entry->FileName = path;
    // Only the owning pointer moves into the vector, so the reference returned below stays valid
    // after later appends.
    FItems.push_back(std::move(entry));
    return *FItems.back();
}

void TWallpaperImageList::Add(std::unique_ptr<TImageData> entry)
{
    FItems.push_back(std::move(entry));
}

TImageData& TWallpaperImageList::Items(int index)
{
    // The non-const form forwards to the const one so the bounds check is written once; the
    // const_cast is sound because this object is not const.
    return const_cast<TImageData&>(std::as_const(*this).Items(index));
}

const TImageData& TWallpaperImageList::Items(int index) const
{
    // For example, position 5 of a three-entry list raises "no entry at position 5 of 3".
    if (index < 0 || index >= Count())
        throw ECollectionError("no entry at position " + std::to_string(index) + " of " + std::to_string(Count()));
    return *FItems[static_cast<std::size_t>(index)];
}

// Negative positions can move nowhere.
bool TWallpaperImageList::CanMoveDown(int index) const { return index >= 0 && index < Count() - 1; }

// With three entries, only positions 1 and 2 can move up and only positions 0 and 1 can move down.
bool TWallpaperImageList::CanMoveUp(int index) const { return index > 0 && index < Count(); }

void TWallpaperImageList::MoveDown(int index)
{
    if (CanMoveDown(index))
        std::swap(FItems[static_cast<std::size_t>(index)], FItems[static_cast<std::size_t>(index) + 1]);
}

void TWallpaperImageList::MoveUp(int index)
{
    if (CanMoveUp(index))
        std::swap(FItems[static_cast<std::size_t>(index)], FItems[static_cast<std::size_t>(index) - 1]);
}

// Erasing the owner destroys the entry; entries after it shift down one position, but their
// addresses do not change.
void TWallpaperImageList::Delete(const TImageData* entry)
{
    const auto it = std::find_if(FItems.begin(), FItems.end(), [entry](const auto& item) { return item.get() == entry; });
    if (it != FItems.end())
        FItems.erase(it);
}

}  // namespace qr
