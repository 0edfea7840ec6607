/*
 * Decodes PCX pictures into the bitmap. ParseHeader checks the 128-byte header and the layouts
 * drawn here; CanLoad and ReadImageProperties rest on it alone. Decode then picks a palette (a
 * 256-colour table behind the pixels, a grey ramp, black and white, fixed EGA colours, or the 16
 * in the header), checks that enough data is stored, and reads each line through one TScanlines in
 * order. Each unpacked line holds its planes one after another, BytesPerLine bytes apiece.
 */
#include "render/formats/uPcxFormat.h"

#include <cstring>
#include <string>
#include <vector>

#include "render/formats/uByteReader.h"
#include "render/formats/uPalette.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

constexpr std::size_t HeaderSize = 128;
// The header's 16 colours take 48 bytes from here, all within the 128-byte header.
constexpr std::size_t HeaderPaletteAt = 16;
constexpr std::size_t VgaPaletteSize = 1 + 256 * 3;  // 0x0C, then 256 RGB triples
constexpr std::uint8_t VgaPaletteMarker = 0x0C;

// The 16 colours of the EGA, for version 3 files that store no palette.
constexpr std::uint8_t EgaColours[16][3] = {
    {0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},     {170, 0, 170},
    {170, 85, 0},    {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
};

struct TPcxHeader {
    unsigned Version = 0;
    bool Rle = false;
    unsigned Bits = 0;    // per pixel per plane
    unsigned Planes = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    unsigned BytesPerLine = 0;
    unsigned PaletteInfo = 0;
};

// Little-endian; callers read only offsets below 70, which ParseHeader's size check covers.
std::uint16_t Get16(TBytes data, std::size_t at) { return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8)); }

// The layouts this decoder draws: 1, 2, 4 or 8 bits in one plane, 1 bit in
// 2 to 4 planes (EGA), 8 bits in 3 or 4 planes (RGB, RGB + alpha).
bool IsLayout(unsigned bits, unsigned planes)
{
    if (planes == 1)
        return bits == 1 || bits == 2 || bits == 4 || bits == 8;
    if (bits == 1)
        return planes >= 2 && planes <= 4;
    return bits == 8 && (planes == 3 || planes == 4);
}

bool ParseHeader(TBytes data, TPcxHeader& h)
{
    if (data.size() < HeaderSize || data[0] != 0x0A)
        return false;
    h.Version = data[1];
    const unsigned encoding = data[2];
    h.Bits = data[3];
    h.Planes = data[65];
    h.BytesPerLine = Get16(data, 66);
    h.PaletteInfo = Get16(data, 68);
    // Versions 0 and 2 to 5 pass; encoding 0 is raw and 1 is RLE.
    if ((h.Version != 0 && (h.Version < 2 || h.Version > 5)) || encoding > 1 || !IsLayout(h.Bits, h.Planes))
        return false;
    h.Rle = encoding == 1;
    // The bounds are inclusive: xmin 0 and xmax 639 give a width of 640.
    const int xmin = Get16(data, 4), ymin = Get16(data, 6), xmax = Get16(data, 8), ymax = Get16(data, 10);
    if (xmax < xmin || ymax < ymin)
        return false;
    h.Width = xmax - xmin + 1;
    h.Height = ymax - ymin + 1;
    // A plane's line must hold all its pixels: width 10 at 1 bit needs (10 + 7) / 8 = 2 bytes.
    return h.BytesPerLine >= (h.Width * h.Bits + 7) / 8;
}

// Unpacks scanlines; a run may carry on into the next plane or line, as some
// encoders let it.
class TScanlines {
public:
    TScanlines(TByteReader& reader, std::size_t end, bool rle) : FReader(reader), FEnd(end), FRle(rle) {}

    // Fills exactly size bytes from the reader's position and leaves the reader after what it
    // used. A run left over at the end of one call fills the start of the next, so every line of a
    // picture must go through the same TScanlines, in order.
    void Read(std::uint8_t* line, std::size_t size)
    {
        const TBytes data = FReader.Data();
        std::size_t pos = FReader.Offset();
        if (!FRle) {
            // Raw data is copied as is; less than size before FEnd fails.
            if (FEnd - pos < size)
                FReader.Fail("picture data cut off", FEnd);
            std::memcpy(line, data.data() + pos, size);
            FReader.Seek(pos + size);
            return;
        }
        std::size_t filled = 0;
        while (filled < size) {
            if (FRun == 0) {
                if (pos >= FEnd)
                    FReader.Fail("picture data cut off", pos);
                const std::uint8_t c = data[pos++];
                // Both top bits set: the low six bits count (0 to 63) copies of the next byte, so
                // 0xC5 0x20 gives five bytes of 0x20. A count of 0 yields nothing.
                if ((c & 0xC0) == 0xC0) {
                    if (pos >= FEnd)
                        FReader.Fail("picture data cut off", pos);
                    FRun = c & 0x3F;
                    FValue = data[pos++];
                    continue;
                }
                // Any other byte stands for itself.
                line[filled++] = c;
                continue;
            }
            const std::size_t n = std::min<std::size_t>(FRun, size - filled);
            std::memset(line + filled, FValue, n);
            filled += n;
            FRun -= static_cast<unsigned>(n);
        }
        FReader.Seek(pos);
    }

private:
    TByteReader& FReader;
    std::size_t FEnd;
    bool FRle;
    // Bytes of the current run still owed, carried across calls.
    unsigned FRun = 0;
    std::uint8_t FValue = 0;
};

}  // namespace

bool TPcxFormat::CanLoad(TBytes data) const
{
    TPcxHeader h;
    return ParseHeader(data, h);
}

bool TPcxFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    TPcxHeader h;
    if (!ParseHeader(data, h))
        return false;
    props.Width = static_cast<int>(h.Width);
    props.Height = static_cast<int>(h.Height);
    props.BitsPerPixel = static_cast<int>(h.Bits * h.Planes);
    return true;
}

void TPcxFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    const TBytes data = source.Data;
    TByteReader reader(data, Name());
    TPcxHeader h;
    if (!ParseHeader(data, h)) {
        // A header that is sound but for an undrawn layout counts as unsupported, not damaged.
        if (data.size() >= HeaderSize && data[0] == 0x0A && data[2] <= 1 && !IsLayout(data[3], data[65]))
            throw EImageUnsupported(Name(), std::to_string(data[3]) + " bits in " + std::to_string(data[65]) +
                                                " planes");
        reader.Fail(data.size() < HeaderSize ? "header cut off" : "not a PCX header", 0);
    }
    if (!TBitmap::SizeAllowed(h.Width, h.Height))
        throw EImageTooLarge(Name(), h.Width, h.Height);

    // 256-colour pictures keep their palette behind the pixels.
    std::size_t end = data.size();
    TPalette palette;
    const bool indexed8 = h.Bits == 8 && h.Planes == 1;
    // The table is the last 769 bytes, starting with the marker; end then stops the pixel data
    // before it.
    const bool vgaPalette = indexed8 && data.size() >= HeaderSize + VgaPaletteSize &&
                            data[data.size() - VgaPaletteSize] == VgaPaletteMarker;
    if (vgaPalette) {
        end = data.size() - VgaPaletteSize;
        const std::uint8_t* p = data.data() + end + 1;
        for (unsigned i = 0; i < 256; ++i, p += 3)
            palette.Set(i, p[0], p[1], p[2]);
    } else if (indexed8) {
        // No palette stored: the indices are grey levels.
        palette = TPalette::GreyRamp(256);
    } else if (h.Bits == 1 && h.Planes == 1) {
        // Monochrome is black and white whatever the header palette holds.
        palette.Set(1, 255, 255, 255);
    } else if (h.Version == 3) {
        for (unsigned i = 0; i < 16; ++i)
            palette.Set(i, EgaColours[i][0], EgaColours[i][1], EgaColours[i][2]);
    } else {
        for (unsigned i = 0; i < 16; ++i) {
            const std::uint8_t* p = data.data() + HeaderPaletteAt + 3 * i;
            palette.Set(i, p[0], p[1], p[2]);
        }
    }

    const std::size_t lineSize = std::size_t(h.BytesPerLine) * h.Planes;
    const std::uint64_t total = std::uint64_t(lineSize) * h.Height;
    // A run yields at most 63 bytes from two: more claimed than that is not
    // worth allocating for.
    const std::uint64_t stored = end - HeaderSize;
    // RLE: two bytes yield at most 63, so 630 bytes of picture need at least (630 + 62) / 63 * 2 =
    // 20 stored bytes.
    if (h.Rle ? stored < (total + 62) / 63 * 2 : stored < total)
        reader.Fail("picture data too short for the picture", data.size());

    std::vector<std::uint8_t> line(lineSize);
    const std::size_t w = static_cast<std::size_t>(h.Width);
    const std::size_t bpl = h.BytesPerLine;
    bool alpha = false;
    // A first pass scans only the fourth plane and stops at its first nonzero sample; the painting
    // pass uses a fresh TScanlines so that no run carries over from this one.
    if (h.Planes == 4 && h.Bits == 8) {
        // A fourth plane that is zero throughout holds no alpha.
        reader.Seek(HeaderSize);
        TScanlines scan(reader, end, h.Rle);
        for (std::int64_t y = 0; y < h.Height && !alpha; ++y) {
            scan.Read(line.data(), lineSize);
            for (std::size_t x = 0; x < w && !alpha; ++x)
                alpha = line[3 * bpl + x] != 0;
        }
    }

    PrepareBitmap(out, Name(), h.Width, h.Height, 4);
    reader.Seek(HeaderSize);
    TScanlines scan(reader, end, h.Rle);
    for (std::int64_t y = 0; y < h.Height; ++y) {
        scan.Read(line.data(), lineSize);
        std::uint8_t* dst = out.Scanline(static_cast<int>(y));
        const std::uint8_t* l = line.data();
        // Red, green and blue planes sit at 0, bpl and 2 * bpl in the line, the fourth plane at 3
        // * bpl.
        if (h.Bits == 8 && h.Planes >= 3) {
            for (std::size_t x = 0; x < w; ++x, dst += 3) {
                if (alpha)
                    PutRGBA(dst, l[x], l[bpl + x], l[2 * bpl + x], l[3 * bpl + x]);
                else
                    PutRGB(dst, l[x], l[bpl + x], l[2 * bpl + x]);
            }
        } else if (h.Planes == 1) {
            const unsigned bits = h.Bits;
            const unsigned perByte = 8 / bits;
            const unsigned mask = (1u << bits) - 1;
            for (std::size_t x = 0; x < w; ++x, dst += 3) {
                // The leftmost pixel sits in the high bits: at 2 bits, x = 5 is in byte 1 with
                // shift 8 - 2 - 2 = 4.
                const unsigned shift = 8 - bits - bits * static_cast<unsigned>(x % perByte);
                palette.Put(dst, static_cast<std::uint8_t>((l[x / perByte] >> shift) & mask));
            }
        } else {
            for (std::size_t x = 0; x < w; ++x, dst += 3) {
                unsigned index = 0;
                for (unsigned p = 0; p < h.Planes; ++p)
                    index |= ((l[p * bpl + x / 8] >> (7 - x % 8)) & 1u) << p;
                palette.Put(dst, static_cast<std::uint8_t>(index));
            }
        }
    }
    // A palette marker right after the pixels with too little behind it is a
    // palette cut off, not a picture without one.
    const std::size_t after = reader.Offset();
    // Only for 256-colour files: reader.Offset() is where the last line's data ended.
    if (indexed8 && !vgaPalette && after < data.size() && data[after] == VgaPaletteMarker &&
        data.size() - after < VgaPaletteSize)
        reader.Fail("256-colour palette cut off", data.size());
}

}  // namespace qr
