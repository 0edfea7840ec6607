#pragma once
// The wallpaper file as the program writes it, read for drawing: a Windows
// bitmap with the 14-byte file header, the 40-byte info header, 24 bits per
// pixel uncompressed, rows bottom-up, each padded to 4 bytes, B,G,R. Any
// other file is refused: the picture was fitted by this program, so anything
// else means the file is not the one it wrote.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/uFileBytes.h"
#include "platform/uQuindleError.h"

namespace qr {

class EWallpaperBitmapError : public EQuindleError {
public:
    using EQuindleError::EQuindleError;
};

class TWallpaperBitmap {
public:
    // Raises EOSError when the file cannot be read and EWallpaperBitmapError,
    // naming the file and the reason, when it is not such a bitmap.
    explicit TWallpaperBitmap(const std::string& path);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Row y counted from the top: Width() B,G,R triples in the file's bytes.
    const std::uint8_t* Row(int y) const
    {
        return FBytes.Bytes().data() + FOffset + static_cast<std::size_t>(FHeight - 1 - y) * FStride;
    }

private:
    TFileBytes FBytes;
    int FWidth = 0;
    int FHeight = 0;
    std::size_t FOffset = 0;
    std::size_t FStride = 0;
};

}  // namespace qr
