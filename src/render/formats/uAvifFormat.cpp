#include "render/formats/uAvifFormat.h"

#include <avif/avif.h>

#include <memory>
#include <string>

#include "render/formats/uExifOrientation.h"
#include "render/formats/uInterleavedRows.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

// What the codec holds, counted per byte of the decoded planes and per pixel:
// its pictures and as much again (its own state, a grid's tiles, film grain).
// With libavif 0.11 and dav1d 1.0 a whole decode measured 7 bytes a pixel
// for 8-bit 4:2:0 (counted 8), 10 for 10-bit 4:4:4 (counted 17) and 12.5
// for 4:2:0 with alpha (counted 14).
constexpr std::uint64_t CodecBytesPerPlaneByte = 2;
constexpr std::uint64_t CodecBytesPerPixel = 2;

struct TDecoderDeleter {
    void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};
using TDecoder = std::unique_ptr<avifDecoder, TDecoderDeleter>;

[[noreturn]] void Raise(std::string_view format, avifResult result, const avifDecoder* decoder)
{
    std::string what = avifResultToString(result);
    if (decoder && decoder->diag.error[0])
        what += std::string(": ") + decoder->diag.error;
    switch (result) {
    case AVIF_RESULT_OUT_OF_MEMORY:
        throw EImageError("not enough memory to decode the picture");
    case AVIF_RESULT_NO_CODEC_AVAILABLE:
    case AVIF_RESULT_NOT_IMPLEMENTED:
        throw EImageUnsupported(format, what);
    default:
        throw EImageDamaged(format, 0, what);
    }
}

// A decoder over the data, its boxes parsed (no picture decoded yet), within
// the program's picture size limit.
TDecoder Parse(TBytes data, avifResult& result)
{
    TDecoder decoder(avifDecoderCreate());
    if (!decoder) {
        result = AVIF_RESULT_OUT_OF_MEMORY;
        return decoder;
    }
    decoder->imageSizeLimit = static_cast<std::uint32_t>(TBitmap::MaxPixels);
    decoder->maxThreads = 2;
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    // Files of older encoders lack properties that the strict checks ask for.
    decoder->strictFlags = AVIF_STRICT_DISABLED;
    result = avifDecoderSetIOMemory(decoder.get(), data.data(), data.size());
    if (result == AVIF_RESULT_OK)
        result = avifDecoderParse(decoder.get());
    return decoder;
}

// The rotation (irot, anticlockwise quarters) and mirror (imir) properties as
// the EXIF orientation that does the same; the rotation comes first.
TOrientation OrientationOf(const avifImage& image)
{
    // [quarters][no mirror, top and bottom exchanged, left and right exchanged]
    constexpr TOrientation Table[4][3] = {{1, 4, 2}, {8, 5, 7}, {3, 2, 4}, {6, 7, 5}};
    const int quarters = (image.transformFlags & AVIF_TRANSFORM_IROT) ? image.irot.angle & 3 : 0;
    const int mirror = (image.transformFlags & AVIF_TRANSFORM_IMIR) ? 1 + (image.imir.mode & 1) : 0;
    return Table[quarters][mirror];
}

// The clean aperture (clap) as the part of the coded picture shown; the whole
// picture when there is none, or when it is not a valid crop of it.
avifCropRect ShownRect(const avifImage& image)
{
    avifCropRect rect{0, 0, image.width, image.height};
    if (image.transformFlags & AVIF_TRANSFORM_CLAP) {
        avifCropRect clap;
        avifDiagnostics diagnostics;
        if (avifCropRectConvertCleanApertureBox(&clap, &image.clap, image.width, image.height, image.yuvFormat,
                                                &diagnostics) &&
            clap.width > 0 && clap.height > 0)
            rect = clap;
    }
    return rect;
}

// The bytes of the planes the codec decodes the picture to: luma, chroma as
// subsampled, and the alpha plane; 16-bit samples above 8 bits.
std::uint64_t PlaneBytes(const avifImage& image, bool alpha)
{
    const std::uint64_t width = image.width, height = image.height, pixels = width * height;
    const std::uint64_t halfWidth = (width + 1) / 2, halfHeight = (height + 1) / 2;
    std::uint64_t chroma = 0;
    switch (image.yuvFormat) {
    case AVIF_PIXEL_FORMAT_YUV444:
        chroma = 2 * pixels;
        break;
    case AVIF_PIXEL_FORMAT_YUV422:
        chroma = 2 * halfWidth * height;
        break;
    case AVIF_PIXEL_FORMAT_YUV420:
        chroma = 2 * halfWidth * halfHeight;
        break;
    default:
        break;
    }
    return (image.depth > 8 ? 2 : 1) * (pixels + chroma + (alpha ? pixels : 0));
}

// What one decode holds at once: the codec's pictures (and as much again for
// its own state, a grid's tiles or film grain), the B,G,R,A rows of a
// picture with alpha, and the bitmap.
std::uint64_t DecodeBytes(const avifImage& image, bool alpha)
{
    const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
    return CodecBytesPerPlaneByte * PlaneBytes(image, alpha) + CodecBytesPerPixel * pixels + (alpha ? 4 * pixels : 0) +
           BitmapBytes(image.width, image.height);
}

struct TImageDeleter {
    void operator()(avifImage* image) const { avifImageDestroy(image); }
};

}  // namespace

bool TAvifFormat::CanLoad(TBytes data) const
{
    return HasFileTypeBrand(data, {"avif", "avis"});
}

bool TAvifFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    avifResult result;
    const TDecoder decoder = Parse(data, result);
    if (result != AVIF_RESULT_OK || !decoder->image || decoder->image->width == 0 || decoder->image->height == 0)
        return false;
    const avifImage& image = *decoder->image;
    const avifCropRect shown = ShownRect(image);
    props.Width = static_cast<int>(shown.width);
    props.Height = static_cast<int>(shown.height);
    props.BitsPerPixel = static_cast<int>(image.depth) * (decoder->alphaPresent ? 4 : 3);
    OrientProperties(props, OrientationOf(image));
    return true;
}

void TAvifFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    avifResult result;
    const TDecoder decoder = Parse(source.Data, result);
    if (result != AVIF_RESULT_OK)
        Raise(Name(), result, decoder.get());
    // Before the codec allocates the picture's planes; and the codec is held
    // to the pixels declared, so a frame larger than its extents is refused.
    CheckDecodeBytes(Name(), decoder->image->width, decoder->image->height,
                     DecodeBytes(*decoder->image, decoder->alphaPresent));
    decoder->imageSizeLimit = decoder->image->width * decoder->image->height;
    if ((result = avifDecoderNextImage(decoder.get())) != AVIF_RESULT_OK)
        Raise(Name(), result, decoder.get());
    // A coded picture of another depth or layout than declared: checked
    // again before our own buffers.
    CheckDecodeBytes(Name(), decoder->image->width, decoder->image->height,
                     DecodeBytes(*decoder->image, decoder->image->alphaPlane != nullptr));
    // The clean aperture first, then the rotation and mirror: a view of the
    // decoded planes, nothing copied.
    const avifCropRect shown = ShownRect(*decoder->image);
    std::unique_ptr<avifImage, TImageDeleter> view;
    if (shown.width != decoder->image->width || shown.height != decoder->image->height) {
        view.reset(avifImageCreateEmpty());
        if (!view)
            Raise(Name(), AVIF_RESULT_OUT_OF_MEMORY, decoder.get());
        if ((result = avifImageSetViewRect(view.get(), decoder->image, &shown)) != AVIF_RESULT_OK)
            Raise(Name(), result, decoder.get());
    }
    const avifImage& image = view ? *view : *decoder->image;
    PrepareBitmap(out, Name(), image.width, image.height);

    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, &image);
    rgb.depth = 8;
    const bool alpha = image.alphaPlane != nullptr;
    std::unique_ptr<std::uint8_t[]> buffer;
    if (alpha) {
        rgb.format = AVIF_RGB_FORMAT_BGRA;
        rgb.rowBytes = image.width * 4;
        buffer = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t{rgb.rowBytes} * image.height);
        rgb.pixels = buffer.get();
    } else {
        rgb.format = AVIF_RGB_FORMAT_BGR;
        rgb.rowBytes = static_cast<std::uint32_t>(out.Stride());
        rgb.pixels = out.Bits();
    }
    if ((result = avifImageYUVToRGB(&image, &rgb)) != AVIF_RESULT_OK)
        Raise(Name(), result, decoder.get());
    if (alpha)
        PutInterleavedRows(out, buffer.get(), rgb.rowBytes, {4, false});
    TurnUpright(out, OrientationOf(image));
}

}  // namespace qr
