/*
 * Recognises and decodes two 8-bit paletted Autodesk picture layouts. ReadHeader is the only place
 * that tells the layouts apart, and it takes the sides, the depth and the compression from the
 * header. CanLoad and ReadImageProperties use ReadHeader alone. Decode adds CheckSupported and
 * then passes a TByteReader to DecodeAnimator or DecodePro; each builds a TPalette and hands the
 * raw indices to PutIndices. Damaged data fails through the reader, and unsupported depths or
 * layouts raise EImageUnsupported.
 */
#include "render/formats/uAutodeskFormat.h"

#include <optional>

#include "render/formats/uByteReader.h"
#include "render/formats/uPalette.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

// Original Animator: magic 0x9119, width, height, x, y (words), bits per
// pixel, compression (bytes), image size (dword), 16 reserved bytes; then 256
// palette entries of 6-bit R,G,B and width*height indices.
constexpr std::uint16_t KAnimatorMagic = 0x9119;
// The palette starts right after these 32 bytes; the five header words fill bytes 0 to 9, so bits
// per pixel is byte 10 and compression byte 11.
constexpr std::size_t KAnimatorHeaderSize = 32;
// Three bytes for each of the 256 entries; the Pro palette block uses the same size after its
// version word.
constexpr std::size_t KAnimatorPaletteSize = 768;

// Animator Pro PIC: file size (dword), magic 0x9500, width, height, x, y
// (words), user id (dword), bits per pixel (byte), reserved up to 64 bytes;
// then blocks of [size dword incl. header][type word][data].
constexpr std::uint16_t KProMagic = 0x9500;
// Bits per pixel sits at 0x12 = 18: dword 0 to 3, five words 4 to 13, user id 14 to 17.
constexpr std::size_t KProHeaderSize = 64;
// A block's size counts these 6 header bytes, so its data part is size - 6 bytes.
constexpr std::size_t KProBlockHeaderSize = 6;
constexpr std::uint16_t KProPaletteBlock = 0;
constexpr std::uint16_t KProPixelBlock = 1;

// Compression stays 0 for Pro headers, which carry no such field, so only their depth can fail
// CheckSupported.
struct THeader {
    bool Pro = false;
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    int Compression = 0;
};

// Little-endian word; callers check the size first, so data[at + 1] is within the data.
std::uint16_t Word(TBytes data, std::size_t at) { return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8)); }

std::optional<THeader> ReadHeader(TBytes data)
{
    THeader h;
    // The original layout is tried first; a file whose first word is 0x9119 is read that way even
    // if its word at 4 is 0x9500.
    if (data.size() >= KAnimatorHeaderSize && Word(data, 0) == KAnimatorMagic) {
        h.Width = Word(data, 2);
        h.Height = Word(data, 4);
        h.BitsPerPixel = data[10];
        h.Compression = data[11];
        return h;
    }
    if (data.size() >= KProHeaderSize && Word(data, 4) == KProMagic) {
        h.Pro = true;
        h.Width = Word(data, 6);
        h.Height = Word(data, 8);
        h.BitsPerPixel = data[0x12];
        return h;
    }
    return std::nullopt;
}

// Only 8 bits per pixel without compression passes; a 16-bit header, for example, throws with the
// text "16 bits per pixel".
void CheckSupported(const THeader& h, std::string_view format)
{
    if (h.BitsPerPixel != 8)
        throw EImageUnsupported(format, std::to_string(h.BitsPerPixel) + " bits per pixel");
    if (h.Compression != 0)
        throw EImageUnsupported(format, "compression type " + std::to_string(h.Compression));
}

void PutIndices(TBitmap& out, const TPalette& palette, TBytes indices)
{
    // The indices have no row padding: row y starts at byte width * y.
    const std::size_t width = static_cast<std::size_t>(out.Width());
    for (int y = 0; y < out.Height(); ++y)
        palette.ExpandRow(indices.data() + width * static_cast<std::size_t>(y), width, out.Scanline(y));
}

void DecodeAnimator(TByteReader& in, const THeader& h, TBitmap& out)
{
    in.Seek(KAnimatorHeaderSize);
    const TBytes rgb = in.Take(KAnimatorPaletteSize);
    TPalette palette;
    // Each component keeps only its low 6 bits, a value from 0 to 63, before Scale8 widens it to 8
    // bits.
    for (unsigned i = 0; i < TPalette::MaxEntries; ++i)
        palette.Set(i, Scale8(rgb[i * 3] & 63u, 63), Scale8(rgb[i * 3 + 1] & 63u, 63), Scale8(rgb[i * 3 + 2] & 63u, 63));
    // Computed in 64 bits: sides up to 65535 make a product above what an int holds.
    const std::uint64_t pixels = std::uint64_t(h.Width) * std::uint64_t(h.Height);
    // Checked before PrepareBitmap, so a short file fails without sizing the bitmap; the message
    // gives the bytes found and the bytes needed.
    if (in.Remaining() < pixels)
        in.Fail("pixel data cut off: " + std::to_string(in.Remaining()) + " of " + std::to_string(pixels) + " bytes");
    PrepareBitmap(out, in.Format(), h.Width, h.Height);
    PutIndices(out, palette, in.Take(pixels));
}

void DecodePro(TByteReader& in, const THeader& h, TBitmap& out)
{
    // A picture without a palette block has no colours of its own: greys.
    TPalette palette = TPalette::GreyRamp(TPalette::MaxEntries);
    std::optional<TBytes> indices;
    const std::uint64_t pixels = std::uint64_t(h.Width) * std::uint64_t(h.Height);
    in.Seek(KProHeaderSize);
    // Blocks are read in file order until the first pixel block. A later palette block overrides
    // an earlier one, and a palette block after the pixels is never read.
    while (!in.AtEnd() && !indices) {
        const std::size_t start = in.Offset();
        const std::uint32_t size = in.U32LE();
        const std::uint16_t type = in.U16LE();
        // A size below 6 would wrap the subtraction below; the failure names the block's own
        // offset.
        if (size < KProBlockHeaderSize)
            in.Fail("block size " + std::to_string(size) + " is too small", start);
        // Each block gets a reader over exactly its data, so a short palette block fails inside
        // it; blocks of other types are skipped by this Take.
        TByteReader block(in.Take(size - KProBlockHeaderSize), in.Format());
        if (type == KProPaletteBlock) {
            block.Skip(2);  // version
            const TBytes rgb = block.Take(KAnimatorPaletteSize);
            for (unsigned i = 0; i < TPalette::MaxEntries; ++i)
                palette.Set(i, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
        } else if (type == KProPixelBlock) {
            // Bytes after width * height in the block are ignored; a block short of them fails at
            // the block's start.
            if (block.Size() < pixels)
                in.Fail("pixel block holds " + std::to_string(block.Size()) + " of " + std::to_string(pixels) + " bytes",
                        start);
            indices = block.Take(pixels);
        }
    }
    if (!indices)
        in.Fail("no pixel block");
    PrepareBitmap(out, in.Format(), h.Width, h.Height);
    PutIndices(out, palette, *indices);
}

}  // namespace

// Unlike ReadImageProperties, which reports any header it can read, CanLoad also asks for positive
// sides and a supported depth and compression.
bool TAutodeskFormat::CanLoad(TBytes data) const
{
    const std::optional<THeader> h = ReadHeader(data);
    return h && h->Width > 0 && h->Height > 0 && h->BitsPerPixel == 8 && h->Compression == 0;
}

bool TAutodeskFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    const std::optional<THeader> h = ReadHeader(data);
    if (!h)
        return false;
    props.Width = h->Width;
    props.Height = h->Height;
    props.BitsPerPixel = h->BitsPerPixel;
    return true;
}

void TAutodeskFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    const TBytes data = source.Data;
    const std::optional<THeader> h = ReadHeader(data);
    if (!h) {
        // A known magic with too few bytes after it is reported as damaged; anything else is
        // unsupported.
        if ((data.size() >= 2 && Word(data, 0) == KAnimatorMagic) || (data.size() >= 6 && Word(data, 4) == KProMagic))
            throw EImageDamaged(Name(), data.size(), "header cut off");
        // Animator Pro CELs are flic animations; headerless screen dumps carry
        // nothing to recognise them by.
        throw EImageUnsupported(Name(), "file without an Animator or Animator Pro picture header");
    }
    CheckSupported(*h, Name());
    TByteReader in(data, Name());
    if (h->Pro)
        DecodePro(in, *h, out);
    else
        DecodeAnimator(in, *h, out);
}

}  // namespace qr
