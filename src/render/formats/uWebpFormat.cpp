#include "render/formats/uWebpFormat.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <string>

#include "render/formats/uExifOrientation.h"
#include "render/formats/uInterleavedRows.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

constexpr std::uint8_t ExifFlag = 0x08;  // of the extended header's (VP8X) flags

std::uint32_t Get32LE(TBytes data, std::size_t at)
{
    return data[at] | std::uint32_t{data[at + 1]} << 8 | std::uint32_t{data[at + 2]} << 16 |
           std::uint32_t{data[at + 3]} << 24;
}

// The file's EXIF orientation. Its EXIF chunk usually follows the picture
// data; none when the data ends before it (found is then false when the
// extended header promised one).
TOrientation WebpOrientation(TBytes data, bool& found)
{
    found = true;
    bool promised = false;
    for (std::size_t pos = 12; pos + 8 <= data.size();) {
        const std::uint32_t size = Get32LE(data, pos + 4);
        if (size > data.size() - pos - 8)
            break;
        const TBytes body = data.subspan(pos + 8, size);
        if (std::memcmp(data.data() + pos, "VP8X", 4) == 0 && size >= 1)
            promised = (body[0] & ExifFlag) != 0;
        else if (std::memcmp(data.data() + pos, "EXIF", 4) == 0)
            return ExifOrientation(body);
        pos += std::size_t{8} + size + (size & 1);
    }
    found = !promised;
    return 1;
}

[[noreturn]] void Raise(std::string_view format, VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        throw EImageUnsupported(format, "a feature libwebp does not read");
    case VP8_STATUS_NOT_ENOUGH_DATA:
        throw EImageDamaged(format, 0, "the data ends before the picture does");
    case VP8_STATUS_OUT_OF_MEMORY:
        throw EImageError("not enough memory to decode the picture");
    default:
        throw EImageDamaged(format, 0, "libwebp cannot decode the picture (status " + std::to_string(status) + ")");
    }
}

// WebPGetFeatures' format of a picture coded lossily.
constexpr int LossyFormat = 1;

std::uint64_t PixelsOf(const WebPBitstreamFeatures& features)
{
    return static_cast<std::uint64_t>(features.width) * static_cast<std::uint64_t>(features.height);
}

// What libwebp holds while it decodes a picture, besides the rows it hands
// out: a lossless one whole as 32-bit pixels, with its own state besides; a
// lossy one with alpha its alpha plane whole and, for a plane coded
// losslessly, 32-bit pixels for that as well; a lossy one without alpha a few
// rows only. Measured with libwebp 1.2 (bytes a pixel, our buffers
// included): lossless 6.9 (counted 8), lossless with alpha 11 (12), lossy
// with alpha 11.5 (13), lossy 3.1 (3).
std::uint64_t LibraryBytes(const WebPBitstreamFeatures& features)
{
    if (features.format != LossyFormat)
        return 5 * PixelsOf(features);
    return features.has_alpha ? 6 * PixelsOf(features) : 0;
}

// What decoding a picture into a bitmap holds besides the bitmap: the
// library's buffers and, with alpha, the B,G,R,A rows before they go over white.
std::uint64_t PictureBytes(const WebPBitstreamFeatures& features)
{
    return LibraryBytes(features) + (features.has_alpha ? 4 * PixelsOf(features) : 0);
}

// Decodes a picture (a still file, or an animation frame's data) into out
// with its top left corner at (left, top): without alpha straight into the
// bitmap's rows, with alpha through a B,G,R,A buffer, put over white.
void DecodePicture(std::string_view format, TBytes data, const WebPBitstreamFeatures& features, TBitmap& out, int left,
                   int top)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        throw EImageError("libwebp's decoder does not match its headers");
    config.options.use_threads = 1;
    config.output.is_external_memory = 1;
    const std::size_t rowBytes = static_cast<std::size_t>(features.width) * 4;
    const auto height = static_cast<std::size_t>(features.height);
    std::unique_ptr<std::uint8_t[]> buffer;
    if (features.has_alpha) {
        buffer = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes * height);
        config.output.colorspace = MODE_BGRA;
        config.output.u.RGBA = {buffer.get(), static_cast<int>(rowBytes), rowBytes * height};
    } else {
        config.output.colorspace = MODE_BGR;
        config.output.u.RGBA = {out.Scanline(top) + static_cast<std::size_t>(left) * 3, static_cast<int>(out.Stride()),
                                out.Stride() * (height - 1) + static_cast<std::size_t>(features.width) * 3};
    }
    const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        Raise(format, status);
    if (buffer)
        PutInterleavedRows(out, left, top, features.width, features.height, buffer.get(), rowBytes, {4, false});
}

struct TDemuxDeleter {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

// The first frame of an animation on its canvas, which starts clear: what the
// frame leaves uncovered, and its transparent parts, are white. Only the
// frame is decoded; the canvas is the bitmap itself.
void DecodeFirstFrame(std::string_view format, TBytes data, const WebPBitstreamFeatures& features, TBitmap& out)
{
    const WebPData whole{data.data(), data.size()};
    const std::unique_ptr<WebPDemuxer, TDemuxDeleter> demux(WebPDemux(&whole));
    if (!demux)
        throw EImageDamaged(format, 0, "not a readable animation");
    const int canvasWidth = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
    const int canvasHeight = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
    if (canvasWidth != features.width || canvasHeight != features.height)
        throw EImageDamaged(format, 0, "the animation's canvas differs from its header");
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame))
        throw EImageDamaged(format, 0, "the animation has no frame");
    const std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> release(&frame, WebPDemuxReleaseIterator);
    WebPBitstreamFeatures picture;
    if (const VP8StatusCode status = WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &picture);
        status != VP8_STATUS_OK)
        Raise(format, status);
    if (picture.width != frame.width || picture.height != frame.height || frame.x_offset < 0 || frame.y_offset < 0 ||
        frame.width > canvasWidth - frame.x_offset || frame.height > canvasHeight - frame.y_offset)
        throw EImageDamaged(format, 0, "the first frame does not lie on the canvas");
    // Before anything is allocated for the canvas or the frame.
    CheckDecodeBytes(format, canvasWidth, canvasHeight, BitmapBytes(canvasWidth, canvasHeight) + PictureBytes(picture),
                     12);
    out.SetSize(canvasWidth, canvasHeight);
    DecodePicture(format, {frame.fragment.bytes, frame.fragment.size}, picture, out, frame.x_offset, frame.y_offset);
}

}  // namespace

bool TWebpFormat::CanLoad(TBytes data) const
{
    return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
           std::memcmp(data.data() + 8, "WEBP", 4) == 0;
}

bool TWebpFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    WebPBitstreamFeatures features;
    if (!CanLoad(data) || WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK)
        return false;
    bool found = false;
    const TOrientation orientation = WebpOrientation(data, found);
    if (!found || features.width <= 0 || features.height <= 0)
        return false;
    props.Width = features.width;
    props.Height = features.height;
    props.BitsPerPixel = features.has_alpha ? 32 : 24;
    OrientProperties(props, orientation);
    return true;
}

void TWebpFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    const TBytes data = source.Data;
    if (!CanLoad(data))
        throw EImageDamaged(Name(), 0, "not a WebP file");
    WebPBitstreamFeatures features;
    if (const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features); status != VP8_STATUS_OK)
        Raise(Name(), status);
    if (features.has_animation) {
        DecodeFirstFrame(Name(), data, features, out);
    } else {
        // Before libwebp allocates anything for the picture.
        CheckDecodeBytes(Name(), features.width, features.height,
                         BitmapBytes(features.width, features.height) + PictureBytes(features), 12);
        PrepareBitmap(out, Name(), features.width, features.height, 12);
        DecodePicture(Name(), data, features, out, 0, 0);
    }
    bool found = false;
    TurnUpright(out, WebpOrientation(data, found));
}

}  // namespace qr
