/*
 * Runs the collection's part of the Control Panel's start as a series of steps. Each step is
 * wrapped by Step, so an EQuindleError is noted in the result and the next step still runs. The
 * steps choose the package file, remove leftover temporaries, write the sample list on a first
 * run, merge the legacy list into Default and save it, and read the package. A list left empty
 * then gets an empty Default.
 */
#include "collection/uCollectionStartup.h"

#include <cerrno>
#include <filesystem>
#include <unordered_set>

#include "collection/uFormatOneReader.h"
#include "collection/uImageFileInfo.h"
#include "collection/uPackageText.h"
#include "platform/uTextFile.h"
#include "platform/uAtomicFile.h"
#include "platform/uPlatform.h"
#include "settings/uOptions.h"

namespace qr {

// Paths relative to the program folder; SampleListText appends each directly to that folder, which
// therefore must end with a separator.
const std::array<std::string_view, 17> SamplePictures = {
    "collection/800voyBorged.jpg", "collection/aston3-600.jpg",  "collection/car1.jpg",
    "collection/car2.jpg",         "collection/cartoon1.jpg",    "collection/cartoon2.jpg",
    "collection/flower.jpg",       "collection/flower2.jpg",     "collection/jedi.jpg",
    "collection/mercedes.jpg",     "collection/nature1.jpg",     "collection/parrot.jpg",
    "collection/rose.jpg",         "collection/ship_in_sea.jpg", "collection/terminator3.jpg",
    "collection/sla_mercedes.jpg", "collection/z8-bmw-2.jpg",
};

namespace {

constexpr std::string_view DefaultName = "Default";

// Returns the first collection named exactly Default, else appends one; Add cannot refuse it since
// no collection has that name, so the reference taken before the move stays valid.
TWallpaperCollection& DefaultCollection(TCollectionList& list)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i).Name == DefaultName)
            return list.Items(i);
    auto collection = std::make_unique<TWallpaperCollection>(std::string(DefaultName));
    TWallpaperCollection& made = *collection;
    list.Add(collection);
    return made;
}

// Runs one step; a failure is noted and the start goes on.
template <class F>
void Step(TCollectionStartup& result, F&& step)
{
    // Only EQuindleError is caught, so any other exception leaves StartCollections.
    try {
        step();
    } catch (const EQuindleError& e) {
        result.Errors.emplace_back(e.what());
    }
}

}  // namespace

std::string PackageFileName(TOptions& options)
{
    IProgramFolders& folders = Platform().Folders();
    const std::string fileName = options.CurrentCollectionFile();
    const std::string workingFolder = folders.WorkingFolder();
    // With working folder /home/u/.q/ and program folder /opt/q/, a stored /opt/q/collect.qdl
    // becomes /home/u/.q/collect.qdl; when the two folders are equal the stored name is kept.
    if (fileName.empty() || (workingFolder != folders.ProgramFolder() &&
                             fileName == folders.ProgramFolder() + std::string(DefaultPackageName)))
        return workingFolder + std::string(DefaultPackageName);
    return fileName;
}

std::string SampleListText(const std::string& programFolder)
{
    std::string text;
    for (std::string_view sample : SamplePictures) {
        text += programFolder;
        text += sample;
        text += LineEnd;
    }
    return text;
}

void WriteSampleList(const std::string& workingFolder, const std::string& programFolder)
{
    const std::string fileName = workingFolder + std::string(LegacyListName);
    // A list already there is an older version's list, not yet imported:
    // the samples are added to it, each once, rather than replacing it.
    std::string text;
    std::unordered_set<std::string> listed;
    // Lines already there go into listed exactly as written, so a sample they already name is not
    // appended again.
    if (FileSizeOf(fileName) != -1) {
        text = AsText(*ReadCollectionFile(fileName));
        ForEachLine(text, [&](std::string_view line) {
            listed.emplace(line);
            return true;
        });
        // A last line without a line end gets one, so the first appended sample starts on its own
        // line.
        if (!text.empty() && text.back() != '\n' && text.back() != '\r')
            text += LineEnd;
    }
    ForEachLine(SampleListText(programFolder), [&](std::string_view line) {
        if (!listed.contains(std::string(line))) {
            text += line;
            text += LineEnd;
        }
        return true;
    });
    WriteFileAtomically(fileName, text);
}

TLegacyImport ImportLegacyList(TCollectionList& list, const std::string& workingFolder, const std::string& packageFile)
{
    TLegacyImport result;
    const std::string legacy = workingFolder + std::string(LegacyListName);
    if (FileSizeOf(legacy) == -1)
        return result;
    TFormatOneReader reader;
    reader.Read(legacy);

    try {
        list.LoadFromFile(packageFile);
    } catch (const EOSError& e) {
        // With no package the list is left empty, and the save below creates the file.
        if (e.ErrorNumber() != ENOENT)
            throw;
    }
    // Default is looked up or made only when there are files to add.
    if (!reader.Files.empty()) {
        TWallpaperImageList& images = DefaultCollection(list).Images;
        std::unordered_set<std::string> held;
        for (int i = 0; i < images.Count(); ++i)
            held.insert(images.Items(i).FileName);
        for (const std::string& file : reader.Files) {
            if (held.contains(file))
                continue;
            // One unreadable picture does not cost the others.
            try {
                images.AddFile(file);
                ++result.Added;
            } catch (const EQuindleError&) {
                result.Unusable.push_back(file);
            }
        }
    }
    // The legacy file is deleted only after this save succeeded, so a failed save keeps it for the
    // next start.
    list.SaveToFile(packageFile);
    std::error_code ec;
    // remove returns false with no error code when the file is already gone, which is not treated
    // as a failure.
    if (!std::filesystem::remove(legacy, ec) && ec)
        throw EOSError("cannot delete " + legacy, ec.value());
    result.Found = true;
    return result;
}

TCollectionStartup StartCollections(TCollectionList& list, TOptions& options)
{
    TCollectionStartup result;
    const std::string programFolder = Platform().Folders().ProgramFolder();
    const std::string workingFolder = Platform().Folders().WorkingFolder();
    Step(result, [&] { result.PackageFile = PackageFileName(options); });
    Step(result, [&] {
        RemoveLeftoverTemporaries(result.PackageFile);
        RemoveLeftoverTemporaries(workingFolder + std::string(LegacyListName));
    });
    Step(result, [&] {
        if (options.FirstVer2Run()) {
            WriteSampleList(workingFolder, programFolder);
            result.SampleListWritten = true;
        }
    });
    // The import loads and saves the package, and the next step reads it again, so list and
    // LastRead end up reflecting the file as written.
    Step(result, [&] { result.Import = ImportLegacyList(list, workingFolder, result.PackageFile); });
    Step(result, [&] {
        try {
            list.LoadFromFile(result.PackageFile);
        } catch (const EOSError& e) {
            if (e.ErrorNumber() != ENOENT)
                throw;
        }
    });
    // Runs whatever the steps did, so a list returned normally always holds at least one
    // collection.
    result.DefaultMade = EnsureDefaultCollection(list);
    return result;
}

}  // namespace qr
