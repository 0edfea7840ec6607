/*
 * Reads the EXIF Orientation tag from JPEG and PNG files and turns decoded pictures to match.
 * JpegOrientation and PngOrientation walk their container only as far as the first picture data
 * and hand the EXIF bytes to ExifOrientation. Anything unexpected along the way gives orientation
 * 1. TurnUpright rebuilds the picture through a per-orientation table of source coordinates, and
 * OrientProperties swaps the reported size for the same orientations.
 */
#include "render/formats/uExifOrientation.h"

#include <cstring>
#include <utility>

namespace qr {

namespace {

constexpr std::uint16_t OrientationTag = 0x0112;
constexpr std::uint16_t ShortType = 3;

// Reads two bytes in the data's byte order; the caller must ensure at + 1 is inside data.
std::uint16_t Get16(TBytes data, std::size_t at, bool bigEndian)
{
    return bigEndian ? static_cast<std::uint16_t>(data[at] << 8 | data[at + 1])
                     : static_cast<std::uint16_t>(data[at + 1] << 8 | data[at]);
}

// Built from two 16-bit reads, and in little-endian data the high half is the second pair.
// Example: bytes 08 00 00 00 in an "II" file give lo 8 and hi 0, so 8.
std::uint32_t Get32(TBytes data, std::size_t at, bool bigEndian)
{
    const std::uint32_t hi = Get16(data, at + (bigEndian ? 0 : 2), bigEndian);
    const std::uint32_t lo = Get16(data, at + (bigEndian ? 2 : 0), bigEndian);
    return hi << 16 | lo;
}

bool StartsWith(TBytes data, std::size_t at, const char* text, std::size_t size)
{
    return data.size() >= at + size && std::memcmp(data.data() + at, text, size) == 0;
}

// Where, for the upright pixel (x, y), the stored pixel lies:
// stored x = X[0] * x + X[1] * y + X[2] * (stored width - 1), and likewise y.
struct TSourceMap {
    int X[3];
    int Y[3];
};

// Indexed by orientation value, so entry 0 is never selected. Example, orientation 6: upright (x,
// y) comes from stored (y, H - 1 - x), so the upright top-left pixel is the stored bottom-left
// one.
constexpr TSourceMap SourceMaps[9] = {
    {{1, 0, 0}, {0, 1, 0}},    // (unused)
    {{1, 0, 0}, {0, 1, 0}},    // 1
    {{-1, 0, 1}, {0, 1, 0}},   // 2
    {{-1, 0, 1}, {0, -1, 1}},  // 3
    {{1, 0, 0}, {0, -1, 1}},   // 4
    {{0, 1, 0}, {1, 0, 0}},    // 5
    {{0, 1, 0}, {-1, 0, 1}},   // 6
    {{0, -1, 1}, {-1, 0, 1}},  // 7
    {{0, -1, 1}, {1, 0, 0}},   // 8
};

}  // namespace

TOrientation ExifOrientation(TBytes exif)
{
    // The prefix is optional, so the TIFF header starts at offset 0 or 6.
    std::size_t base = StartsWith(exif, 0, "Exif\0\0", 6) ? 6 : 0;
    // Eight bytes hold the byte-order mark, the number 42 and the first directory's offset.
    if (exif.size() < base + 8)
        return 1;
    const TBytes tiff = exif.subspan(base);
    bool bigEndian;
    if (StartsWith(tiff, 0, "MM\0*", 4))
        bigEndian = true;
    else if (StartsWith(tiff, 0, "II*\0", 4))
        bigEndian = false;
    else
        return 1;
    const std::uint32_t ifd = Get32(tiff, 4, bigEndian);
    // The directory must lie past the header and leave room for its two-byte entry count;
    // otherwise the result is orientation 1.
    if (ifd < 8 || ifd > tiff.size() - 2)
        return 1;
    const std::size_t count = Get16(tiff, ifd, bigEndian);
    for (std::size_t i = 0; i < count; ++i) {
        // Entries are 12 bytes: tag, type, count and a four-byte value field. A directory running
        // off the end is read only as far as its whole entries go.
        const std::size_t at = ifd + 2 + i * 12;
        if (at + 12 > tiff.size())
            break;
        if (Get16(tiff, at, bigEndian) != OrientationTag)
            continue;
        // Only a single SHORT is accepted, and any other type or count gives 1. That SHORT sits in
        // the first two bytes of the value field in either byte order.
        if (Get16(tiff, at + 2, bigEndian) != ShortType || Get32(tiff, at + 4, bigEndian) != 1)
            return 1;
        const std::uint16_t value = Get16(tiff, at + 8, bigEndian);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

TOrientation JpegOrientation(TBytes jpeg)
{
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return 1;
    // Starts just after the two-byte SOI marker.
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size()) {
        if (jpeg[pos] != 0xFF)
            return 1;
        const std::uint8_t marker = jpeg[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        // TEM and RST0 to RST7 stand alone and have no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        // SOS starts the compressed data and EOI ends the file, so no EXIF segment is looked for
        // past either.
        if (marker == 0xDA || marker == 0xD9)
            return 1;
        // The length counts its own two bytes but not the marker, so the body starts at pos + 4
        // and the next marker is at pos + 2 + length.
        const std::size_t length = Get16(jpeg, pos + 2, true);
        if (length < 2 || pos + 2 + length > jpeg.size())
            return 1;
        const TBytes body = jpeg.subspan(pos + 4, length - 2);
        // Only an APP1 with the Exif prefix counts, so other APP1 segments are skipped. The body
        // keeps its prefix, which ExifOrientation then steps over.
        if (marker == 0xE1 && StartsWith(body, 0, "Exif\0\0", 6))
            return ExifOrientation(body);
        pos += 2 + length;
    }
    return 1;
}

TOrientation PngOrientation(TBytes png)
{
    std::size_t pos = 8;
    if (!StartsWith(png, 0, "\x89PNG\r\n\x1a\n", 8))
        return 1;
    while (pos + 12 <= png.size()) {
        // A chunk is length, type, data and CRC, which is 12 bytes plus its data. The subtraction
        // cannot wrap because the loop guarantees pos + 12 <= size.
        const std::uint32_t length = Get32(png, pos, true);
        if (length > png.size() - pos - 12)
            return 1;
        // An eXIf chunk counts only when it comes before the picture data.
        if (StartsWith(png, pos + 4, "IDAT", 4) || StartsWith(png, pos + 4, "IEND", 4))
            return 1;
        if (StartsWith(png, pos + 4, "eXIf", 4))
            return ExifOrientation(png.subspan(pos + 8, length));
        pos += std::size_t{12} + length;
    }
    return 1;
}

bool SwapsSides(TOrientation orientation) { return orientation >= 5 && orientation <= 8; }

void OrientProperties(TImageProperties& props, TOrientation orientation)
{
    if (SwapsSides(orientation))
        std::swap(props.Width, props.Height);
}

void TurnUpright(TBitmap& bitmap, TOrientation orientation)
{
    // Also returns on an empty bitmap, where lastX and lastY would be -1.
    if (orientation < 2 || orientation > 8 || bitmap.Empty())
        return;
    const TSourceMap& map = SourceMaps[orientation];
    const int width = SwapsSides(orientation) ? bitmap.Height() : bitmap.Width();
    const int height = SwapsSides(orientation) ? bitmap.Width() : bitmap.Height();
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(bitmap.Stride());
    const std::ptrdiff_t lastX = bitmap.Width() - 1, lastY = bitmap.Height() - 1;
    // Byte steps through the stored picture for one step right and one step
    // down in the upright one.
    const std::ptrdiff_t stepX = map.X[0] * 3 + map.Y[0] * stride;
    const std::ptrdiff_t stepY = map.X[1] * 3 + map.Y[1] * stride;
    // The stored pixel for upright (0, 0). For orientation 6, X[2] = 0 and Y[2] = 1, so it is the
    // first pixel of the last stored row; there stepX is -stride and stepY is 3.
    const std::uint8_t* origin = bitmap.Bits() + map.X[2] * lastX * 3 + map.Y[2] * lastY * stride;

    TBitmap upright;
    upright.SetSizeUninitialized(width, height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = origin + y * stepY;
        std::uint8_t* to = upright.Scanline(y);
        for (int x = 0; x < width; ++x, from += stepX, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    // The turned copy takes the bitmap's place.
    bitmap.Swap(upright);
}

}  // namespace qr
