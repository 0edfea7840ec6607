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
    case VP8_STATUS_UNSUPPORTED_FEATURE: throw EImageUnsupported(format, "a feature libwebp does not read");
    case VP8_STATUS_NOT_ENOUGH_DATA: throw EImageDamaged(format, 0, "the data ends before the picture does");
    case VP8_STATUS_OUT_OF_MEMORY: throw EImageError("not enough memory to decode the picture");
    default: throw EImageDamaged(format, 0, "libwebp cannot decode the picture (status " + std::to_string(status) + ")");
    }
}

struct TAnimDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// The first frame of an animation, composed on the canvas, which starts clear.
void DecodeFirstFrame(std::string_view format, TBytes data, TBitmap& out)
{
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        throw EImageError("libwebp's animation decoder does not match its headers");
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData whole{data.data(), data.size()};
    const std::unique_ptr<WebPAnimDecoder, TAnimDecoderDeleter> decoder(WebPAnimDecoderNew(&whole, &options));
    if (!decoder)
        throw EImageDamaged(format, 0, "not a readable animation");
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info) || static_cast<int>(info.canvas_width) != out.Width() ||
        static_cast<int>(info.canvas_height) != out.Height())
        throw EImageDamaged(format, 0, "the animation's canvas differs from its header");
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas)
        throw EImageDamaged(format, 0, "the first frame cannot be decoded");
    PutInterleavedRows(out, canvas, std::size_t{info.canvas_width} * 4, {4, false});
}

// A still picture: without alpha straight into the bitmap's rows.
void DecodeStill(std::string_view format, TBytes data, bool alpha, TBitmap& out)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        throw EImageError("libwebp's decoder does not match its headers");
    config.options.use_threads = 1;
    std::unique_ptr<std::uint8_t[]> buffer;
    const std::size_t rowBytes = static_cast<std::size_t>(out.Width()) * 4;
    config.output.is_external_memory = 1;
    if (alpha) {
        buffer = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes * static_cast<std::size_t>(out.Height()));
        config.output.colorspace = MODE_BGRA;
        config.output.u.RGBA = {buffer.get(), static_cast<int>(rowBytes), rowBytes * static_cast<std::size_t>(out.Height())};
    } else {
        config.output.colorspace = MODE_BGR;
        config.output.u.RGBA = {out.Bits(), static_cast<int>(out.Stride()), out.ByteSize()};
    }
    const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        Raise(format, status);
    if (alpha)
        PutInterleavedRows(out, buffer.get(), rowBytes, {4, false});
}

}  // namespace

bool TWebpFormat::CanLoad(TBytes data) const
{
    return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 && std::memcmp(data.data() + 8, "WEBP", 4) == 0;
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
    // Before libwebp allocates anything for the picture.
    PrepareBitmap(out, Name(), features.width, features.height, 12);
    if (features.has_animation)
        DecodeFirstFrame(Name(), data, out);
    else
        DecodeStill(Name(), data, features.has_alpha, out);
    bool found = false;
    TurnUpright(out, WebpOrientation(data, found));
}

}  // namespace qr
