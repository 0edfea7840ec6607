/*
 * Decodes Truevision Targa pictures. Targa has no signature, so ParseHeader cross-checks the image
 * type, depth, descriptor and colour-map fields, and CanLoad also requires LongEnough. Decode
 * checks the size limits and minimum data lengths, then fills a 256-entry colour map and picks the
 * alpha handling from the descriptor and an optional extension area. TPixelStream then yields
 * stored rows one after another; raw and run-length packets may span rows, so rows must be read in
 * order. Each pixel becomes a TRgba and is written according to the descriptor's origin bits, with
 * alpha kept, dropped or composited over white.
 */
#include "render/formats/uTargaFormat.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "render/formats/uByteReader.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

constexpr std::size_t HeaderSize = 18;
constexpr std::size_t FooterSize = 26;
constexpr char FooterSignature[] = "TRUEVISION-XFILE.";  // with its NUL: 18 bytes
constexpr std::size_t ExtensionAttributesAt = 494;       // attributes type within the extension area

enum class TKind { Mapped, TrueColour, Grey };

struct TTargaHeader {
    unsigned IdLength = 0;
    unsigned MapType = 0;
    unsigned ImageType = 0;
    unsigned MapFirst = 0;
    unsigned MapLength = 0;
    unsigned MapEntryBits = 0;
    unsigned Width = 0;
    unsigned Height = 0;
    unsigned Depth = 0;
    unsigned Descriptor = 0;
    TKind Kind = TKind::TrueColour;
    bool Rle = false;
    // Derived by ParseHeader: the colour map's size in bytes, the offset of the pixel data and the
    // bytes per pixel.
    std::uint64_t MapBytes = 0;
    std::uint64_t PixelsAt = 0;
    unsigned PixelBytes = 0;
};

// Little-endian; the caller keeps at + 1 inside data.
std::uint16_t Get16(TBytes data, std::size_t at) { return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8)); }

std::uint32_t Get32(TBytes data, std::size_t at)
{
    return std::uint32_t{data[at]} | (std::uint32_t{data[at + 1]} << 8) | (std::uint32_t{data[at + 2]} << 16) |
           (std::uint32_t{data[at + 3]} << 24);
}

// The signature fills the last 18 bytes, including its NUL. The file must also have room for both
// the header and the whole footer.
bool HasFooter(TBytes data)
{
    return data.size() >= HeaderSize + FooterSize &&
           std::memcmp(data.data() + data.size() - 18, FooterSignature, sizeof FooterSignature) == 0;
}

bool IsMapEntryBits(unsigned bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// Reads and checks the header. Targa has no signature, so every field must
// be consistent before the data is believed to be a Targa file at all.
bool ParseHeader(TBytes data, TTargaHeader& h)
{
    if (data.size() < HeaderSize)
        return false;
    h.IdLength = data[0];
    h.MapType = data[1];
    h.ImageType = data[2];
    h.MapFirst = Get16(data, 3);
    h.MapLength = Get16(data, 5);
    h.MapEntryBits = data[7];
    h.Width = Get16(data, 12);
    h.Height = Get16(data, 14);
    h.Depth = data[16];
    h.Descriptor = data[17];
    // Map type must be 0 or 1. Descriptor bits 6 and 7 must be zero, and both dimensions must be
    // nonzero.
    if (h.MapType > 1 || h.Width == 0 || h.Height == 0 || (h.Descriptor & 0xC0) != 0)
        return false;
    switch (h.ImageType) {
    case 1: case 9: h.Kind = TKind::Mapped; break;
    case 2: case 10: h.Kind = TKind::TrueColour; break;
    case 3: case 11: h.Kind = TKind::Grey; break;
    default: return false;
    }
    // Run-length types 9 to 11 are the raw types 1 to 3 plus 8.
    h.Rle = h.ImageType >= 9;
    switch (h.Kind) {
    case TKind::Mapped:
        if (h.MapType != 1 || h.Depth != 8)
            return false;
        break;
    case TKind::TrueColour:
        if (h.Depth != 15 && h.Depth != 16 && h.Depth != 24 && h.Depth != 32)
            return false;
        break;
    case TKind::Grey:
        if (h.Depth != 8 && h.Depth != 16)
            return false;
        break;
    }
    // The low four bits of the descriptor count alpha bits. 24-bit pixels and 8-bit grey have no
    // room for alpha, so a nonzero count there is refused.
    const unsigned alphaBits = h.Descriptor & 15;
    if (alphaBits > 8 || (h.Depth == 24 && alphaBits != 0) || (h.Depth == 8 && h.Kind == TKind::Grey && alphaBits))
        return false;
    if (h.MapType == 1) {
        // The first index plus the length may reach 65536 at most, the range of 16-bit indices.
        if (!IsMapEntryBits(h.MapEntryBits) || h.MapLength == 0 || h.MapFirst + h.MapLength > 65536)
            return false;
        // Entries are whole bytes, so 256 entries of 15 bits take 512 bytes.
        h.MapBytes = std::uint64_t(h.MapLength) * ((h.MapEntryBits + 7) / 8);
    } else if ((h.MapFirst != 0 || h.MapLength != 0) && !HasFooter(data)) {
        // Writers leave the fields of an absent colour map zero.
        return false;
    }
    h.PixelBytes = (h.Depth + 7) / 8;
    // The pixels follow the header, the ID field and the colour map. With no ID and 256 24-bit
    // entries, they start at 18 + 768 = 786.
    h.PixelsAt = HeaderSize + h.IdLength + h.MapBytes;
    return true;
}

// Room for the ID, the colour map and the pixels (one packet at least when
// run-length encoded).
bool LongEnough(TBytes data, const TTargaHeader& h)
{
    // Run-length data must hold at least one packet byte and one pixel.
    const std::uint64_t rawBytes = std::uint64_t(h.Width) * h.Height * h.PixelBytes;
    return data.size() >= h.PixelsAt + (h.Rle ? 1 + h.PixelBytes : rawBytes);
}

// What the file says about its alpha: the descriptor's alpha bits, overruled
// by an extension area that calls the alpha undefined or absent.
enum class TAlpha { None, Straight, Premultiplied };

TAlpha AlphaOf(TBytes data, const TTargaHeader& h)
{
    // Alpha can come only from 32-bit pixels, 16-bit true-colour or grey pixels, or 16- or 32-bit
    // map entries.
    const bool carriesAlpha = h.Depth == 32 || (h.Depth == 16 && h.Kind != TKind::Mapped) ||
                              (h.Kind == TKind::Mapped && (h.MapEntryBits == 32 || h.MapEntryBits == 16));
    if (!carriesAlpha || (h.Descriptor & 15) == 0)
        return TAlpha::None;
    if (HasFooter(data)) {
        // The footer begins with the 32-bit offset of the extension area.
        const std::uint32_t extension = Get32(data, data.size() - FooterSize);
        // The extension area must lie between the header and the footer and be long enough for the
        // byte at 494. Its leading size field must be at least 495. Type 3 means straight alpha, 4
        // premultiplied, and any other value none.
        if (extension >= HeaderSize && extension < data.size() - FooterSize &&
            data.size() - FooterSize - extension > ExtensionAttributesAt && Get16(data, extension) >= 495) {
            switch (data[extension + ExtensionAttributesAt]) {
            case 3: return TAlpha::Straight;
            case 4: return TAlpha::Premultiplied;
            default: return TAlpha::None;
            }
        }
    }
    // Without a usable extension area, nonzero alpha bits mean straight alpha.
    return TAlpha::Straight;
}

struct TRgba {
    std::uint8_t R = 0, G = 0, B = 0, A = 255;
};

// Little-endian 5-5-5 with red in the high bits and the top bit as alpha, mapped to 255 or 0.
// 0x7C00 gives red field 31, green and blue 0, and alpha 0.
TRgba From16(const std::uint8_t* p)
{
    const unsigned v = p[0] | (p[1] << 8);
    return {Scale8((v >> 10) & 31, 31), Scale8((v >> 5) & 31, 31), Scale8(v & 31, 31),
            static_cast<std::uint8_t>(v & 0x8000 ? 255 : 0)};
}

TRgba FromBytes(const std::uint8_t* p, unsigned bits)
{
    switch (bits) {
    case 15: case 16: return From16(p);
    // Pixels are stored blue, green, red, then alpha for 32 bits.
    case 24: return {p[2], p[1], p[0], 255};
    default: return {p[2], p[1], p[0], p[3]};
    }
}

// Unpacks the pixel stream row by row; RLE packets may run on into the next row.
class TPixelStream {
public:
    // FLeft, FRun and FValue hold the current packet between ReadRow calls, so a packet cut off at
    // a row's end continues in the next row.
    TPixelStream(TByteReader& reader, const TTargaHeader& h) : FReader(reader), FRle(h.Rle), FBytes(h.PixelBytes) {}

    void ReadRow(std::uint8_t* row, std::size_t pixels)
    {
        if (!FRle) {
            std::memcpy(row, FReader.Take(pixels * FBytes).data(), pixels * FBytes);
            return;
        }
        while (pixels > 0) {
            if (FLeft == 0) {
                // The low seven bits hold the count minus one. 0x83 repeats one pixel four times,
                // and 0x03 is followed by four literal pixels.
                const unsigned packet = FReader.U8();
                FLeft = (packet & 0x7F) + 1;
                FRun = packet & 0x80;
                if (FRun)
                    std::memcpy(FValue, FReader.Take(FBytes).data(), FBytes);
            }
            // Takes whatever is left of the packet, up to the end of the row.
            const std::size_t n = std::min<std::size_t>(FLeft, pixels);
            if (FRun) {
                for (std::size_t i = 0; i < n; ++i, row += FBytes)
                    std::memcpy(row, FValue, FBytes);
            } else {
                std::memcpy(row, FReader.Take(n * FBytes).data(), n * FBytes);
                row += n * FBytes;
            }
            FLeft -= static_cast<unsigned>(n);
            pixels -= n;
        }
    }

private:
    TByteReader& FReader;
    bool FRle;
    unsigned FBytes;
    unsigned FLeft = 0;
    bool FRun = false;
    std::uint8_t FValue[4] = {};
};

}  // namespace

bool TTargaFormat::CanLoad(TBytes data) const
{
    TTargaHeader h;
    return ParseHeader(data, h) && LongEnough(data, h);
}

bool TTargaFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    TTargaHeader h;
    if (!ParseHeader(data, h))
        return false;
    props.Width = static_cast<int>(h.Width);
    props.Height = static_cast<int>(h.Height);
    props.BitsPerPixel = static_cast<int>(h.Depth);
    return true;
}

void TTargaFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    const TBytes data = source.Data;
    TByteReader reader(data, Name());
    TTargaHeader h;
    if (!ParseHeader(data, h)) {
        if (data.size() >= HeaderSize) {
            const unsigned type = data[2];
            if (type == 32 || type == 33)
                throw EImageUnsupported(Name(), "Huffman-compressed colour-mapped picture");
        }
        reader.Fail(data.size() < HeaderSize ? "header cut off" : "not a Targa header", 0);
    }
    // The size limit is checked before any length checks or allocation.
    if (!TBitmap::SizeAllowed(h.Width, h.Height))
        throw EImageTooLarge(Name(), h.Width, h.Height);
    const std::uint64_t pixels = std::uint64_t(h.Width) * h.Height;
    if (!LongEnough(data, h))
        reader.Fail("picture data cut off", data.size());
    // A packet covers at most 128 pixels and takes at least 1 + PixelBytes bytes. A 1000 by 1000
    // 24-bit picture needs at least 7813 * 4 = 31252 bytes.
    if (h.Rle && data.size() - h.PixelsAt < (pixels + 127) / 128 * (1 + h.PixelBytes))
        reader.Fail("run-length data too short for the picture", data.size());

    // Colour map: indices below its first entry or past its end stay black.
    std::array<TRgba, 256> map{};
    for (TRgba& entry : map)
        entry = {0, 0, 0, 255};
    // Skips the ID field. Without a colour map, MapBytes is 0 and this is already the pixel data.
    reader.Seek(HeaderSize + h.IdLength);
    if (h.MapType == 1) {
        const unsigned entryBytes = (h.MapEntryBits + 7) / 8;
        const TBytes entries = reader.Take(h.MapBytes);
        // Mapped pixels are 8-bit indices, so entries placed past index 255 are never used and are
        // skipped.
        for (unsigned i = 0; i < h.MapLength && h.MapFirst + i < map.size(); ++i)
            map[h.MapFirst + i] = FromBytes(entries.data() + i * entryBytes, h.MapEntryBits);
    }
    const TAlpha alpha = AlphaOf(data, h);

    PrepareBitmap(out, Name(), h.Width, h.Height, 12);
    // Descriptor bit 5 puts the first stored row at the top; bit 4 stores each row right to left.
    const bool topDown = h.Descriptor & 0x20;
    const bool rightToLeft = h.Descriptor & 0x10;
    const std::size_t w = h.Width;
    std::vector<std::uint8_t> row(w * h.PixelBytes);
    TPixelStream stream(reader, h);
    for (unsigned r = 0; r < h.Height; ++r) {
        stream.ReadRow(row.data(), w);
        std::uint8_t* dst = out.Scanline(static_cast<int>(topDown ? r : h.Height - 1 - r));
        for (std::size_t i = 0; i < w; ++i) {
            const std::uint8_t* p = row.data() + i * h.PixelBytes;
            TRgba c;
            // For 16-bit grey, the second byte is alpha.
            if (h.Kind == TKind::Mapped)
                c = map[p[0]];
            else if (h.Kind == TKind::Grey)
                c = {p[0], p[0], p[0], h.Depth == 16 ? p[1] : std::uint8_t{255}};
            else
                c = FromBytes(p, h.Depth);
            // Bitmap pixels take three bytes each.
            std::uint8_t* px = dst + 3 * (rightToLeft ? w - 1 - i : i);
            switch (alpha) {
            case TAlpha::None: PutRGB(px, c.R, c.G, c.B); break;
            case TAlpha::Straight: PutRGBA(px, c.R, c.G, c.B, c.A); break;
            case TAlpha::Premultiplied: {
                // Premultiplied colour is composited over white by adding the uncovered part and
                // clamping. R 100 with A 128 gives 100 + 127 = 227.
                const unsigned white = 255u - c.A;
                PutRGB(px, static_cast<std::uint8_t>(std::min(255u, c.R + white)),
                       static_cast<std::uint8_t>(std::min(255u, c.G + white)),
                       static_cast<std::uint8_t>(std::min(255u, c.B + white)));
                break;
            }
            }
        }
    }
}

}  // namespace qr
