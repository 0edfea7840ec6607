#pragma once
// The program's folders on Linux: the shipped parts beside the executable or
// in the installed data folder, and the working files there or in the user's
// $XDG_DATA_HOME/QuindleReri, as the rules of uFolderLayout decide.
#include <mutex>
#include <string>

#include "platform/uFolderLayout.h"
#include "platform/uProgramFolders.h"

namespace qr {

class TLinuxProgramFolders final : public IProgramFolders {
public:
    struct TPlaces {
        std::string ExecutableFolder;  // resolved
        std::string InstalledData;     // the data folder of an install, relative to ExecutableFolder
        std::string Home;              // the user's home folder
        std::string DataHome;          // $XDG_DATA_HOME, or else Home/.local/share
    };
    // The places of this process: its executable, its build's install layout
    // and the user's environment.
    static TPlaces ProcessPlaces();

    explicit TLinuxProgramFolders(TPlaces places = ProcessPlaces()) : FPlaces(std::move(places)) {}

    // Each is settled at its first question and then kept. Settling the
    // working folder may make the per-user folder (0700), seeded from the
    // program folder's working files; a folder that cannot be made is still
    // the answer, and writing into it then fails with its cause.
    std::string ProgramFolder() override;
    std::string WorkingFolder() override;

private:
    TPlaces FPlaces;
    std::once_flag FProgramSettled;
    std::once_flag FWorkingSettled;
    std::string FProgramFolder;
    std::string FWorkingFolder;
};

// What the running user may do with folder.
TFolderFacts FolderFactsOf(const std::string& folder);

// Makes path and each missing folder above it, 0700 (as the XDG rules ask for
// the user's folders); folders that exist are left as they are.
void MakePrivateFolders(const std::string& path);

// Makes folder (and missing parents, 0700 as the XDG rules ask) holding a
// copy of each of SeededWorkingFiles found in seedFrom. It appears whole or
// not at all: a folder made meanwhile by another process is left as it is.
void MakeSeededFolder(const std::string& folder, const std::string& seedFrom);

}  // namespace qr
