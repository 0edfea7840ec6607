#pragma once
// Writes a bitmap as a Windows BMP file: the 14-byte file header, a 40-byte
// BITMAPINFOHEADER, then the rows bottom-up at 24 bits, each padded to a
// multiple of 4 bytes. An empty bitmap is written as a file of 0 bytes.
#include <string>

#include "platform/uQuindleError.h"
#include "render/uBitmap.h"

namespace qr {

// The file cannot be created at all (a folder not writable, a file that is
// read-only, a folder in the way). Other failures, such as a full disk, are
// plain EOSErrors: another name would not help them.
class EFileCreateError : public EOSError {
public:
    EFileCreateError(const std::string& fileName, int errorNumber);
};

// The bytes of the two headers for a bitmap of this size.
constexpr std::size_t BmpHeaderSize = 14 + 40;
void MakeBmpHeader(int width, int height, std::uint8_t (&header)[BmpHeaderSize]);

// Replaces the file whole: the bitmap goes to a temporary file in the same
// folder that is then renamed over the old one, so a desktop reading the file
// sees either the previous picture or the new one, never a part. Where no
// temporary file can be made beside it, the file is rewritten in place.
// The temporary files of writes that were killed are removed first. A
// symbolic link at fileName is replaced, its target left alone.
void SaveBitmapToFile(const TBitmap& bitmap, const std::string& fileName);

// Removes the temporary files (".quindle-XXXXXX") that writes killed midway
// left in folder (with its trailing separator); one still being written is
// locked by its writer and stays. Returns how many went.
int RemoveLeftoverBitmapTemporaries(const std::string& folder);

}  // namespace qr
