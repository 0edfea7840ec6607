#pragma once
// The collection's part of the Control Panel's start: the sample list of the
// first start, the import of the legacy list, the choice and the reading of
// the package file, and the collection that must exist afterwards.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "collection/uCollectionList.h"

namespace qr {

class TOptions;

// The sample pictures shipped in the folder "collection" of the program
// folder, as the lines of the sample list name them after the program folder.
extern const std::array<std::string_view, 17> SamplePictures;

inline constexpr std::string_view LegacyListName = "wallp.sl";
inline constexpr std::string_view DefaultPackageName = "collect.qdl";

// The package file: CurrentCollectionFile, or the working folder and
// "collect.qdl" when that is empty. While the working files live apart from
// the program folder, a CurrentCollectionFile naming the program folder's
// "collect.qdl" (the default a start in the other layout stored) names the
// working folder's: the package was carried over with the other working files
// (see uFolderLayout.h), and the two layouts are never mixed.
std::string PackageFileName(TOptions& options);

// The text of "wallp.sl" naming the samples: program folder + sample, CR LF.
std::string SampleListText(const std::string& programFolder);
// Writes that list as "wallp.sl" in the working folder. A "wallp.sl" already
// there is an older version's list waiting to be imported: it is kept, and
// the samples it does not name yet are added after its lines.
void WriteSampleList(const std::string& workingFolder, const std::string& programFolder);

struct TLegacyImport {
    bool Found = false;                 // "wallp.sl" was there and was imported (then deleted)
    int Added = 0;                      // entries made
    std::vector<std::string> Unusable;  // listed files whose facts could not be read
};

// Imports "wallp.sl" of the working folder into the package file and deletes
// it. The listed files that exist, in order, become entries of the package's
// collection "Default" (made at the end when there is none); files that
// collection already holds are not added again, so a repeated first start
// adds nothing twice. The package's other collections stay: an import never
// replaces a package. The package is written even when nothing was added (a
// missing one then becomes an empty file). Raises when the list or the
// package cannot be read or written; "wallp.sl" then stays for the next start.
// Leaves list holding the package as written.
TLegacyImport ImportLegacyList(TCollectionList& list, const std::string& workingFolder, const std::string& packageFile);

struct TCollectionStartup {
    std::string PackageFile;          // the file chosen, which edits write back to
    bool SampleListWritten = false;
    TLegacyImport Import;
    bool DefaultMade = false;         // no collection existed: an empty "Default" was made
    std::vector<std::string> Errors;  // each step that failed, in order; later steps still ran
};

// The entry point for the start of the Control Panel, to be called where the
// window's creation writes the sample list (before FirstVer2Run is cleared).
// In order:
//  1. removes what a save cut short by a crash left beside the package file
//     (the single-instance lock must be held);
//  2. when FirstVer2Run is true, writes the sample list (WriteSampleList);
//  3. imports "wallp.sl" when it exists (ImportLegacyList);
//  4. reads the package file into list (LoadFromFile; no file is no error);
//  5. when list has no collection, adds an empty "Default" (not yet saved:
//     the first edit writes it).
// A step that fails is noted in Errors and the next step runs. The list is
// read in step 4 rather than at the window's later loading step: nothing in
// between reads it or changes the files. list.LastRead() tells what the read
// left out; the first save then keeps the old file aside.
TCollectionStartup StartCollections(TCollectionList& list, TOptions& options);

}  // namespace qr
