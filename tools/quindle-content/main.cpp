// Makes the content shipped in the program folder: the sample pictures in
// collection/ and the change sounds in sounds/. All of it is painted and
// synthesised here, so the build needs no files from elsewhere.
//   quindle-content PROGRAM_FOLDER
#include <filesystem>
#include <iostream>

#include "uSamplePictures.h"
#include "uSampleSounds.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: quindle-content PROGRAM_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code ec;
    for (const char* sub : {"collection", "sounds"})
        std::filesystem::create_directories(folder / sub, ec);
    if (!qr::content::WriteSamplePictures((folder / "collection").string()) ||
        !qr::content::WriteSampleSounds((folder / "sounds").string())) {
        std::cerr << "quindle-content: cannot write into " << folder.string() << "\n";
        return 1;
    }
    return 0;
}
