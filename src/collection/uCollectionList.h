#pragma once
// The named collections of one package file, and the reading and writing of
// that file.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collection/uWallpaperImageList.h"

namespace qr {

class TWallpaperCollection {
public:
    explicit TWallpaperCollection(std::string name = {}) : Name(std::move(name)) {}

    std::string Name;  // may be empty
    TWallpaperImageList Images;
};

// What the last read left out. A file with any of these is copied aside
// before it is first rewritten, so nothing in it is lost.
struct TPackageReadReport {
    int SkippedLines = 0;        // not an entry line, or an entry line before any header
    int TrimmedLines = 0;        // entries read with text after their sixth "|", which is dropped
    int DroppedCollections = 0;  // a second header of a name already read: that collection and its lines
    bool Incomplete = false;     // reading stopped at a NUL or at MaxPackageBytes / MaxPackageItems

    bool Damaged() const { return SkippedLines || TrimmedLines || DroppedCollections || Incomplete; }
};

class TCollectionList {
public:
    TCollectionList() = default;
    TCollectionList(const TCollectionList&) = delete;
    TCollectionList& operator=(const TCollectionList&) = delete;

    // Appends the collection and takes it (collection becomes null) unless
    // another collection has the same name (exactly, letter case counts):
    // then returns false and the caller keeps it.
    bool Add(std::unique_ptr<TWallpaperCollection>& collection);
    // True when a collection other than the given one has the name.
    bool NameTaken(const TWallpaperCollection* collection, std::string_view name) const;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises ECollectionError when index is not a position of the list.
    TWallpaperCollection& Items(int index) const;
    // The collection at index; null when index is outside the list (as the
    // current collection is, by CollectionIndex).
    TWallpaperCollection* Current(int index) const;
    void Clear() { FItems.clear(); }

    // Replaces the list with the file's content. Unreadable lines are skipped
    // and reading goes on (see LastRead). Raises EOSError when the file cannot
    // be opened or read (ENOENT: there is none; any other cause is told once
    // through ReportFailure), ECollectionError when it is
    // larger than MaxPackageBytes; the list is then empty.
    void LoadFromFile(const std::string& path);
    // Replaces the file whole with the list, atomically: a failure or a crash
    // at any moment leaves the previous file as it was. When the last load
    // of this file left something out (LastRead().Damaged(), or the file
    // could not be read), the old file is first kept as "<path>.bad-<date>-
    // <time>" (see LastBackup). A file the last load could not read at all
    // (not missing) is never rewritten: ECollectionError. Raises EOSError when the file or its backup
    // cannot be written, ECollectionError when a name cannot be stored (see
    // CanStoreName, CanStoreFileName); the file is then untouched.
    void SaveToFile(const std::string& path);

    // The package text of the list, and the list of a package text.
    std::string WriteText() const;
    void ReadText(std::string_view text);

    const TPackageReadReport& LastRead() const { return FLastRead; }
    // The backup made by the last SaveToFile; empty when it made none.
    const std::string& LastBackup() const { return FLastBackup; }

private:
    std::vector<std::unique_ptr<TWallpaperCollection>> FItems;
    TPackageReadReport FLastRead;
    std::string FNeedsBackup;  // the file (resolved) to keep aside before its next rewrite
    std::string FUnread;       // the file (resolved) the last load could not read: never rewritten
    std::string FLastBackup;
};

// Adds an empty collection "Default" to a list that has none, so that
// pictures can always be added. True when it did.
bool EnsureDefaultCollection(TCollectionList& list);

}  // namespace qr
