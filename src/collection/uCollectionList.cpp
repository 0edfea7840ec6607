/*
 * Holds the named collections of a package file and turns them to and from package text, with
 * ReadText recording in FLastRead what it left out. LoadFromFile and SaveToFile share resolved
 * paths. FNeedsBackup marks a file whose read was damaged, so the next save to it copies it aside
 * once. FUnread marks a file that could not be read, so it is never rewritten.
 */
#include "collection/uCollectionList.h"

#include <cerrno>
#include <filesystem>
#include <unordered_set>

#include "collection/uCollectionError.h"
#include "collection/uPackageText.h"
#include "platform/uTextFile.h"
#include "platform/uAtomicFile.h"
#include "platform/uFailureNotes.h"
#include "platform/uFileBytes.h"

namespace qr {

namespace {

namespace fs = std::filesystem;

// The file a path designates, so that a load and a save through different
// spellings or links are known to concern the same file.
std::string Resolved(const std::string& path)
{
    // weakly_canonical resolves links and dot parts; if it fails the absolute path is tried, and
    // if that fails too the path is returned as given.
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec)
        resolved = fs::absolute(path, ec);
    return ec ? path : resolved.string();
}

}  // namespace

bool TCollectionList::Add(std::unique_ptr<TWallpaperCollection>& collection)
{
    if (!collection || NameTaken(collection.get(), collection->Name))
        return false;
    FItems.push_back(std::move(collection));
    return true;
}

bool TCollectionList::NameTaken(const TWallpaperCollection* collection, std::string_view name) const
{
    for (const auto& item : FItems)
        if (item.get() != collection && item->Name == name)
            return true;
    return false;
}

TWallpaperCollection& TCollectionList::Items(int index) const
{
    TWallpaperCollection* collection = Current(index);
    if (!collection)
        throw ECollectionError("no collection at position " + std::to_string(index) + " of " +
                               std::to_string(Count()));
    return *collection;
}

TWallpaperCollection* TCollectionList::Current(int index) const
{
    return index >= 0 && index < Count() ? FItems[static_cast<std::size_t>(index)].get() : nullptr;
}

std::string TCollectionList::WriteText() const
{
    // The estimate reserves room once, at 3 bytes per header beyond its name and 48 per entry
    // beyond its file name. A collection Default holding two 10-byte file names reserves 10 + 116
    // = 126 bytes, and a low estimate only costs a regrowth.
    std::size_t size = 0;
    for (const auto& collection : FItems) {
        size += collection->Name.size() + 3;
        for (int i = 0; i < collection->Images.Count(); ++i)
            size += collection->Images.Items(i).FileName.size() + 48;
    }
    std::string text;
    text.reserve(size);
    for (const auto& collection : FItems) {
        // Names are checked as they are written, so an unstorable name raises after part of the
        // text is built; that text is discarded with the exception.
        if (!CanStoreName(collection->Name))
            throw ECollectionError("a package file cannot keep the collection name \"" + collection->Name +
                                   "\": it holds a line break");
        AppendHeaderLine(text, collection->Name);
        const TWallpaperImageList& images = collection->Images;
        for (int i = 0; i < images.Count(); ++i) {
            const TImageData& entry = images.Items(i);
            if (!CanStoreFileName(entry.FileName))
                throw ECollectionError("a package file cannot keep the file name " + entry.FileName);
            AppendEntryLine(text, entry);
        }
    }
    return text;
}

void TCollectionList::ReadText(std::string_view text)
{
    Clear();
    FLastRead = {};
    // Reading stops at the first NUL, and whatever follows it counts as left out.
    const std::string_view readable = TextBeforeNul(text);
    FLastRead.Incomplete = readable.size() != text.size();

    // Names already in the list: the first collection of a name wins, as
    // Add would decide, without a scan of the list for every header.
    std::unordered_set<std::string_view> names;
    TWallpaperImageList* receiving = nullptr;
    bool dropping = false;
    int items = 0;
    ForEachLine(SkipByteOrderMark(readable), [&](std::string_view line) {
        // Checked before each line, so at most MaxPackageItems headers and entries are kept
        // together; empty and skipped lines do not count.
        if (items == MaxPackageItems) {
            FLastRead.Incomplete = true;
            return false;
        }
        if (line.empty())
            return true;  // holds nothing, so nothing is lost
        if (line[0] == '*') {
            auto collection = std::make_unique<TWallpaperCollection>(std::string(line.substr(1)));
            // A repeated header drops its collection and, through dropping, every entry line up to
            // the next header; those lines are not counted as skipped.
            dropping = names.contains(collection->Name);
            if (dropping) {
                ++FLastRead.DroppedCollections;
                receiving = nullptr;
                return true;
            }
            receiving = &collection->Images;
            FItems.push_back(std::move(collection));
            // The view is taken from the stored Name, which its unique_ptr keeps in place, so it
            // stays valid for the whole read.
            names.insert(FItems.back()->Name);
            ++items;
            return true;
        }
        if (dropping)
            return true;
        auto entry = std::make_unique<TImageData>();
        bool trailing = false;
        // An entry line before any header, or one ParseEntryLine rejects, only adds to
        // SkippedLines.
        if (!receiving || !ParseEntryLine(line, *entry, trailing)) {
            ++FLastRead.SkippedLines;
            return true;
        }
        FLastRead.TrimmedLines += trailing ? 1 : 0;
        receiving->Add(std::move(entry));
        ++items;
        return true;
    });
}

void TCollectionList::LoadFromFile(const std::string& path)
{
    Clear();
    FLastRead = {};
    // Until it is known to have been read whole, the file is kept aside
    // before it is rewritten.
    FNeedsBackup = Resolved(path);
    FUnread.clear();
    try {
        ReadText(AsText(*ReadCollectionFile(path)));
    } catch (const EOSError& e) {
        // A file that cannot be read (permissions, a folder in its place) is
        // not damaged: it is left as it is, never replaced by what this list holds.
        if (e.ErrorNumber() != ENOENT) {
            // Only a cause other than a missing file marks the file unread; a missing file holds
            // nothing to protect.
            FUnread = FNeedsBackup;
            ReportFailure(std::string(e.what()) + "; the package file is left as it is");
        }
        FNeedsBackup.clear();
        throw;
    }
    // A damaged read keeps FNeedsBackup set until a save to this same file.
    if (!FLastRead.Damaged())
        FNeedsBackup.clear();
}

void TCollectionList::SaveToFile(const std::string& path)
{
    // The text is built first, so a name that cannot be stored raises before any backup or write.
    const std::string text = WriteText();
    FLastBackup.clear();
    if (!FUnread.empty() && Resolved(path) == FUnread)
        throw ECollectionError("the package file " + path + " could not be read, so it is not rewritten");
    try {
        // A copy is made only when saving to the resolved file that was loaded and that still
        // exists; clearing FNeedsBackup afterwards stops later saves from copying again.
        if (!FNeedsBackup.empty() && Resolved(path) == FNeedsBackup && TFileBytes::FileExists(FNeedsBackup)) {
            FLastBackup = KeepAsideUnderDatedName(FNeedsBackup, ".bad-", [&](const std::string& backup) {
                KeepFileAs(FNeedsBackup, backup);
            });
            FNeedsBackup.clear();
        }
        WriteFileAtomically(path, text);
    } catch (const EOSError& e) {
        ReportFailure(e.what());
        throw;
    }
}

bool EnsureDefaultCollection(TCollectionList& list)
{
    if (list.Count() > 0)
        return false;
    auto collection = std::make_unique<TWallpaperCollection>("Default");
    return list.Add(collection);
}

}  // namespace qr
