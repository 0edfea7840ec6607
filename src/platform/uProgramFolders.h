#pragma once
// Where the program's files are. The shipped parts (the sample pictures, the
// sounds, the help pages) are read from the program folder and never written;
// the working files (the package file, the sound lists, the wallpaper bitmap,
// the legacy list) live in the working folder: the program folder itself where
// that folder is the user's own, else a folder of the user's (see uFolderLayout.h).
#include <string>

namespace qr {

class IProgramFolders {
public:
    virtual ~IProgramFolders() = default;
    // The folder of the shipped, read-only parts, with its trailing separator.
    virtual std::string ProgramFolder() = 0;
    // The folder of the working files, with its trailing separator. The same
    // answer for the life of the process.
    virtual std::string WorkingFolder() = 0;
};

}  // namespace qr
