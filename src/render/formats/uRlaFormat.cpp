#include "render/formats/uRlaFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "render/formats/uByteReader.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

// The fixed header; all numbers big-endian.
constexpr std::size_t HeaderSize = 740;
constexpr std::size_t StorageTypeAt = 18;
constexpr std::size_t ChannelBitsAt = 658;
constexpr std::uint16_t CurrentRevision = 0xFFFE;  // RLA after version 3.0 and RPF
// A count byte and one value yield at most 128 bytes.
constexpr std::uint64_t MaxRunBytes = 128;

enum TChannelType : int { ctByte = 0, ctWord = 1, ctDword = 2, ctFloat = 4 };

bool KnownType(int type) { return type == ctByte || type == ctWord || type == ctDword || type == ctFloat; }

// How the samples of one channel group (colour or matte) are stored.
struct TSampleKind {
    int Type = ctByte;
    int Bits = 8;
    int Bytes() const { return Type == ctFloat ? 4 : Bits <= 8 ? 1 : Bits <= 16 ? 2 : 4; }
};

struct TRlaHeader {
    int WindowLeft = 0, WindowRight = 0, WindowBottom = 0, WindowTop = 0;
    int ActiveLeft = 0, ActiveRight = 0, ActiveBottom = 0, ActiveTop = 0;
    int Colour = 0;  // number of colour channels
    int Matte = 0;
    int Aux = 0;
    int Revision = 0;
    TSampleKind ColourKind;
    TSampleKind MatteKind;

    std::int64_t Width() const { return std::int64_t{ActiveRight} - ActiveLeft + 1; }
    std::int64_t Height() const { return std::int64_t{ActiveTop} - ActiveBottom + 1; }
};

// Reads the header fields; false when the data is too short to hold them.
bool ReadHeader(TBytes data, TRlaHeader& h)
{
    if (data.size() < HeaderSize)
        return false;
    TByteReader r(data, "RLA");
    h.WindowLeft = r.I16BE();
    h.WindowRight = r.I16BE();
    h.WindowBottom = r.I16BE();
    h.WindowTop = r.I16BE();
    h.ActiveLeft = r.I16BE();
    h.ActiveRight = r.I16BE();
    h.ActiveBottom = r.I16BE();
    h.ActiveTop = r.I16BE();
    r.Skip(2);  // frame
    h.ColourKind.Type = r.I16BE();
    h.Colour = r.I16BE();
    h.Matte = r.I16BE();
    h.Aux = r.I16BE();
    h.Revision = r.U16BE();
    r.Seek(ChannelBitsAt);
    // Files from before these fields existed leave them zero: 8-bit bytes.
    h.ColourKind.Bits = r.I16BE();
    h.MatteKind.Type = r.I16BE();
    h.MatteKind.Bits = r.I16BE();
    for (TSampleKind* kind : {&h.ColourKind, &h.MatteKind})
        if (kind->Bits == 0)
            kind->Bits = kind->Type == ctFloat ? 32 : 8;
    return true;
}

// RLA has no signature, so the content test insists on a coherent header.
bool Plausible(const TRlaHeader& h)
{
    auto kindOk = [](const TSampleKind& k) {
        return KnownType(k.Type) && k.Bits >= 1 && k.Bits <= 32 && (k.Type != ctFloat || k.Bits == 32);
    };
    return h.Revision == CurrentRevision && h.WindowLeft <= h.WindowRight && h.WindowBottom <= h.WindowTop &&
           h.ActiveLeft <= h.ActiveRight && h.ActiveBottom <= h.ActiveTop && h.Colour >= 1 && h.Colour <= 8 &&
           h.Matte >= 0 && h.Matte <= 8 && h.Aux >= 0 && h.Aux <= 255 && kindOk(h.ColourKind) &&
           (h.Matte == 0 || kindOk(h.MatteKind));
}

// The fewest bytes a channel of one row can take, with its length field.
std::uint64_t MinChannelBytes(const TSampleKind& kind, std::uint64_t width)
{
    const std::uint64_t n = width * kind.Bytes();
    return 2 + (kind.Type == ctFloat ? n : 2 * ((n + MaxRunBytes - 1) / MaxRunBytes));
}

// Expands one channel's run-length bytes into exactly out.size() bytes: a
// count byte c >= 0 repeats the next byte c+1 times, c < 0 copies -c bytes.
void ExpandRuns(const TByteReader& reader, TBytes src, std::size_t srcAt, std::span<std::uint8_t> out)
{
    std::size_t in = 0;
    std::size_t pos = 0;
    while (pos < out.size()) {
        if (in >= src.size())
            reader.Fail("channel data ends before the row is full", srcAt + in);
        const auto c = static_cast<std::int8_t>(src[in++]);
        const std::size_t count = c >= 0 ? std::size_t(c) + 1 : std::size_t(-c);
        if (count > out.size() - pos)
            reader.Fail("run goes past the end of the row", srcAt + in - 1);
        if (c >= 0) {
            if (in >= src.size())
                reader.Fail("run cut off", srcAt + in);
            std::fill_n(out.begin() + pos, count, src[in++]);
        } else {
            if (count > src.size() - in)
                reader.Fail("literal cut off", srcAt + in);
            std::copy_n(src.begin() + in, count, out.begin() + pos);
            in += count;
        }
        pos += count;
    }
}

// Reads one channel of a row at the reader's position into 8-bit samples.
// Integer samples wider than a byte come as byte planes, most significant
// first; floating-point samples (0..1) are stored as they are, not in runs.
void ReadChannel(TByteReader& reader, const TSampleKind& kind, std::size_t width, std::vector<std::uint8_t>& scratch,
                 std::uint8_t* samples)
{
    const std::size_t length = reader.U16BE();
    const std::size_t at = reader.Offset();
    const TBytes src = reader.Take(length);
    const std::size_t bytes = kind.Bytes();
    const std::size_t n = width * bytes;
    if (kind.Type == ctFloat) {
        if (length != n)
            reader.Fail("floating-point channel of the wrong length", at - 2);
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* p = src.data() + 4 * x;
            const std::uint32_t u = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (p[2] << 8) | p[3];
            float f;
            std::memcpy(&f, &u, 4);
            samples[x] = f > 0 ? static_cast<std::uint8_t>(std::lround(std::min(f, 1.0f) * 255)) : 0;  // NaN too
        }
        return;
    }
    scratch.resize(n);
    ExpandRuns(reader, src, at, scratch);
    // Keep the top 16 bits at most, then scale to 8.
    const int shift = std::max(0, kind.Bits - 16);
    const std::uint32_t maxVal = (std::uint32_t{1} << (kind.Bits - shift)) - 1;
    for (std::size_t x = 0; x < width; ++x) {
        std::uint32_t v = 0;
        for (std::size_t b = 0; b < bytes; ++b)
            v = (v << 8) | scratch[b * width + x];
        samples[x] = Scale8(v >> shift, maxVal);
    }
}

}  // namespace

bool TRlaFormat::CanLoad(TBytes data) const
{
    TRlaHeader header;
    return ReadHeader(data, header) && Plausible(header);
}

bool TRlaFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    TRlaHeader header;
    if (!ReadHeader(data, header) || header.Width() <= 0 || header.Height() <= 0)
        return false;
    props.Width = static_cast<int>(header.Width());
    props.Height = static_cast<int>(header.Height());
    props.BitsPerPixel = header.Colour * header.ColourKind.Bits + (header.Matte > 0 ? header.MatteKind.Bits : 0);
    return true;
}

void TRlaFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    TByteReader reader(source.Data, Name());
    TRlaHeader header;
    if (!ReadHeader(source.Data, header))
        reader.Fail("file shorter than the header", reader.Size());
    // The revision is not asked for here: a file reached by its extension may
    // be older than the field.
    if (!KnownType(header.ColourKind.Type))
        throw EImageUnsupported(Name(), "channel type " + std::to_string(header.ColourKind.Type));
    if (header.Colour != 1 && header.Colour != 3)
        throw EImageUnsupported(Name(), std::to_string(header.Colour) + " colour channels");
    if (header.Matte < 0 || header.ColourKind.Bits < 1 || header.ColourKind.Bits > 32 ||
        (header.Matte > 0 && (!KnownType(header.MatteKind.Type) || header.MatteKind.Bits < 1 ||
                              header.MatteKind.Bits > 32)))
        reader.Fail("channel description out of range", StorageTypeAt);
    const std::int64_t width = header.Width();
    const std::int64_t height = header.Height();
    if (width <= 0 || height <= 0 || !TBitmap::SizeAllowed(width, height))
        PrepareBitmap(out, Name(), width, height, 8);  // raises the matching error

    // Every row's offset, and room at each for the channels this decoder reads.
    reader.Seek(HeaderSize);
    if (reader.Remaining() / 4 < static_cast<std::uint64_t>(height))
        reader.Fail("scanline offset table cut off", reader.Size());
    const std::uint64_t minRow = header.Colour * MinChannelBytes(header.ColourKind, width) +
                                 (header.Matte > 0 ? MinChannelBytes(header.MatteKind, width) : 0);
    // Rows may share their bytes, but a picture far larger than the file
    // could hold with every row stored once is not worth allocating.
    if (minRow * height > reader.Remaining())
        reader.Fail("scanline data too short for the picture", reader.Size());
    std::vector<std::uint32_t> offsets(static_cast<std::size_t>(height));
    for (auto& offset : offsets) {
        offset = reader.U32BE();
        if (offset + minRow > reader.Size())
            reader.Fail("scanline lies outside the file", reader.Offset() - 4);
    }

    PrepareBitmap(out, Name(), width, height, 8);
    const std::size_t w = static_cast<std::size_t>(width);
    const int channels = header.Colour + (header.Matte > 0 ? 1 : 0);
    std::vector<std::uint8_t> samples(w * channels);
    std::vector<std::uint8_t> scratch;
    for (std::int64_t y = 0; y < height; ++y) {
        reader.Seek(offsets[static_cast<std::size_t>(height - 1 - y)]);  // stored bottom-up
        for (int c = 0; c < channels; ++c) {
            // The matte channels follow all the colour channels.
            const TSampleKind& kind = c < header.Colour ? header.ColourKind : header.MatteKind;
            ReadChannel(reader, kind, w, scratch, samples.data() + c * w);
        }
        const std::uint8_t* s0 = samples.data();
        const std::uint8_t* s1 = s0 + w;
        const std::uint8_t* s2 = s1 + w;
        const std::uint8_t* matte = header.Matte > 0 ? s0 + w * header.Colour : nullptr;
        std::uint8_t* p = out.Scanline(static_cast<int>(y));
        for (std::size_t x = 0; x < w; ++x, p += 3) {
            const std::uint8_t r = s0[x];
            const std::uint8_t g = header.Colour == 3 ? s1[x] : r;
            const std::uint8_t b = header.Colour == 3 ? s2[x] : r;
            if (matte)
                PutRGBA(p, r, g, b, matte[x]);
            else
                PutRGB(p, r, g, b);
        }
    }
}

}  // namespace qr
