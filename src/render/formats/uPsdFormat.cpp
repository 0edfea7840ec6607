/*
 * Decodes the flattened composite image of a Photoshop document (PSD, or PSB when the version
 * field is 2) into an 8-bit RGB bitmap. ParseHeader checks the fixed header, and LayoutFor decides
 * which leading channels are read and which one is transparency. Decode then skips the
 * colour-mode, resource and layer sections and sets up raw, PackBits or zip plane access, checking
 * sizes against the file before allocating. Finally it converts each row's channels to 8-bit
 * samples and from those to pixels.
 */
#include "render/formats/uPsdFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "render/formats/uByteReader.h"
#include "render/formats/uInflate.h"
#include "render/formats/uPackBits.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

// The fixed header is 26 bytes: 4 signature, 2 version, 6 reserved, 2 channels, 4 height, 4 width,
// 2 depth and 2 mode. The colour-mode section's length field starts right after it.
constexpr std::size_t HeaderSize = 26;
constexpr int MaxChannels = 56;
// Deflate expands at most about 1032 to 1.
constexpr std::uint64_t MaxDeflateRatio = 1032;

enum TColorMode : int {
    cmBitmap = 0,
    cmGrayscale = 1,
    cmIndexed = 2,
    cmRGB = 3,
    cmCMYK = 4,
    cmMultichannel = 7,
    cmDuotone = 8,
    cmLab = 9,
};

// Read as a 16-bit field just after the layer section; any other value makes Decode fail at that
// field's offset.
enum TCompression : int { coRaw = 0, coRle = 1, coZip = 2, coZipPredicted = 3 };

struct TPsdHeader {
    int Version = 1;  // 2: the large document format (PSB)
    int Channels = 0;
    std::uint32_t Height = 0;
    std::uint32_t Width = 0;
    int Depth = 0;
    int Mode = 0;
};

// Returns false rather than throwing, so CanLoad can use it as a content test. The size check
// guarantees that all 26 header bytes the reader takes are present.
bool ParseHeader(TBytes data, TPsdHeader& header)
{
    if (data.size() < HeaderSize || std::memcmp(data.data(), "8BPS", 4) != 0)
        return false;
    TByteReader reader(data, "Photoshop");
    reader.Skip(4);
    header.Version = reader.U16BE();
    // The six reserved bytes must all be zero, which also helps reject data that merely starts
    // with the signature.
    for (int i = 0; i < 6; ++i)
        if (reader.U8() != 0)
            return false;
    header.Channels = reader.U16BE();
    header.Height = reader.U32BE();
    header.Width = reader.U32BE();
    header.Depth = reader.U16BE();
    header.Mode = reader.U16BE();
    // Modes 5 and 6 are refused here; the field is unsigned, so nothing below 0 can reach the
    // test.
    const bool modeKnown = header.Mode <= cmCMYK || header.Mode == cmMultichannel || header.Mode == cmDuotone ||
                           header.Mode == cmLab;
    const bool depthKnown = header.Depth == 1 || header.Depth == 8 || header.Depth == 16 || header.Depth == 32;
    return (header.Version == 1 || header.Version == 2) && header.Channels >= 1 && header.Channels <= MaxChannels &&
           depthKnown && modeKnown;
}

// How the composite channels make a pixel: which channels are read, and which
// of them (if any) is the transparency.
struct TLayout {
    int Used = 1;    // channels 0 .. Used-1 are read
    int Alpha = -1;  // channel index of the transparency, or -1
};

// Throws EImageUnsupported for combinations the decoder cannot draw and EImageDamaged when there
// are fewer channels than the mode needs. An alpha channel is the first channel after the colour
// ones. For example, RGB with 5 channels gives Alpha 3 and Used 4, and channel 4 is never read.
TLayout LayoutFor(const TPsdHeader& header, std::string_view format)
{
    auto unsupported = [&](const std::string& what) { throw EImageUnsupported(format, what); };
    if (header.Depth == 32)
        unsupported("32-bit floating-point channels");
    TLayout layout;
    int colour = 1;
    bool mayHaveAlpha = true;
    switch (header.Mode) {
    case cmBitmap:
        if (header.Depth != 1)
            unsupported("bitmap mode with " + std::to_string(header.Depth) + "-bit channels");
        mayHaveAlpha = false;
        break;
    case cmIndexed:
        if (header.Depth != 8)
            unsupported("indexed colour with " + std::to_string(header.Depth) + "-bit channels");
        mayHaveAlpha = false;
        break;
    case cmGrayscale:
    case cmDuotone:
        break;
    case cmMultichannel:
        mayHaveAlpha = false;
        break;
    case cmRGB:
    case cmLab:
        colour = 3;
        break;
    case cmCMYK:
        colour = 4;
        break;
    default:
        unsupported("colour mode " + std::to_string(header.Mode));
    }
    // Bitmap mode already demands depth 1; this catches 1-bit grey, RGB and the other modes.
    if (header.Depth == 1 && header.Mode != cmBitmap)
        unsupported("1-bit channels outside bitmap mode");
    // 12 is the byte offset of the channel-count field in the header.
    if (header.Channels < colour)
        throw EImageDamaged(format, 12, std::to_string(header.Channels) + " channels are too few for the colour mode");
    layout.Used = colour;
    if (mayHaveAlpha && header.Channels > colour) {
        layout.Alpha = colour;
        layout.Used = colour + 1;
    }
    return layout;
}

// Product of two 0..255 values rescaled to 0..255 with rounding, e.g. 255 and 128 give (32640 +
// 127) / 255 = 128.
std::uint8_t Mul255(std::uint32_t a, std::uint32_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

// Inverse of the L*a*b* companding function, cubic above 6/29 and linear below it.
double LabInverse(double t)
{
    constexpr double delta = 6.0 / 29.0;
    return t > delta ? t * t * t : 3 * delta * delta * (t - 4.0 / 29.0);
}

// Clamps to 0..1, applies the sRGB transfer curve and rounds to a byte.
std::uint8_t EncodeSrgb(double linear)
{
    linear = std::clamp(linear, 0.0, 1.0);
    const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(v * 255));
}

// CIE L*a*b* (D50, as Photoshop keeps it) to sRGB through XYZ with Bradford adaptation.
void PutLab(std::uint8_t* p, std::uint8_t l8, std::uint8_t a8, std::uint8_t b8)
{
    // The 8-bit L maps to 0..100 and a, b are offset by 128. For example, 255/128/128 gives fx =
    // fy = fz = 1, and the red row yields about 1.0, which encodes as 255.
    const double fy = (l8 * (100.0 / 255.0) + 16) / 116;
    const double fx = fy + (a8 - 128) / 500.0;
    const double fz = fy - (b8 - 128) / 200.0;
    const double x = 0.9642 * LabInverse(fx);
    const double y = LabInverse(fy);
    const double z = 0.8249 * LabInverse(fz);
    const double r = 3.1338561 * x - 1.6168667 * y - 0.4906146 * z;
    const double g = -0.9787684 * x + 1.9161415 * y + 0.0334540 * z;
    const double b = 0.0719453 * x - 0.2289914 * y + 1.4052427 * z;
    PutRGB(p, EncodeSrgb(r), EncodeSrgb(g), EncodeSrgb(b));
}

// Inflates the composite's planes (channels 0 .. planes-1, each height rows of
// rowBytes) and undoes the per-row delta prediction where asked.
std::vector<std::uint8_t> InflatePlanes(TByteReader& reader, std::size_t total, std::size_t rowBytes, int depth,
                                        bool predicted)
{
    // The offset is taken before Take so that inflate errors point at the start of the compressed
    // stream. Take consumes the rest of the file.
    const std::uint64_t at = reader.Offset();
    const TBytes packed = reader.Take(reader.Remaining());
    std::vector<std::uint8_t> buffer(total);
    InflateExactly(packed, buffer, reader.Format(), at);
    // Prediction restarts at each row, because every row's first sample is stored as it is.
    if (predicted) {
        for (std::size_t row = 0; row < total; row += rowBytes) {
            std::uint8_t* p = buffer.data() + row;
            // Running byte sum modulo 256, e.g. 10, 3, 250 becomes 10, 13, 7.
            if (depth == 8) {
                for (std::size_t i = 1; i < rowBytes; ++i)
                    p[i] = static_cast<std::uint8_t>(p[i] + p[i - 1]);
            } else {
                // 16-bit samples are big-endian pairs. Each pair adds the previous one, and the
                // carry above 16 bits is dropped by the casts.
                for (std::size_t i = 2; i + 1 < rowBytes; i += 2) {
                    const unsigned v = ((p[i] << 8) | p[i + 1]) + ((p[i - 2] << 8) | p[i - 1]);
                    p[i] = static_cast<std::uint8_t>(v >> 8);
                    p[i + 1] = static_cast<std::uint8_t>(v);
                }
            }
        }
    }
    return buffer;
}

}  // namespace

bool TPsdFormat::CanLoad(TBytes data) const
{
    TPsdHeader header;
    return ParseHeader(data, header);
}

bool TPsdFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    TPsdHeader header;
    // Sizes above INT32_MAX would not fit the int fields, so they are reported as unreadable
    // instead.
    if (!ParseHeader(data, header) || header.Width > INT32_MAX || header.Height > INT32_MAX)
        return false;
    props.Width = static_cast<int>(header.Width);
    props.Height = static_cast<int>(header.Height);
    // Counts every channel, read or not, e.g. 4 channels of 16 bits give 64.
    props.BitsPerPixel = header.Channels * header.Depth;
    return true;
}

void TPsdFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    TByteReader reader(source.Data, Name());
    TPsdHeader header;
    if (!ParseHeader(source.Data, header))
        reader.Fail("not a Photoshop header", 0);
    // Called before the size checks, so an unsupported mode or depth is reported first.
    const TLayout layout = LayoutFor(header, Name());
    if (!TBitmap::SizeAllowed(header.Width, header.Height))
        throw EImageTooLarge(Name(), header.Width, header.Height);
    if (header.Width == 0 || header.Height == 0)
        PrepareBitmap(out, Name(), header.Width, header.Height, 14);

    // The sections after the header each start with a length: colour-mode data, image resources,
    // then layers and masks.
    reader.Seek(HeaderSize);
    const std::uint32_t modeDataLength = reader.U32BE();
    const std::size_t modeDataAt = reader.Offset();
    reader.Skip(modeDataLength);
    // An indexed palette is 768 bytes, three planes of 256 entries: all reds, then greens, then
    // blues.
    if (header.Mode == cmIndexed && modeDataLength < 768)
        reader.Fail("indexed colour without a 256-colour palette", modeDataAt);
    const std::uint8_t* palette = source.Data.data() + modeDataAt;
    reader.Skip(reader.U32BE());  // image resources
    // In PSB this length is 64 bits, read as the high word followed by the low word.
    std::uint64_t layersLength = reader.U32BE();  // layers and masks; 64-bit in PSB
    if (header.Version == 2)
        layersLength = (layersLength << 32) | reader.U32BE();
    reader.Skip(layersLength);
    const std::size_t compressionAt = reader.Offset();
    const int compression = reader.U16BE();

    const std::size_t width = header.Width;
    const std::size_t height = header.Height;
    // At 1 bit a row is padded to whole bytes, e.g. width 10 takes 2 bytes; at 16 bits it takes
    // width * 2.
    const std::size_t rowBytes = header.Depth == 1 ? (width + 7) / 8 : width * (header.Depth / 8);
    // Planes are stored channel after channel, so the used channels' rows are the first height *
    // Used rows.
    const std::size_t planeRows = height * layout.Used;

    // Where each row of each used channel starts (raw and RLE), or the
    // inflated planes (zip). Checked against the file before allocating.
    std::vector<std::size_t> rowStart;
    std::vector<std::uint32_t> rowLength;
    std::vector<std::uint8_t> inflated;
    switch (compression) {
    case coRaw:
        // Raw planes are read in place, so only their presence is checked.
        if (reader.Remaining() < planeRows * rowBytes)
            reader.Fail("image data cut off", reader.Size());
        break;
    case coRle: {
        const std::size_t countSize = header.Version == 2 ? 4 : 2;
        // The count table lists every channel's rows, even those not read, and the row data
        // follows the whole table.
        const std::size_t tableRows = height * header.Channels;
        if (reader.Remaining() / countSize < tableRows)
            reader.Fail("row byte counts cut off", reader.Size());
        const std::size_t tableAt = reader.Offset();
        // For example, a PSD of height 100 with 4 channels puts the first row's data 800 bytes
        // after the table start.
        std::uint64_t at = tableAt + tableRows * countSize;
        rowStart.resize(planeRows);
        rowLength.resize(planeRows);
        // A PackBits packet of two bytes yields at most 128.
        const std::uint64_t minLength = 2 * ((rowBytes + 127) / 128);
        for (std::size_t i = 0; i < planeRows; ++i) {
            const std::uint32_t length = countSize == 4 ? reader.U32BE() : reader.U16BE();
            if (length < minLength)
                reader.Fail("row byte count too small for the row", reader.Offset() - countSize);
            rowStart[i] = static_cast<std::size_t>(at);
            rowLength[i] = length;
            at += length;
        }
        // The running end only grows, so checking it once after the loop covers every recorded
        // row.
        if (at > reader.Size())
            reader.Fail("compressed rows run past the end of the file", reader.Size());
        break;
    }
    case coZip:
    case coZipPredicted:
        if (header.Depth == 1 && compression == coZipPredicted)
            throw EImageUnsupported(Name(), "predicted zip compression of 1-bit data");
        // Rejects streams that could not inflate to the needed size before the buffer is
        // allocated. For example, 1000 bytes can claim at most 1,032,000.
        if (reader.Remaining() * MaxDeflateRatio < planeRows * rowBytes)
            reader.Fail("compressed image data too short for the picture", reader.Size());
        inflated = InflatePlanes(reader, planeRows * rowBytes, rowBytes, header.Depth, compression == coZipPredicted);
        break;
    default:
        reader.Fail("unknown compression " + std::to_string(compression), compressionAt);
    }

    PrepareBitmap(out, Name(), header.Width, header.Height, 14);
    const std::size_t imageData = reader.Offset();
    // Holds one unpacked row for each used channel; it stays empty unless the data is PackBits.
    std::vector<std::uint8_t> packed(compression == coRle ? rowBytes * layout.Used : 0);
    std::vector<std::uint8_t> samples(width * layout.Used);
    for (std::size_t y = 0; y < height; ++y) {
        // Every used channel's row, as 8-bit samples.
        for (int c = 0; c < layout.Used; ++c) {
            // This is the channel-major plane row index, the same indexing used by rowStart and
            // the inflated buffer.
            const std::size_t index = c * height + y;
            const std::uint8_t* row;
            if (compression == coRaw) {
                row = source.Data.data() + imageData + index * rowBytes;
            } else if (compression == coRle) {
                std::uint8_t* unpacked = packed.data() + c * rowBytes;
                UnpackBits(source.Data.subspan(rowStart[index], rowLength[index]), {unpacked, rowBytes}, Name(),
                           rowStart[index]);
                row = unpacked;
            } else {
                row = inflated.data() + index * rowBytes;
            }
            std::uint8_t* sample = samples.data() + c * width;
            if (header.Depth == 8)
                std::copy(row, row + width, sample);
            else if (header.Depth == 16)
                for (std::size_t x = 0; x < width; ++x)
                    sample[x] = Scale8((std::uint32_t{row[2 * x]} << 8) | row[2 * x + 1], 65535);
            else  // bitmap mode: a set bit is black
                for (std::size_t x = 0; x < width; ++x)
                    sample[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
        }

        // s1 to s3 are only read in modes whose layout includes those channels.
        const std::uint8_t* s0 = samples.data();
        const std::uint8_t* s1 = s0 + width;
        const std::uint8_t* s2 = s1 + width;
        const std::uint8_t* s3 = s2 + width;
        const std::uint8_t* alpha = layout.Alpha >= 0 ? s0 + width * layout.Alpha : nullptr;
        std::uint8_t* p = out.Scanline(static_cast<int>(y));
        for (std::size_t x = 0; x < width; ++x, p += 3) {
            switch (header.Mode) {
            case cmIndexed:
                // The sample indexes the three palette planes at offsets 0, 256 and 512.
                PutRGB(p, palette[s0[x]], palette[256 + s0[x]], palette[512 + s0[x]]);
                break;
            case cmRGB:
                PutRGB(p, s0[x], s1[x], s2[x]);
                break;
            case cmCMYK:  // stored inverted: 255 is no ink
                // Each inverted ink is multiplied by inverted black, e.g. cyan sample 255 (no
                // cyan) with black sample 128 gives red 128.
                PutRGB(p, Mul255(s0[x], s3[x]), Mul255(s1[x], s3[x]), Mul255(s2[x], s3[x]));
                break;
            case cmLab:
                PutLab(p, s0[x], s1[x], s2[x]);
                break;
            default:  // bitmap, grey, duotone, multichannel: the first channel as grey
                PutRGB(p, s0[x], s0[x], s0[x]);
                break;
            }
            if (alpha)
                PutRGBA(p, p[2], p[1], p[0], alpha[x]);
        }
    }
}

}  // namespace qr
