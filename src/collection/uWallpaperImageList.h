#pragma once
// One wallpaper entry and the ordered entries of one collection. An entry's
// position in its list is its identity for the rest of the program.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qr {

// The facts of one picture, read once when the entry was made and never
// refreshed. Numbers not found are 0; FileSize is -1 when no file was found.
struct TImageData {
    std::int32_t BitCount = 0;
    double Modified = 0;  // last write, days since 1899-12-30 local time; 0: none
    std::string FileName;
    std::int32_t Height = 0;
    std::int32_t FileSize = 0;
    std::int32_t Width = 0;

    bool operator==(const TImageData&) const = default;
};

class TWallpaperImageList {
public:
    TWallpaperImageList() = default;
    TWallpaperImageList(const TWallpaperImageList&) = delete;
    TWallpaperImageList& operator=(const TWallpaperImageList&) = delete;

    // Reads the facts of the file (TImageFileInfo) into a new entry and
    // appends it. Raises the reader's error, appending nothing, when the file
    // is missing, unreadable or a picture the readers cannot handle, and
    // ECollectionError for a name that the package file cannot hold.
    TImageData& AddFile(const std::string& path);
    // Appends an entry built elsewhere (the package reader).
    void Add(std::unique_ptr<TImageData> entry);

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    // Raises ECollectionError when index is not a position of the list.
    TImageData& Items(int index);
    const TImageData& Items(int index) const;

    bool CanMoveDown(int index) const;
    bool CanMoveUp(int index) const;
    // Swap the entry with its neighbour below (above); nothing when it cannot move.
    void MoveDown(int index);
    void MoveUp(int index);

    // Removes and destroys the entry, found by identity; nothing when it is
    // not in the list.
    void Delete(const TImageData* entry);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TImageData>> FItems;
};

}  // namespace qr
