/*
 * Decodes SGI pictures into the bitmap. ParseHeader is the only check that CanLoad and
 * ReadImageProperties make, while Decode also requires the full 512-byte header and a zero
 * colour-map field. Before allocating the bitmap, Decode checks that the file can hold the claimed
 * picture. It then builds each output row from one plane per channel. Planes are read bottom-up
 * and channel-major, either verbatim or through DecodeRleRow, with 16-bit samples scaled to 8
 * bits, and StoreRow packs the planes into bitmap pixels.
 */
#include "render/formats/uSgiFormat.h"

#include <algorithm>
#include <string>
#include <vector>

#include "render/formats/uByteReader.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

constexpr std::size_t HeaderSize = 512;
constexpr std::uint16_t SgiMagic = 474;
constexpr std::size_t ColorMapOffset = 104;
// One RLE packet yields at most 127 samples.
constexpr std::uint32_t MaxPacketSamples = 127;

struct TSgiHeader {
    bool Rle = false;
    int BytesPerChannel = 1;
    int Width = 0;
    int Height = 0;    // rows actually stored: 1 for a one-dimensional picture
    int Channels = 0;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
};

std::uint16_t Get16(TBytes data, std::size_t at)
{
    // Big-endian; the caller must make sure that at + 1 lies inside data.
    return static_cast<std::uint16_t>((data[at] << 8) | data[at + 1]);
}

// The fields the content test and the header reader agree on. Dimension 1 keeps
// one row, dimensions 1 and 2 one channel, whatever the later size fields say.
bool ParseHeader(TBytes data, TSgiHeader& header)
{
    // Twelve bytes cover every field read below, up to zsize at offset 10.
    if (data.size() < 12 || Get16(data, 0) != SgiMagic)
        return false;
    const int storage = data[2];
    const int bpc = data[3];
    const int dimension = Get16(data, 4);
    // Storage 0 is verbatim and 1 is RLE; anything else, or a sample size other than 1 or 2 bytes,
    // is refused here.
    if (storage > 1 || (bpc != 1 && bpc != 2) || dimension < 1 || dimension > 3)
        return false;
    const int zsize = Get16(data, 10);
    if (dimension == 3 && (zsize < 1 || zsize > 4))
        return false;
    header.Rle = storage == 1;
    header.BytesPerChannel = bpc;
    header.Width = Get16(data, 6);
    header.Height = dimension == 1 ? 1 : Get16(data, 8);
    header.Channels = dimension == 3 ? zsize : 1;
    return true;
}

// Decodes one RLE row of one channel (data[start, start + length)) into row as
// 8-bit samples. Every packet must stay inside the row and inside its bytes.
void DecodeRleRow(const TByteReader& reader, std::uint64_t start, std::uint64_t length, int bpc,
                  std::uint8_t* row, std::uint32_t width)
{
    const TBytes data = reader.Data();
    // pos and end bound this row's own bytes, so a packet can never read into a neighbouring row's
    // data.
    std::size_t pos = static_cast<std::size_t>(start);
    const std::size_t end = static_cast<std::size_t>(start + length);
    // One unit of the stream: a byte, or a big-endian short for 16-bit samples.
    auto unit = [&]() -> std::uint32_t {
        // Checks the bytes left in the row, not in the file. With bpc 2 and one byte left, the row
        // fails.
        if (end - pos < static_cast<std::size_t>(bpc))
            reader.Fail("RLE row ends before the row is full", pos);
        const std::uint32_t v = bpc == 2 ? (std::uint32_t{data[pos]} << 8) | data[pos + 1] : data[pos];
        pos += bpc;
        return v;
    };
    auto sample = [&]() { return bpc == 2 ? Scale8(unit(), 65535) : static_cast<std::uint8_t>(unit()); };
    std::uint32_t x = 0;
    while (x < width) {
        const std::size_t packetAt = pos;
        const std::uint32_t control = unit();
        // The low seven bits give the sample count. A count of zero ends a row in the stream,
        // which is an error while x is still below width.
        const std::uint32_t count = control & 0x7F;
        if (count == 0)
            reader.Fail("RLE row ends before the row is full", packetAt);
        // x < width holds here, so width - x cannot wrap.
        if (count > width - x)
            reader.Fail("RLE packet runs past the end of the row", packetAt);
        // With the high bit set, count literal samples follow. Otherwise one sample is repeated
        // count times. For width 5, the packets 0x83 a b c and then 0x02 d fill a b c d d.
        if (control & 0x80) {
            for (std::uint32_t i = 0; i < count; ++i)
                row[x++] = sample();
        } else {
            const std::uint8_t value = sample();
            for (std::uint32_t i = 0; i < count; ++i)
                row[x++] = value;
        }
    }
}

// planes holds channels consecutive planes of width bytes each. out advances three bytes per
// pixel, and the default branch handles the four-channel case that ParseHeader allows.
void StoreRow(const std::vector<std::uint8_t>& planes, int width, int channels, std::uint8_t* out)
{
    const std::size_t w = static_cast<std::size_t>(width);
    const std::uint8_t* c0 = planes.data();
    const std::uint8_t* c1 = c0 + w;
    const std::uint8_t* c2 = c1 + w;
    const std::uint8_t* c3 = c2 + w;
    for (std::size_t x = 0; x < w; ++x, out += 3) {
        switch (channels) {
        case 1: PutRGB(out, c0[x], c0[x], c0[x]); break;
        case 2: PutRGBA(out, c0[x], c0[x], c0[x], c1[x]); break;
        case 3: PutRGB(out, c0[x], c1[x], c2[x]); break;
        default: PutRGBA(out, c0[x], c1[x], c2[x], c3[x]); break;
        }
    }
}

}  // namespace

bool TSgiFormat::CanLoad(TBytes data) const
{
    TSgiHeader header;
    return ParseHeader(data, header);
}

bool TSgiFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    TSgiHeader header;
    if (!ParseHeader(data, header))
        return false;
    props.Width = header.Width;
    props.Height = header.Height;
    // For example, 16-bit RGBA gives 4 * 2 * 8 = 64.
    props.BitsPerPixel = header.Channels * header.BytesPerChannel * 8;
    return true;
}

void TSgiFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    TByteReader reader(source.Data, Name());
    if (reader.Size() < HeaderSize)
        reader.Fail("file shorter than the header", reader.Size());
    TSgiHeader header;
    if (!ParseHeader(source.Data, header)) {
        // A header that fails only because a three-dimensional picture claims more than four
        // channels is reported as unsupported rather than as not being SGI. The 512-byte size
        // check above covers these reads.
        if (Get16(source.Data, 0) == SgiMagic && Get16(source.Data, 4) == 3 && Get16(source.Data, 10) > 4)
            throw EImageUnsupported(Name(), std::to_string(Get16(source.Data, 10)) + " channels");
        reader.Fail("not an SGI header", 0);
    }
    // The colour-map field is a big-endian 32-bit value at offset 104; only 0 is accepted.
    reader.Seek(ColorMapOffset);
    const std::uint32_t colorMap = reader.U32BE();
    if (colorMap != 0)
        throw EImageUnsupported(Name(), "colour map type " + std::to_string(colorMap));

    const int width = header.Width;
    const int height = header.Height;
    const int channels = header.Channels;
    const int bpc = header.BytesPerChannel;
    // Each channel of each row is a separate plane row with its own RLE table entry.
    const std::uint64_t planeRows = std::uint64_t(height) * channels;

    // Check that the file can hold the claimed picture before allocating it.
    std::vector<std::uint32_t> starts, lengths;
    if (header.Rle) {
        reader.Seek(HeaderSize);
        // Two tables follow the header, starts then lengths, each holding planeRows 32-bit
        // entries, which makes 8 bytes per plane row.
        if (reader.Remaining() < planeRows * 8)
            reader.Fail("offset tables run past the end of the file", reader.Size());
        starts.resize(planeRows);
        lengths.resize(planeRows);
        for (auto& s : starts)
            s = reader.U32BE();
        for (auto& l : lengths)
            l = reader.U32BE();
        // Each packet covers at most 127 samples and needs at least a control unit and one sample
        // unit of bpc bytes each. Width 300 at 8 bits needs 3 packets, so 6 bytes.
        const std::uint64_t minLength = 2u * bpc * ((std::uint64_t(width) + MaxPacketSamples - 1) / MaxPacketSamples);
        // Rows may share their bytes, but a picture far larger than the file
        // could hold with every row stored once is not worth allocating.
        if (planeRows * minLength > reader.Remaining())
            reader.Fail("RLE data too short for the picture", reader.Size());
        // A failure reports the offset of the bad table entry: starts begin at 512 + 4i, lengths
        // at 512 + 4(planeRows + i).
        for (std::size_t i = 0; i < planeRows; ++i) {
            if (std::uint64_t(starts[i]) + lengths[i] > reader.Size())
                reader.Fail("RLE row lies outside the file", HeaderSize + 4 * i);
            if (lengths[i] < minLength)
                reader.Fail("RLE row too short to fill the row", HeaderSize + 4 * (planeRows + i));
        }
    } else if (reader.Size() - HeaderSize < planeRows * width * bpc) {
        // Verbatim data needs planeRows rows of width * bpc bytes after the header. A 10 by 10 RGB
        // 8-bit picture needs 300 bytes.
        reader.Fail("pixel data cut off", reader.Size());
    }

    PrepareBitmap(out, Name(), width, height, 6);
    const std::size_t w = static_cast<std::size_t>(width);
    // Scratch holding one row of every channel, refilled for each output row.
    std::vector<std::uint8_t> planes(w * channels);
    for (int y = 0; y < height; ++y) {
        // With height 4, output row 0 comes from file row 3.
        const int fileRow = height - 1 - y;  // stored bottom-up
        for (int c = 0; c < channels; ++c) {
            std::uint8_t* plane = planes.data() + w * c;
            // Channel-major order, with all rows of channel 0 first. The same index selects the
            // RLE table entries and the verbatim offset.
            const std::size_t index = std::size_t(c) * height + fileRow;
            if (header.Rle) {
                DecodeRleRow(reader, starts[index], lengths[index], bpc, plane, std::uint32_t(width));
            } else {
                const std::uint8_t* src = source.Data.data() + HeaderSize + index * w * bpc;
                if (bpc == 1) {
                    std::copy(src, src + w, plane);
                } else {
                    // 16-bit samples are big-endian and are scaled from 0..65535 down to 8 bits.
                    for (std::size_t x = 0; x < w; ++x)
                        plane[x] = Scale8((std::uint32_t{src[2 * x]} << 8) | src[2 * x + 1], 65535);
                }
            }
        }
        StoreRow(planes, width, channels, out.Scanline(y));
    }
}

}  // namespace qr
