/*
 * Decodes Windows and OS/2 bitmaps: files that start with "BM", packed DIBs, and the DIBs inside
 * icons. ParseDib reduces any known info-header size to a TDibHeader. CanLoad and the property
 * readers only test that header with SaneDib. Decoding runs TDibDecoder::Decode: CheckHeader
 * validates the header and derives the sides and row stride, ReadPalette and SetUpMasks prepare
 * the colour lookup, then DecodeRle or DecodeRows fill the bitmap. In an icon the stored height
 * covers the colour rows and the AND mask rows, so only half of it is picture.
 */
#include "render/formats/uBmpFormat.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "render/formats/uByteReader.h"
#include "render/formats/uPalette.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

// Signature, file size, reserved words and the pixel data offset, which Decode reads at byte 10.
constexpr std::size_t FileHeaderSize = 14;

// Other covers codes with no meaning for the header's kind; CheckHeader refuses it together with
// Jpeg, Png, Huffman and Rle24.
enum class TCompression { Rgb, Rle8, Rle4, BitFields, Jpeg, Png, Huffman, Rle24, Other };

// The info header in any of its sizes, reduced to what decoding needs.
struct TDibHeader {
    std::size_t At = 0;  // offset of the info header in the data
    std::uint32_t Size = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;  // stored rows, never negative
    bool TopDown = false;
    int Planes = 1;
    int BitCount = 0;
    std::uint32_t RawCompression = 0;
    TCompression Compression = TCompression::Rgb;
    std::uint32_t ColorsUsed = 0;
    std::uint32_t Masks[4] = {};  // red, green, blue, alpha: as the file gives them
    std::uint64_t PaletteAt = 0;
    // Bytes per palette entry: blue, green, red and a reserved byte, or only the three colours in
    // a 12-byte OS/2 1.x header.
    unsigned PaletteEntry = 4;
};

std::uint16_t Get16(TBytes data, std::size_t at) { return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8)); }

std::uint32_t Get32(TBytes data, std::size_t at)
{
    return std::uint32_t{data[at]} | (std::uint32_t{data[at + 1]} << 8) | (std::uint32_t{data[at + 2]} << 16) |
           (std::uint32_t{data[at + 3]} << 24);
}

// The info-header sizes accepted; any other first dword means there is no header.
bool IsHeaderSize(std::uint32_t size)
{
    switch (size) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124: return true;
    default: return false;
    }
}

bool IsBitCount(int bits)
{
    switch (bits) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
    }
}

// Reads the info header at data[at]. False when no known header is there or
// it is cut off; the values themselves are checked by the callers.
bool ParseDib(TBytes data, std::size_t at, TDibHeader& h)
{
    if (data.size() < at + 4)
        return false;
    h.At = at;
    h.Size = Get32(data, at);
    // The first check guarantees at + 4 <= size, so the subtraction cannot wrap.
    if (!IsHeaderSize(h.Size) || data.size() - at < h.Size)
        return false;
    if (h.Size == 12) {
        // OS/2 1.x: 16-bit unsigned sides, RGB triples in the palette.
        h.Width = Get16(data, at + 4);
        h.Height = Get16(data, at + 6);
        h.Planes = Get16(data, at + 8);
        h.BitCount = Get16(data, at + 10);
        h.PaletteEntry = 3;
    } else {
        h.Width = static_cast<std::int32_t>(Get32(data, at + 4));
        const std::int32_t height = static_cast<std::int32_t>(Get32(data, at + 8));
        h.TopDown = height < 0;
        // Widened before negating, so even the lowest 32-bit height gives a positive row count.
        h.Height = height < 0 ? -std::int64_t{height} : height;
        h.Planes = Get16(data, at + 12);
        h.BitCount = Get16(data, at + 14);
        // Fields past the header's end keep their defaults: a 16-byte OS/2 2.x header gives
        // compression 0 and a zero ColorsUsed, which ReadPalette reads as a full table.
        if (h.Size >= 20)
            h.RawCompression = Get32(data, at + 16);
        if (h.Size >= 36)
            h.ColorsUsed = Get32(data, at + 32);
    }
    // 16 and 64 bytes are OS/2 2.x headers, whose codes 3 and 4 differ.
    const bool os2 = h.Size == 16 || h.Size == 64;
    switch (h.RawCompression) {
    case 0: h.Compression = TCompression::Rgb; break;
    case 1: h.Compression = TCompression::Rle8; break;
    case 2: h.Compression = TCompression::Rle4; break;
    // The same code means different things by header kind: 3 is BitFields in a 40-byte header but
    // Huffman in a 64-byte one.
    case 3: h.Compression = os2 ? TCompression::Huffman : TCompression::BitFields; break;
    case 4: h.Compression = os2 ? TCompression::Rle24 : TCompression::Jpeg; break;
    case 5: h.Compression = os2 ? TCompression::Other : TCompression::Png; break;
    // Code 6 is bit fields with an alpha mask, which is why four masks are read for it below.
    case 6: h.Compression = os2 ? TCompression::Other : TCompression::BitFields; break;
    default: h.Compression = TCompression::Other; break;
    }
    std::uint64_t extraMasks = 0;
    if (h.Compression == TCompression::BitFields) {
        if (h.Size == 40) {
            // Masks follow a plain info header: three, or four with alpha.
            // Cut-off masks stay zero; decoding then finds the bits missing.
            extraMasks = h.RawCompression == 6 ? 4 : 3;
            // Mask i is read only when all four of its bytes exist: three masks need 52 bytes from
            // the header's start.
            for (unsigned i = 0; i < extraMasks && data.size() - at >= 44 + 4 * i; ++i)
                h.Masks[i] = Get32(data, at + 40 + 4 * i);
        } else if (h.Size >= 52 && !os2) {
            // From 52 bytes up, the masks lie inside the header at offset 40: a 52-byte header
            // holds three and 56 bytes or more hold four.
            for (unsigned i = 0; i < 4 && 40 + 4 * i + 4 <= h.Size; ++i)
                h.Masks[i] = Get32(data, at + 40 + 4 * i);
        }
    }
    // Separate masks push the palette after them: a 40-byte bit-field header at 14 puts it at 14 +
    // 40 + 12 = 66.
    h.PaletteAt = at + h.Size + 4 * extraMasks;
    return true;
}

// The header a content test believes: every field within its range.
bool SaneDib(const TDibHeader& h)
{
    // Used only to recognise a file; CheckHeader repeats its own tests with messages when
    // decoding.
    return h.Width > 0 && h.Height > 0 && h.Planes == 1 && IsBitCount(h.BitCount) &&
           h.Compression != TCompression::Other;
}

bool ParseFile(TBytes data, TDibHeader& h)
{
    // At least 18 bytes: the file header and the info header's size dword.
    return data.size() >= FileHeaderSize + 4 && data[0] == 'B' && data[1] == 'M' && ParseDib(data, FileHeaderSize, h);
}

// A file starting "BM" is a bitmap file, anything else a packed DIB.
bool ParseAny(TBytes data, TDibHeader& h)
{
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        return ParseFile(data, h);
    return ParseDib(data, 0, h);
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
class TChannel {
public:
    // Mask 0x03E0 gives shift 5, largest value 31 and 5 bits.
    explicit TChannel(std::uint32_t mask = 0) : FMask(mask)
    {
        if (mask == 0)
            return;
        FShift = std::countr_zero(mask);
        FMax = mask >> FShift;
        FBits = std::bit_width(FMax);
    }
    bool Present() const { return FMask != 0; }
    std::uint8_t Get(std::uint32_t pixel) const
    {
        if (FMask == 0)
            return 0;
        const std::uint32_t v = (pixel & FMask) >> FShift;
        // With 8 or more bits the top 8 are kept. Fewer bits are rescaled with rounding: a 5-bit
        // 16 gives (4080 + 15) / 31 = 132, and 31 gives 255.
        if (FBits >= 8)
            return static_cast<std::uint8_t>(v >> (FBits - 8));
        return static_cast<std::uint8_t>((v * 255u + FMax / 2) / FMax);
    }

private:
    std::uint32_t FMask = 0;
    int FShift = 0;
    std::uint32_t FMax = 0;
    int FBits = 0;
};

class TDibDecoder {
public:
    TDibDecoder(TByteReader& reader, const TDibHeader& h, bool icon) : FReader(reader), FH(h), FIcon(icon) {}

    // bitsAt: where a bitmap file says its bits are (0: right after the palette).
    void Decode(std::uint64_t bitsAt, TBitmap& out);

private:
    void CheckHeader();
    void ReadPalette(std::uint64_t bitsAt);
    void SetUpMasks();
    void DecodeRows(std::uint64_t bitsAt, TBitmap& out);
    void DecodeRle(std::uint64_t bitsAt, TBitmap& out);
    bool AnyAlpha(const std::uint8_t* bits) const;
    void ConvertRow(const std::uint8_t* src, std::uint8_t* dst, bool alpha) const;
    void ApplyMask(const std::uint8_t* maskRow, std::uint8_t* dst) const;
    std::uint32_t PixelAt(const std::uint8_t* src, std::size_t x) const;
    // Bottom-up files store the lowest picture row first: with 10 rows, file row 0 becomes output
    // row 9.
    int OutRow(std::uint64_t fileRow) const
    {
        return static_cast<int>(FH.TopDown ? fileRow : FRows - 1 - fileRow);
    }

    TByteReader& FReader;
    // A reference: the header must outlive the decoder, as the callers' locals do.
    const TDibHeader& FH;
    bool FIcon;
    std::int64_t FWidth = 0;
    // Picture rows: the stored height, or half of it for an icon.
    std::int64_t FRows = 0;
    // Bytes per stored row, padded to a multiple of 4: width 3 at 24 bits gives (72 + 31) / 32 * 4
    // = 12.
    std::uint64_t FStride = 0;
    TPalette FPalette;
    TChannel FRed, FGreen, FBlue, FAlpha;
};

void TDibDecoder::CheckHeader()
{
    const std::string_view name = FReader.Format();
    switch (FH.Compression) {
    case TCompression::Jpeg: throw EImageUnsupported(name, "JPEG-compressed bitmap");
    case TCompression::Png: throw EImageUnsupported(name, "PNG-compressed bitmap");
    case TCompression::Huffman: throw EImageUnsupported(name, "Huffman-compressed OS/2 bitmap");
    case TCompression::Rle24: throw EImageUnsupported(name, "24-bit RLE OS/2 bitmap");
    case TCompression::Other: throw EImageUnsupported(name, "compression " + std::to_string(FH.RawCompression));
    default: break;
    }
    const std::uint64_t at = FH.At;
    if (!IsBitCount(FH.BitCount))
        FReader.Fail("bit count " + std::to_string(FH.BitCount), at + 14);
    if ((FH.Compression == TCompression::Rle8 && FH.BitCount != 8) ||
        (FH.Compression == TCompression::Rle4 && FH.BitCount != 4) ||
        (FH.Compression == TCompression::BitFields && FH.BitCount != 16 && FH.BitCount != 32))
        FReader.Fail("compression does not fit bit count " + std::to_string(FH.BitCount), at + 16);
    const bool rle = FH.Compression == TCompression::Rle8 || FH.Compression == TCompression::Rle4;
    // Run-length data is decoded from the bottom row up only, so a top-down header is refused.
    if (rle && FH.TopDown)
        FReader.Fail("run-length bitmap stored top-down", at + 8);
    if (FIcon && rle)
        throw EImageUnsupported(name, "run-length icon bitmap");
    FWidth = FH.Width;
    // An odd icon height drops its extra row: 65 gives 32.
    FRows = FIcon ? FH.Height / 2 : FH.Height;
    if (FWidth <= 0 || FRows <= 0)
        FReader.Fail("picture size " + std::to_string(FWidth) + " x " + std::to_string(FRows) + " is not positive",
                     at + 4);
    // Checked before any allocation; the product of the sides could otherwise ask for a huge
    // bitmap.
    if (!TBitmap::SizeAllowed(FWidth, FRows))
        throw EImageTooLarge(name, FWidth, FRows);
    FStride = (static_cast<std::uint64_t>(FWidth) * FH.BitCount + 31) / 32 * 4;
}

void TDibDecoder::ReadPalette(std::uint64_t bitsAt)
{
    if (FH.BitCount > 8)
        return;
    const unsigned full = 1u << FH.BitCount;
    // A ColorsUsed of zero or more than the bit count allows means a full table: 256 entries at 8
    // bits.
    std::uint64_t count = FH.ColorsUsed == 0 || FH.ColorsUsed > full ? full : FH.ColorsUsed;
    // A file's bit offset may leave room for fewer entries than the header says.
    if (bitsAt != 0 && (bitsAt - FH.PaletteAt) / FH.PaletteEntry < count)
        count = (bitsAt - FH.PaletteAt) / FH.PaletteEntry;
    FReader.Seek(FH.PaletteAt);
    const TBytes entries = FReader.Take(count * FH.PaletteEntry);
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t* e = entries.data() + i * FH.PaletteEntry;
        // Entries are stored blue, green, red.
        FPalette.Set(i, e[2], e[1], e[0]);
    }
}

void TDibDecoder::SetUpMasks()
{
    if (FH.BitCount < 16)
        return;
    // Masks come from the header as given; a zero alpha mask leaves FAlpha absent.
    if (FH.Compression == TCompression::BitFields) {
        FRed = TChannel(FH.Masks[0]);
        FGreen = TChannel(FH.Masks[1]);
        FBlue = TChannel(FH.Masks[2]);
        FAlpha = TChannel(FH.Masks[3]);
    } else if (FH.BitCount == 16) {
        FRed = TChannel(0x7C00);
        FGreen = TChannel(0x03E0);
        FBlue = TChannel(0x001F);
    } else if (FH.BitCount == 32 && FIcon) {
        // An icon's fourth byte is its alpha; a bitmap's is padding.
        FAlpha = TChannel(0xFF000000u);
    }
}

std::uint32_t TDibDecoder::PixelAt(const std::uint8_t* src, std::size_t x) const
{
    if (FH.BitCount == 16)
        return static_cast<std::uint32_t>(src[2 * x] | (src[2 * x + 1] << 8));
    const std::uint8_t* p = src + 4 * x;
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

bool TDibDecoder::AnyAlpha(const std::uint8_t* bits) const
{
    // Alpha counts only when some pixel has a nonzero alpha value, so a file whose alpha bytes are
    // all zero is converted as if it had none.
    if (!FAlpha.Present())
        return false;
    const std::size_t w = static_cast<std::size_t>(FWidth);
    for (std::int64_t r = 0; r < FRows; ++r) {
        const std::uint8_t* src = bits + r * FStride;
        for (std::size_t x = 0; x < w; ++x)
            if (FAlpha.Get(PixelAt(src, x)) != 0)
                return true;
    }
    return false;
}

void TDibDecoder::ConvertRow(const std::uint8_t* src, std::uint8_t* dst, bool alpha) const
{
    const std::size_t w = static_cast<std::size_t>(FWidth);
    const int bits = FH.BitCount;
    if (bits <= 8) {
        // Pixels are packed high bits first: at 4 bits, pixel 0 is the top nibble (shift 4) and
        // pixel 1 the low one (shift 0).
        const unsigned perByte = 8u / bits;
        const unsigned mask = (1u << bits) - 1;
        for (std::size_t x = 0; x < w; ++x, dst += 3) {
            const unsigned shift = 8 - bits - bits * static_cast<unsigned>(x % perByte);
            FPalette.Put(dst, static_cast<std::uint8_t>((src[x / perByte] >> shift) & mask));
        }
    } else if (bits == 24) {
        // 24-bit rows are copied byte for byte, keeping the file's blue, green, red order.
        std::memcpy(dst, src, w * 3);
    } else if (bits == 32 && FH.Compression != TCompression::BitFields) {
        for (std::size_t x = 0; x < w; ++x, dst += 3, src += 4) {
            if (alpha)
                PutRGBA(dst, src[2], src[1], src[0], src[3]);
            else
                std::memcpy(dst, src, 3);
        }
    } else {
        for (std::size_t x = 0; x < w; ++x, dst += 3) {
            const std::uint32_t p = PixelAt(src, x);
            if (alpha)
                PutRGBA(dst, FRed.Get(p), FGreen.Get(p), FBlue.Get(p), FAlpha.Get(p));
            else
                PutRGB(dst, FRed.Get(p), FGreen.Get(p), FBlue.Get(p));
        }
    }
}

void TDibDecoder::ApplyMask(const std::uint8_t* maskRow, std::uint8_t* dst) const
{
    for (std::int64_t x = 0; x < FWidth; ++x)
        if (maskRow[x >> 3] & (0x80 >> (x & 7)))
            std::memset(dst + 3 * x, 0xFF, 3);
}

void TDibDecoder::DecodeRows(std::uint64_t bitsAt, TBitmap& out)
{
    // Row length without padding, which only the last row may lack.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(FWidth) * FH.BitCount + 7) / 8;
    FReader.Seek(bitsAt);
    // The last row may go without its padding.
    if (FReader.Remaining() < FStride * (FRows - 1) + rowBytes)
        FReader.Fail("pixel data cut off", FReader.Size());
    const std::uint8_t* bits = FReader.Data().data() + bitsAt;
    const bool alpha = AnyAlpha(bits);
    const std::uint64_t maskStride = (static_cast<std::uint64_t>(FWidth) + 31) / 32 * 4;
    const std::uint8_t* mask = nullptr;
    // The AND mask is read only when there is no alpha; it follows the colour rows and has rows of
    // 1 bit per pixel, padded to 4 bytes.
    if (FIcon && !alpha) {
        const std::uint64_t maskAt = bitsAt + FStride * FRows;
        if (maskAt > FReader.Size() || FReader.Size() - maskAt < maskStride * FRows)
            FReader.Fail("icon mask cut off", FReader.Size());
        mask = FReader.Data().data() + maskAt;
    }

    PrepareBitmap(out, FReader.Format(), FWidth, FRows, FH.At + 4);
    // A short last row is read through a padded copy.
    std::vector<std::uint8_t> last(FStride, 0);
    // The copy takes what exists, at most one stride; the rest of the row stays zero.
    std::memcpy(last.data(), bits + FStride * (FRows - 1),
                std::min<std::uint64_t>(FStride, FReader.Size() - bitsAt - FStride * (FRows - 1)));
    for (std::int64_t r = 0; r < FRows; ++r) {
        const std::uint8_t* src = r == FRows - 1 ? last.data() : bits + r * FStride;
        std::uint8_t* dst = out.Scanline(OutRow(r));
        ConvertRow(src, dst, alpha);
        if (mask)
            ApplyMask(mask + r * maskStride, dst);
    }
}

void TDibDecoder::DecodeRle(std::uint64_t bitsAt, TBitmap& out)
{
    PrepareBitmap(out, FReader.Format(), FWidth, FRows, FH.At + 4);
    // Pixels skipped by a delta or an early end of the bitmap stay white.
    std::memset(out.Bits(), 0xFF, out.ByteSize());
    const bool four = FH.Compression == TCompression::Rle4;
    FReader.Seek(bitsAt);
    std::int64_t x = 0;
    std::int64_t y = 0;  // rows from the bottom
    // y counts rows from the bottom; OutRow maps it, since run-length bitmaps are never top-down
    // here.
    std::uint8_t* row = out.Scanline(OutRow(0));
    auto put = [&](std::uint8_t index) {
        // Pixels past the width are dropped, yet x still advances, so an overlong run cannot spill
        // into the next row.
        if (x < FWidth)
            FPalette.Put(row + 3 * x, index);
        ++x;
    };
    auto moveTo = [&](std::int64_t newY) {
        y = newY;
        // A move past the last row leaves row unchanged; the loop then ends before it is used.
        if (y < FRows)
            row = out.Scanline(OutRow(y));
    };
    while (y < FRows) {
        if (FReader.Remaining() < 2)
            FReader.Fail("run-length data ends before the end of the bitmap");
        const unsigned count = FReader.U8();
        const unsigned value = FReader.U8();
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                put(static_cast<std::uint8_t>(four ? (i & 1 ? value & 15 : value >> 4) : value));
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            moveTo(y + 1);
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta: right and up
            x += FReader.U8();
            moveTo(y + FReader.U8());
        } else {  // absolute run, padded to a whole word
            // An absolute run of value pixels is then padded to an even byte count: RLE4 with
            // value 5 takes 3 bytes and skips 1.
            const std::uint64_t bytes = four ? (value + 1) / 2 : value;
            const TBytes run = FReader.Take(bytes);
            for (unsigned i = 0; i < value; ++i)
                put(four ? static_cast<std::uint8_t>(i & 1 ? run[i / 2] & 15 : run[i / 2] >> 4) : run[i]);
            if (bytes & 1)
                FReader.Skip(std::min<std::uint64_t>(1, FReader.Remaining()));
        }
    }
}

void TDibDecoder::Decode(std::uint64_t bitsAt, TBitmap& out)
{
    CheckHeader();
    ReadPalette(bitsAt);
    SetUpMasks();
    // No usable offset, as with a packed DIB or an icon: the bits follow the palette entries the
    // header declares.
    if (bitsAt == 0) {
        std::uint64_t stored = FH.ColorsUsed;
        if (stored == 0 && FH.BitCount <= 8)
            stored = 1u << FH.BitCount;
        // A 12-byte OS/2 header has no ColorsUsed: a full table at 8 bits or less, none above.
        if (FH.Size == 12)
            stored = FH.BitCount <= 8 ? 1u << FH.BitCount : 0;
        bitsAt = FH.PaletteAt + stored * FH.PaletteEntry;
    }
    if (bitsAt > FReader.Size())
        FReader.Fail("pixel data starts past the end of the file", 10);
    if (FH.Compression == TCompression::Rle8 || FH.Compression == TCompression::Rle4)
        DecodeRle(bitsAt, out);
    else
        DecodeRows(bitsAt, out);
}

}  // namespace

bool TBmpFormat::CanLoad(TBytes data) const
{
    TDibHeader h;
    // Only files with the "BM" signature are claimed; packed DIBs are read but not recognised.
    return ParseFile(data, h) && SaneDib(h);
}

bool TBmpFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    TDibHeader h;
    if (!ParseAny(data, h) || !SaneDib(h))
        return false;
    props.Width = static_cast<int>(h.Width);
    props.Height = static_cast<int>(h.Height);
    props.BitsPerPixel = h.BitCount;
    return true;
}

void TBmpFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    TByteReader reader(source.Data, Name());
    TDibHeader h;
    if (!ParseAny(source.Data, h)) {
        const std::size_t at = source.Data.size() >= 2 && source.Data[0] == 'B' && source.Data[1] == 'M' ? 14 : 0;
        reader.Fail("no bitmap header", at);
    }
    std::uint64_t bitsAt = 0;
    // Only a bitmap file, whose header starts at 14, carries a pixel offset.
    if (h.At == FileHeaderSize) {
        // An offset pointing into the headers is a writer's slip: the bits
        // then follow the palette.
        const std::uint32_t offBits = Get32(source.Data, 10);
        // With the palette at 54, an offset of 14 is ignored and the bits are taken to follow the
        // palette.
        if (offBits >= h.PaletteAt)
            bitsAt = offBits;
    }
    TDibDecoder(reader, h, false).Decode(bitsAt, out);
}

void TBmpFormat::DecodeIconDib(TBytes dib, TBitmap& out) const
{
    TByteReader reader(dib, Name());
    TDibHeader h;
    if (!ParseDib(dib, 0, h))
        reader.Fail("no bitmap header", 0);
    // Icon mode halves the height, reads a 32-bit pixel's fourth byte as alpha and applies the AND
    // mask.
    TDibDecoder(reader, h, true).Decode(0, out);
}

bool TBmpFormat::ReadIconDibProperties(TBytes dib, TImageProperties& props)
{
    TDibHeader h;
    // A height below 2 would leave no rows once halved.
    if (!ParseDib(dib, 0, h) || !SaneDib(h) || h.Height < 2)
        return false;
    props.Width = static_cast<int>(h.Width);
    props.Height = static_cast<int>(h.Height / 2);
    props.BitsPerPixel = h.BitCount;
    return true;
}

}  // namespace qr
