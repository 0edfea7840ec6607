#pragma once
// The facts of one picture file, read when asked: width, height and bits per
// pixel from the header (never by decoding), size, last-write time and the
// name of the file's type.
#include <cstdint>
#include <string>

namespace qr {

class TImageFileInfo {
public:
    const std::string& FileName() const { return FFileName; }
    // A new name forgets the facts read for the old one.
    void SetFileName(const std::string& name);

    // Width, height and bits per pixel are read together on the first ask.
    // Raises the picture reader's error (EImageError) when the file cannot be
    // opened or its format cannot be read; a file whose format is simply not
    // known by its content and that is no bitmap gives 0 x 0 x 0.
    std::int32_t GetBitCount();
    std::int32_t GetHeight();
    std::int32_t GetWidth();
    // Read afresh at each ask.
    double GetModified() const;
    std::int32_t GetFileSize() const;
    std::string GetTypeName() const;

private:
    void ReadFacts();

    std::string FFileName;
    std::int32_t FBitCount = 0;
    std::int32_t FHeight = 0;
    std::int32_t FWidth = 0;
    bool FFactsRead = false;
};

// The size of the file in bytes (at most 2^31 - 1), 0 for a folder, -1 when
// there is nothing of that name. Not -1 is the program's test that a file
// exists.
std::int32_t FileSizeOf(const std::string& fileName);
// The last-write time in local time as a date-time, as the package file keeps
// it; 0 when it cannot be converted. Raises EOSError (ENOENT when missing).
double ModifiedOf(const std::string& fileName);
// The extension with its dot as the file name ends ("." for "name."),
// empty when the name has none.
std::string ExtensionWithDot(const std::string& fileName);

}  // namespace qr
