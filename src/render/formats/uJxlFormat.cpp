#include "render/formats/uJxlFormat.h"

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>

#include <memory>
#include <string>
#include <utility>

#include "render/formats/uInterleavedRows.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

constexpr std::size_t DecodingThreads = 2;

struct TJxlDeleter {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

// A decoder over the whole data, asked for the given events.
struct TJxlSession {
    std::unique_ptr<JxlDecoder, TJxlDeleter> Decoder{JxlDecoderCreate(nullptr)};

    TJxlSession(TBytes data, int events)
    {
        if (!Decoder || JxlDecoderSubscribeEvents(Decoder.get(), events) != JXL_DEC_SUCCESS ||
            JxlDecoderSetInput(Decoder.get(), data.data(), data.size()) != JXL_DEC_SUCCESS)
            throw EImageError("libjxl cannot start");
        JxlDecoderCloseInput(Decoder.get());
    }
};

// The size as shown: libjxl turns the picture upright, so orientations 5 to 8
// (a quarter turn) exchange the header's sides.
std::pair<std::uint32_t, std::uint32_t> ShownSize(const JxlBasicInfo& info)
{
    if (info.orientation >= JXL_ORIENT_TRANSPOSE)
        return {info.ysize, info.xsize};
    return {info.xsize, info.ysize};
}

// What one decode holds at once: a modular picture (lossless ones) is held
// whole by libjxl 0.7 as 32-bit samples of every channel, colour and extra,
// with its own state besides (a lossless R,G,B picture measured 13.5 bytes a
// pixel besides the bitmap: counted 5 a channel); a VarDCT one holds less, about 2 bytes a
// pixel, but libjxl does not tell which it is before decoding. Then the
// R,G,B,A rows of a picture with alpha, and the bitmap.
std::uint64_t DecodeBytes(const JxlBasicInfo& info)
{
    const std::uint64_t pixels = std::uint64_t{info.xsize} * info.ysize;
    const std::uint64_t channels = std::uint64_t{info.num_color_channels} + info.num_extra_channels;
    return pixels * (5 * channels + (info.alpha_bits ? 4 : 0)) + BitmapBytes(info.xsize, info.ysize);
}

}  // namespace

bool TJxlFormat::CanLoad(TBytes data) const
{
    const JxlSignature signature = JxlSignatureCheck(data.data(), data.size());
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

bool TJxlFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    if (!CanLoad(data))
        return false;
    TJxlSession session(data, JXL_DEC_BASIC_INFO);
    JxlBasicInfo info;
    if (JxlDecoderProcessInput(session.Decoder.get()) != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(session.Decoder.get(), &info) != JXL_DEC_SUCCESS || info.xsize == 0 || info.ysize == 0 ||
        info.xsize > 0x7FFFFFFF || info.ysize > 0x7FFFFFFF)
        return false;
    const auto [width, height] = ShownSize(info);
    props.Width = static_cast<int>(width);
    props.Height = static_cast<int>(height);
    props.BitsPerPixel =
        static_cast<int>(info.bits_per_sample * info.num_color_channels + (info.alpha_bits ? info.bits_per_sample : 0));
    return true;
}

void TJxlFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    if (!CanLoad(source.Data))
        throw EImageDamaged(Name(), 0, "not a JPEG XL file");
    TJxlSession session(source.Data, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
    JxlDecoder* decoder = session.Decoder.get();
    const std::unique_ptr<void, void (*)(void*)> runner(JxlThreadParallelRunnerCreate(nullptr, DecodingThreads),
                                                        JxlThreadParallelRunnerDestroy);
    if (runner)
        JxlDecoderSetParallelRunner(decoder, JxlThreadParallelRunner, runner.get());
    // Associated (premultiplied) alpha comes back divided out, as the other
    // formats hand it over, before it is put over white.
    JxlDecoderSetUnpremultiplyAlpha(decoder, JXL_TRUE);

    // Without alpha the rows go straight into the bitmap (R,G,B, rows padded
    // as the bitmap's are); with alpha through a buffer, put over white.
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 4};
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t bufferRowBytes = 0;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder)) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info;
            if (JxlDecoderGetBasicInfo(decoder, &info) != JXL_DEC_SUCCESS)
                throw EImageDamaged(Name(), 0, "no readable basic information");
            const auto [width, height] = ShownSize(info);
            // Before libjxl allocates anything for the picture.
            CheckDecodeBytes(Name(), width, height, DecodeBytes(info));
            PrepareBitmap(out, Name(), width, height);
            if (info.alpha_bits) {
                format = {4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
                bufferRowBytes = std::size_t{width} * 4;
                buffer = std::make_unique_for_overwrite<std::uint8_t[]>(bufferRowBytes * height);
            }
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            std::size_t size = 0;
            const std::size_t want = buffer ? bufferRowBytes * static_cast<std::size_t>(out.Height()) : out.ByteSize();
            if (JxlDecoderImageOutBufferSize(decoder, &format, &size) != JXL_DEC_SUCCESS || size != want)
                throw EImageDamaged(Name(), 0, "the frame differs from the picture's size");
            if (JxlDecoderSetImageOutBuffer(decoder, &format, buffer ? buffer.get() : out.Bits(), size) !=
                JXL_DEC_SUCCESS)
                throw EImageDamaged(Name(), 0, "libjxl refuses the output buffer");
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            // The first frame is the picture.
            if (buffer)
                PutInterleavedRows(out, buffer.get(), bufferRowBytes, {4, true});
            else
                SwapRedAndBlue(out);
            return;
        case JXL_DEC_NEED_MORE_INPUT:
            throw EImageDamaged(Name(), source.Data.size(), "the data ends before the picture does");
        case JXL_DEC_SUCCESS:
            throw EImageDamaged(Name(), source.Data.size(), "no picture in the file");
        case JXL_DEC_ERROR:
            throw EImageDamaged(Name(), 0, "libjxl cannot decode the picture");
        default:
            throw EImageDamaged(Name(), 0, "unexpected decoder state");
        }
    }
}

}  // namespace qr
