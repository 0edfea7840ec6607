/*
 * Checks that a file read into memory is an uncompressed, bottom-up, 24-bit Windows bitmap whose
 * pixel rows lie wholly inside the file. It records the size, pixel offset and row stride, so Row
 * can point straight into the file's bytes.
 */
#include "platform/linux/desktop/uWallpaperBitmap.h"

namespace qr {

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::int64_t MaxSide = 65535;

// Little-endian reads. The top byte is widened first, so shifting it by 24 cannot overflow a
// signed int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::int32_t S32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

}  // namespace

TWallpaperBitmap::TWallpaperBitmap(const std::string& path) : FBytes(path)
{
    const auto bytes = FBytes.Bytes();
    // Every refusal throws one EWallpaperBitmapError that names the file and the reason.
    auto refuse = [&](const std::string& reason) {
        throw EWallpaperBitmapError(path + " is not a 24-bit Windows bitmap: " + reason);
    };
    if (bytes.size() < FileHeaderSize + InfoHeaderSize)
        refuse("the file is too short for its headers");
    const std::uint8_t* p = bytes.data();
    if (p[0] != 'B' || p[1] != 'M')
        refuse("it does not start with BM");
    const std::uint32_t pixelOffset = U32(p + 10);
    const std::uint8_t* info = p + FileHeaderSize;
    if (U32(info) != InfoHeaderSize)
        refuse("its info header has " + std::to_string(U32(info)) + " bytes, not 40");
    // Width and height are read signed: a negative height marks top-down rows, which are refused
    // below.
    const std::int64_t width = S32(info + 4);
    const std::int64_t height = S32(info + 8);
    if (U16(info + 12) != 1)
        refuse("it has " + std::to_string(U16(info + 12)) + " colour planes, not 1");
    if (U16(info + 14) != 24)
        refuse("it has " + std::to_string(U16(info + 14)) + " bits per pixel, not 24");
    if (U32(info + 16) != 0)
        refuse("it is compressed");
    if (width <= 0 || height == 0)
        refuse("its size " + std::to_string(width) + " x " + std::to_string(height) + " is empty");
    if (height < 0)
        refuse("its rows are stored top-down");
    // The 65535 limit keeps both sides within int and within the 16-bit sizes of the X requests
    // that upload the picture.
    if (width > MaxSide || height > MaxSide)
        refuse("its size " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * 3 + 3) & ~std::uint64_t{3};
    if (pixelOffset < FileHeaderSize + InfoHeaderSize)
        refuse("its pixels start inside its headers");
    // Summed in 64 bits, so a large offset cannot wrap around. For example, a 2 x 2 picture has
    // stride 8 and needs 16 bytes from the offset on.
    if (pixelOffset + stride * static_cast<std::uint64_t>(height) > bytes.size())
        refuse("its pixels end beyond the end of the file");
    FWidth = static_cast<int>(width);
    FHeight = static_cast<int>(height);
    FOffset = pixelOffset;
    FStride = static_cast<std::size_t>(stride);
}

}  // namespace qr
