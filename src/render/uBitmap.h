#pragma once
// The raster every picture is decoded into and fitted in.
//
// Pixels are 24-bit, stored B,G,R (the byte order of a 24-bit device-independent
// bitmap), rows top-down, each row padded to a multiple of 4 bytes. That makes a
// row of the bitmap a row of a BMP file and of a QImage::Format_BGR888 as they
// stand, so writing and showing need no conversion.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qr {

class TBitmap {
public:
    // The largest picture any decoder will allocate: 2^28 pixels (16384 x 16384,
    // or a 21600 x 10800 panorama), about 800 MB at 24 bits. Anything larger is
    // refused before a byte is allocated.
    static constexpr std::uint64_t MaxPixels = std::uint64_t{1} << 28;
    static constexpr int MaxSide = 65535;

    TBitmap() = default;
    TBitmap(TBitmap&&) noexcept = default;
    TBitmap& operator=(TBitmap&&) noexcept = default;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    std::size_t Stride() const { return FStride; }
    std::size_t ByteSize() const { return FStride * static_cast<std::size_t>(FHeight); }

    std::uint8_t* Scanline(int y) { return FBits.get() + FStride * static_cast<std::size_t>(y); }
    const std::uint8_t* Scanline(int y) const { return FBits.get() + FStride * static_cast<std::size_t>(y); }
    std::uint8_t* Bits() { return FBits.get(); }
    const std::uint8_t* Bits() const { return FBits.get(); }

    // A bitmap whose size is set anew starts out white.
    void SetSize(int width, int height);
    // For decoders that write every pixel themselves: the memory is not touched,
    // so a picture costs physical memory only as its rows are decoded.
    void SetSizeUninitialized(int width, int height);
    void Clear();
    void Swap(TBitmap& other) noexcept;

    // BGR of one pixel; for tests and small jobs, not for inner loops.
    std::uint32_t PixelRGB(int x, int y) const;  // 0xRRGGBB

    static std::size_t StrideFor(int width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }
    static bool SizeAllowed(std::int64_t width, std::int64_t height);

private:
    int FWidth = 0;
    int FHeight = 0;
    std::size_t FStride = 0;
    std::unique_ptr<std::uint8_t[]> FBits;
};

}  // namespace qr
