#include "render/formats/uPaintShopProFormat.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "render/formats/uByteReader.h"
#include "render/formats/uInflate.h"
#include "render/formats/uPalette.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

// File: a 32-byte field holding the signature, then the major and minor
// version words. Blocks follow: "~BK\0", a block id word, and in version 3 the
// length of the block's initial data, then the length of the whole body. From
// version 4 on the initial data is a chunk that starts with its own length.
constexpr char KSignature[] = "Paint Shop Pro Image File\n\x1a";
constexpr std::size_t KSignatureSize = sizeof(KSignature) - 1;
constexpr std::size_t KFileHeaderSize = 36;
constexpr char KBlockMagic[4] = {'~', 'B', 'K', '\0'};
constexpr int KFirstMajor = 3;

enum : std::uint16_t {
    KImageBlock = 0,
    KColorBlock = 2,
    KLayerBankBlock = 3,
    KLayerBlock = 4,
    KChannelBlock = 5,
    KCompositeImageBlock = 9,
    KCompositeBankBlock = 16,
    KCompositeAttributesBlock = 17,
    KJpegBlock = 18,
};

enum : int { KCompressNone = 0, KCompressRle = 1, KCompressLz77 = 2 };
// Most bytes one byte of coded data can yield: an RLE run is two bytes for up
// to 127, deflate stays under 1032.
constexpr std::uint64_t KRleMaxRatio = 64;
constexpr std::uint64_t KLz77MaxRatio = 1032;

// Bitmap types of a channel: colour data or transparency, in a layer, a
// thumbnail or a composite image.
bool IsColourBitmap(std::uint16_t type) { return type == 0 || type == 5 || type == 8; }
bool IsMaskBitmap(std::uint16_t type) { return type == 1 || type == 6 || type == 9; }

struct TBlock {
    std::uint16_t Id = 0;
    std::size_t At = 0;             // offset of the block header
    std::size_t Begin = 0;          // body
    std::size_t End = 0;
    std::size_t InitialLength = 0;  // version 3 only
};

struct TAttributes {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    int Compression = 0;
    int BitDepth = 0;
    int Planes = 0;
};

// A rectangle of channel data and how it lands on the picture.
struct TRaster {
    std::int64_t Left = 0;
    std::int64_t Top = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    int BitDepth = 0;
    int Compression = 0;
    std::uint8_t Opacity = 255;
    std::size_t ChannelsBegin = 0;
    std::size_t ChannelsEnd = 0;
};

// One channel decoded: rows of samples, stride bytes apart.
struct TPlane {
    std::vector<std::uint8_t> Bytes;
    std::size_t Stride = 0;

    std::uint8_t Sample(std::int64_t x, std::int64_t y, int bits) const
    {
        const std::uint8_t* row = Bytes.data() + Stride * static_cast<std::size_t>(y);
        if (bits == 8)
            return row[x];
        const auto bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
        const unsigned shift = 8 - bits - bit % 8;
        return static_cast<std::uint8_t>((row[bit / 8] >> shift) & ((1u << bits) - 1));
    }
};

class TPspFile {
public:
    TPspFile(TBytes data, std::string_view format) : FData(data), FFormat(format)
    {
        if (data.size() < KSignatureSize || std::memcmp(data.data(), KSignature, KSignatureSize) != 0)
            throw EImageDamaged(format, 0, "no Paint Shop Pro signature");
        TByteReader in = Range(32, KFileHeaderSize);
        FMajor = in.U16LE();
        if (FMajor < KFirstMajor)
            throw EImageUnsupported(format, "file format version " + std::to_string(FMajor));
    }

    std::string_view Format() const { return FFormat; }
    bool Version3() const { return FMajor == KFirstMajor; }
    std::size_t Size() const { return FData.size(); }

    // A reader over [begin, end) whose errors name file offsets.
    TByteReader Range(std::size_t begin, std::size_t end) const
    {
        TByteReader in(FData.first(std::min(end, FData.size())), FFormat);
        in.Seek(begin);
        return in;
    }

    // Reads the block header at in's position; the body must lie within in.
    TBlock ReadBlock(TByteReader& in) const
    {
        TBlock block;
        block.At = in.Offset();
        if (std::memcmp(in.Take(4).data(), KBlockMagic, 4) != 0)
            in.Fail("block header expected", block.At);
        block.Id = in.U16LE();
        if (Version3())
            block.InitialLength = in.U32LE();
        const std::uint32_t length = in.U32LE();
        block.Begin = in.Offset();
        if (length > in.Remaining() || block.InitialLength > length)
            in.Fail("block " + std::to_string(block.Id) + " runs past its end", block.At);
        block.End = block.Begin + length;
        in.Seek(block.End);
        return block;
    }

    std::vector<TBlock> Blocks(std::size_t begin, std::size_t end) const
    {
        std::vector<TBlock> blocks;
        for (TByteReader in = Range(begin, end); !in.AtEnd();)
            blocks.push_back(ReadBlock(in));
        return blocks;
    }

    // The chunk at begin, which states its own length, within end: a reader
    // over its fields and where what follows it starts.
    std::pair<TByteReader, std::size_t> Chunk(std::size_t begin, std::size_t end) const
    {
        TByteReader in = Range(begin, end);
        const std::uint32_t length = in.U32LE();
        if (length < 4 || length > end - begin)
            in.Fail("chunk length " + std::to_string(length) + " does not fit its block", begin);
        return {Range(begin + 4, begin + length), begin + length};
    }

    // A block's initial data: in version 3 as long as the header says, later
    // its first chunk.
    std::pair<TByteReader, std::size_t> InitialData(const TBlock& block) const
    {
        if (Version3())
            return {Range(block.Begin, block.Begin + block.InitialLength), block.Begin + block.InitialLength};
        return Chunk(block.Begin, block.End);
    }

    // Where a bank's sub-blocks start: after its initial data, if it has any.
    std::size_t SubBlocksBegin(const TBlock& block) const
    {
        if (Version3())
            return block.Begin + block.InitialLength;
        if (block.End - block.Begin >= 4 && std::memcmp(FData.data() + block.Begin, KBlockMagic, 4) == 0)
            return block.Begin;
        return InitialData(block).second;
    }

    TAttributes ReadAttributes(const TBlock& block) const
    {
        auto [in, next] = InitialData(block);
        TAttributes a;
        a.Width = in.I32LE();
        a.Height = in.I32LE();
        in.Skip(8 + 1);  // resolution and its unit
        a.Compression = in.U16LE();
        a.BitDepth = in.U16LE();
        a.Planes = in.U16LE();
        return a;
    }

    // A colour palette block: the entry count in its initial data, then
    // entries of blue, green, red and a spare byte.
    TPalette ReadPalette(const TBlock& block) const
    {
        auto [in, next] = InitialData(block);
        const std::uint32_t count = std::min<std::uint32_t>(in.U32LE(), TPalette::MaxEntries);
        TByteReader entries = Range(next, block.End);
        TPalette palette;
        for (unsigned i = 0; i < count; ++i) {
            const TBytes e = entries.Take(4);
            palette.Set(i, e[2], e[1], e[0]);
        }
        return palette;
    }

    void Paint(const TRaster& raster, const TPalette& palette, TBitmap& out) const;

private:
    TPlane DecodeChannel(const TBlock& block, const TRaster& raster, int bits) const;

    TBytes FData;
    std::string_view FFormat;
    int FMajor = 0;
};

void UnpackRle(TByteReader& in, std::uint8_t* dst, std::size_t size)
{
    for (std::size_t o = 0; o < size;) {
        const std::uint8_t count = in.U8();
        if (count > 128) {
            const std::size_t n = std::min<std::size_t>(count - 128u, size - o);
            std::memset(dst + o, in.U8(), n);
            o += n;
        } else {
            const TBytes literal = in.Take(count);
            const std::size_t n = std::min<std::size_t>(count, size - o);
            std::memcpy(dst + o, literal.data(), n);
            o += n;
        }
    }
}

// Channel block: initial data of compressed length, uncompressed length,
// bitmap type and channel type; the coded samples follow it. Rows are read
// padded to four bytes when the uncompressed length says so, packed otherwise.
TPlane TPspFile::DecodeChannel(const TBlock& block, const TRaster& raster, int bits) const
{
    auto [in, next] = InitialData(block);
    const std::uint32_t packed = in.U32LE();
    const std::uint32_t unpacked = in.U32LE();
    TByteReader data = Range(next, block.End);
    const std::size_t dataAt = data.Offset();
    const TBytes coded = data.Take(packed);

    const auto height = static_cast<std::uint64_t>(raster.Height);
    const std::uint64_t minimal = (static_cast<std::uint64_t>(raster.Width) * static_cast<std::uint64_t>(bits) + 7) / 8;
    const std::uint64_t padded = (minimal + 3) & ~std::uint64_t{3};
    TPlane plane;
    plane.Stride = static_cast<std::size_t>(unpacked == padded * height ? padded : minimal);
    const std::uint64_t size = plane.Stride * height;
    if (unpacked < size)
        in.Fail("channel holds " + std::to_string(unpacked) + " of " + std::to_string(size) + " bytes", block.At);
    const std::uint64_t ratio = raster.Compression == KCompressRle    ? KRleMaxRatio
                                : raster.Compression == KCompressLz77 ? KLz77MaxRatio
                                                                      : 1;
    if (size > coded.size() * ratio)
        in.Fail("channel data too short for " + std::to_string(size) + " bytes", dataAt);

    plane.Bytes.resize(static_cast<std::size_t>(size));
    if (raster.Compression == KCompressRle) {
        TByteReader rle(FData.first(dataAt + coded.size()), FFormat);
        rle.Seek(dataAt);
        UnpackRle(rle, plane.Bytes.data(), plane.Bytes.size());
    } else if (raster.Compression == KCompressLz77) {
        InflateExactly(coded, plane.Bytes, FFormat, dataAt);
    } else {
        std::memcpy(plane.Bytes.data(), coded.data(), plane.Bytes.size());
    }
    return plane;
}

// Blends a raster's channels onto out at its place: colour from red, green and
// blue channels (24 bits) or through the palette (1, 4, 8 bits), coverage
// from its transparency mask and opacity.
void TPspFile::Paint(const TRaster& raster, const TPalette& palette, TBitmap& out) const
{
    if (raster.Width <= 0 || raster.Height <= 0 || raster.Opacity == 0)
        return;
    const std::int64_t x0 = std::max<std::int64_t>(raster.Left, 0);
    const std::int64_t y0 = std::max<std::int64_t>(raster.Top, 0);
    const std::int64_t x1 = std::min<std::int64_t>(raster.Left + raster.Width, out.Width());
    const std::int64_t y1 = std::min<std::int64_t>(raster.Top + raster.Height, out.Height());
    if (x0 >= x1 || y0 >= y1)
        return;
    if (!TBitmap::SizeAllowed(raster.Width, raster.Height))
        throw EImageTooLarge(FFormat, raster.Width, raster.Height);

    const bool rgb = raster.BitDepth == 24;
    std::optional<TPlane> colour[4];  // by channel type: indices, red, green, blue
    std::optional<TPlane> mask;
    for (const TBlock& block : Blocks(raster.ChannelsBegin, raster.ChannelsEnd)) {
        if (block.Id != KChannelBlock)
            continue;
        auto [in, next] = InitialData(block);
        in.Skip(8);
        const std::uint16_t bitmapType = in.U16LE();
        const std::uint16_t channelType = in.U16LE();
        if (IsColourBitmap(bitmapType) && channelType < 4 && (channelType == 0) != rgb && !colour[channelType])
            colour[channelType] = DecodeChannel(block, raster, rgb ? 8 : raster.BitDepth);
        else if (IsMaskBitmap(bitmapType) && channelType == 0 && !mask)
            mask = DecodeChannel(block, raster, 8);
    }
    if (rgb ? !(colour[1] && colour[2] && colour[3]) : !colour[0])
        throw EImageDamaged(FFormat, raster.ChannelsBegin, "colour channels missing");

    std::uint8_t c[3];
    for (std::int64_t y = y0; y < y1; ++y) {
        std::uint8_t* dst = out.Scanline(static_cast<int>(y)) + 3 * x0;
        const std::int64_t sy = y - raster.Top;
        for (std::int64_t x = x0; x < x1; ++x, dst += 3) {
            const std::int64_t sx = x - raster.Left;
            if (rgb)
                PutRGB(c, colour[1]->Sample(sx, sy, 8), colour[2]->Sample(sx, sy, 8), colour[3]->Sample(sx, sy, 8));
            else
                palette.Put(c, colour[0]->Sample(sx, sy, raster.BitDepth));
            unsigned a = raster.Opacity;
            if (mask)
                a = (a * mask->Sample(sx, sy, 8) + 127) / 255;
            for (int i = 0; i < 3; ++i)
                dst[i] = static_cast<std::uint8_t>((c[i] * a + dst[i] * (255 - a) + 127) / 255);
        }
    }
}

// The full composite of a composite image bank, painted on out; false when
// the bank has none that is not JPEG coded.
bool PaintComposite(const TPspFile& psp, const TBlock& bank, TPalette palette, TBitmap& out)
{
    // Attribute blocks and image blocks, paired in order.
    std::vector<TBlock> attributes, images;
    for (const TBlock& block : psp.Blocks(psp.SubBlocksBegin(bank), bank.End)) {
        if (block.Id == KCompositeAttributesBlock)
            attributes.push_back(block);
        else if (block.Id == KCompositeImageBlock || block.Id == KJpegBlock)
            images.push_back(block);
    }
    for (std::size_t i = 0; i < attributes.size() && i < images.size(); ++i) {
        // Width, height, bit depth, compression, planes, colours, image type.
        auto [in, next] = psp.InitialData(attributes[i]);
        TRaster raster;
        raster.Width = in.I32LE();
        raster.Height = in.I32LE();
        raster.BitDepth = in.U16LE();
        raster.Compression = in.U16LE();
        in.Skip(2 + 4);
        const std::uint16_t imageType = in.U16LE();
        if (imageType != 0 || images[i].Id != KCompositeImageBlock || raster.Compression > KCompressLz77)
            continue;  // a thumbnail, or JPEG: the layers serve instead
        if (raster.Width != out.Width() || raster.Height != out.Height())
            in.Fail("composite size differs from the picture's", attributes[i].At);
        if (raster.BitDepth != 24 && raster.BitDepth != 8 && raster.BitDepth != 4 && raster.BitDepth != 1)
            throw EImageUnsupported(psp.Format(), "composite of " + std::to_string(raster.BitDepth) + " bits");
        raster.ChannelsBegin = psp.SubBlocksBegin(images[i]);
        raster.ChannelsEnd = images[i].End;
        for (const TBlock& sub : psp.Blocks(raster.ChannelsBegin, raster.ChannelsEnd))
            if (sub.Id == KColorBlock)
                palette = psp.ReadPalette(sub);
        psp.Paint(raster, palette, out);
        return true;
    }
    return false;
}

// A layer block: its information (name, type, rectangles, opacity, blend
// mode, visibility...) and channel counts, then its channel blocks. Version 3
// keeps all of it in the initial data, with a 256-byte name; later versions
// use an information chunk with a counted name and a bitmap chunk.
void PaintLayer(const TPspFile& psp, const TBlock& block, const TAttributes& image, const TPalette& palette,
                TBitmap& out)
{
    const bool version3 = psp.Version3();
    auto [in, next] = psp.InitialData(block);
    if (version3)
        in.Skip(256);
    else
        in.Skip(in.U16LE());
    const std::uint8_t type = in.U8();
    std::int32_t rect[4], saved[4];
    for (std::int32_t& v : rect)
        v = in.I32LE();
    for (std::int32_t& v : saved)
        v = in.I32LE();
    TRaster raster;
    raster.Opacity = in.U8();
    const std::uint8_t blendMode = in.U8();
    const std::uint8_t flags = in.U8();
    static_cast<void>(blendMode);  // every mode is painted as normal
    // Version 3: 0 normal, 1 floating selection. Later: 1 raster, 2 floating
    // raster selection; vector, adjustment, group, mask and art media layers
    // hold nothing to paint.
    const bool raster3 = type == 0 || type == 1;
    const bool raster4 = type == 1 || type == 2;
    if (!(version3 ? raster3 : raster4) || !(flags & 1))
        return;
    raster.Left = std::int64_t{rect[0]} + saved[0];
    raster.Top = std::int64_t{rect[1]} + saved[1];
    raster.Width = std::int64_t{saved[2]} - saved[0];
    raster.Height = std::int64_t{saved[3]} - saved[1];
    raster.BitDepth = image.BitDepth;
    raster.Compression = image.Compression;
    raster.ChannelsBegin = version3 ? next : psp.Chunk(next, block.End).second;
    raster.ChannelsEnd = block.End;
    psp.Paint(raster, palette, out);
}

}  // namespace

bool TPaintShopProFormat::CanLoad(TBytes data) const
{
    return data.size() >= KSignatureSize && std::memcmp(data.data(), KSignature, KSignatureSize) == 0;
}

bool TPaintShopProFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    try {
        const TPspFile psp(data, Name());
        TByteReader in = psp.Range(KFileHeaderSize, data.size());
        const TBlock first = psp.ReadBlock(in);
        if (first.Id != KImageBlock)
            return false;
        const TAttributes a = psp.ReadAttributes(first);
        props.Width = static_cast<int>(a.Width);
        props.Height = static_cast<int>(a.Height);
        props.BitsPerPixel = a.BitDepth;
        return true;
    } catch (const EImageError&) {
        return false;
    }
}

void TPaintShopProFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    const TPspFile psp(source.Data, Name());
    const std::vector<TBlock> blocks = psp.Blocks(KFileHeaderSize, psp.Size());
    if (blocks.empty() || blocks.front().Id != KImageBlock)
        throw EImageDamaged(Name(), KFileHeaderSize, "the general image attributes do not come first");
    const TAttributes image = psp.ReadAttributes(blocks.front());
    if (image.BitDepth != 24 && image.BitDepth != 8 && image.BitDepth != 4 && image.BitDepth != 1)
        throw EImageUnsupported(Name(), std::to_string(image.BitDepth) + " bits per pixel");
    if (image.Planes != 1)
        throw EImageUnsupported(Name(), std::to_string(image.Planes) + " planes");
    if (image.Compression > KCompressLz77)
        throw EImageUnsupported(Name(), "layer compression " + std::to_string(image.Compression));
    // Even a file of one coded channel must hold a byte for every so many
    // samples of the picture it claims.
    const std::uint64_t ratio = image.Compression == KCompressRle    ? KRleMaxRatio
                                : image.Compression == KCompressLz77 ? KLz77MaxRatio
                                                                     : 1;
    if (image.Width > 0 && image.Height > 0 &&
        static_cast<std::uint64_t>(image.Width) * static_cast<std::uint64_t>(image.Height) *
                static_cast<std::uint64_t>(std::min(image.BitDepth, 8)) / 8 >
            psp.Size() * ratio)
        throw EImageDamaged(Name(), psp.Size(), "file too short for the picture it claims");

    // Indices without a palette block are grey levels.
    TPalette palette = TPalette::GreyRamp(image.BitDepth < 24 ? 1u << image.BitDepth : 256u);
    for (const TBlock& block : blocks)
        if (block.Id == KColorBlock) {
            palette = psp.ReadPalette(block);
            break;
        }

    PrepareBitmap(out, Name(), image.Width, image.Height, KFileHeaderSize);
    for (int y = 0; y < out.Height(); ++y)
        std::memset(out.Scanline(y), 0xFF, out.Stride());

    for (const TBlock& block : blocks)
        if (block.Id == KCompositeBankBlock && PaintComposite(psp, block, palette, out))
            return;
    const auto bank = std::find_if(blocks.begin(), blocks.end(), [](const TBlock& b) { return b.Id == KLayerBankBlock; });
    if (bank == blocks.end())
        throw EImageDamaged(Name(), psp.Size(), "neither a composite image nor layers");
    // Layers are stored from the bottom up.
    for (const TBlock& layer : psp.Blocks(psp.SubBlocksBegin(*bank), bank->End))
        if (layer.Id == KLayerBlock)
            PaintLayer(psp, layer, image, palette, out);
}

}  // namespace qr
