#include "render/formats/uJpegFormat.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>

#include "render/formats/uExifOrientation.h"
#include "render/formats/uPixels.h"
#include "render/uRowResampler.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

// A progressive file may split its coefficients into any number of scans, and
// each scan walks the whole picture again. Real encoders write a dozen or so;
// beyond this the file is hostile and would cost unbounded time.
constexpr int MaxScans = 256;
constexpr int MaxRowsPerRead = 16;

// libjpeg reports errors by calling error_exit, which must not return. Ours
// longjmps back to the setjmp of the Guarded* function that made the call.
// Those functions hold nothing that needs destroying, so the jump skips no
// destructor; C++ exceptions are raised only after they have returned.
struct TJpegErrors {
    jpeg_error_mgr Manager;  // first: libjpeg hands back a pointer to it
    std::jmp_buf Jump;
    int Code;
    char Message[JMSG_LENGTH_MAX];
};

TJpegErrors& ErrorsOf(j_common_ptr info) { return *reinterpret_cast<TJpegErrors*>(info->err); }

[[noreturn]] void FailWith(j_common_ptr info, int code, const char* message)
{
    TJpegErrors& errors = ErrorsOf(info);
    errors.Code = code;
    std::snprintf(errors.Message, sizeof errors.Message, "%s", message);
    std::longjmp(errors.Jump, 1);
}

[[noreturn]] void OnErrorExit(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    FailWith(info, info->err->msg_code, message);
}

// Warnings are mostly harmless quirks of encoders, but running out of data is
// not: libjpeg would fill the rest of the picture with grey and call it done.
void OnMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    if (info->err->msg_code == JWRN_JPEG_EOF)
        OnErrorExit(info);
    ++info->err->num_warnings;
}

void OnProgress(j_common_ptr info)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MaxScans)
        FailWith(info, -1, "too many progressive scans");
}

// What libjpeg allocates to hold every coefficient of a file of several
// scans: each component's blocks, rounded up to whole sampling units.
std::uint64_t CoefficientBytes(const jpeg_decompress_struct& info)
{
    std::uint64_t bytes = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& c = info.comp_info[i];
        const auto roundUp = [](std::uint64_t n, int multiple) { return (n + multiple - 1) / multiple * multiple; };
        bytes += roundUp(c.width_in_blocks, c.h_samp_factor) * roundUp(c.height_in_blocks, c.v_samp_factor) *
                 sizeof(JBLOCK);
    }
    return bytes;
}

bool IsUnsupported(int code)
{
    switch (code) {
    case JERR_ARITH_NOTIMPL:
    case JERR_BAD_PRECISION:
    case JERR_CCIR601_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NOTIMPL:
    case JERR_NOT_COMPILED:
        return true;
    default:
        return false;
    }
}

// One decompression, from creation to destruction. Held by a C++ frame above
// every setjmp, so a longjmp never leaves it behind.
struct TJpegSession {
    jpeg_decompress_struct Info;
    TJpegErrors Errors;
    jpeg_progress_mgr Progress;
    bool Created = false;
    TBytes Data;

    explicit TJpegSession(TBytes data) : Data(data)
    {
        std::memset(&Info, 0, sizeof Info);
        std::memset(&Errors, 0, sizeof Errors);
        std::memset(&Progress, 0, sizeof Progress);
    }
    ~TJpegSession()
    {
        if (Created)
            jpeg_destroy_decompress(&Info);
    }
    TJpegSession(const TJpegSession&) = delete;
    TJpegSession& operator=(const TJpegSession&) = delete;

    std::uint64_t Consumed() const
    {
        return Info.src && Info.src->bytes_in_buffer <= Data.size() ? Data.size() - Info.src->bytes_in_buffer : 0;
    }

    [[noreturn]] void Raise(std::string_view format) const
    {
        const std::string what = Errors.Message;
        if (IsUnsupported(Errors.Code))
            throw EImageUnsupported(format, what);
        throw EImageDamaged(format, Consumed(), what);
    }
};

// Creates the decompressor over the data and reads the markers up to the first
// scan. False when libjpeg failed; the session's Errors say why.
bool GuardedReadHeader(TJpegSession& s)
{
    s.Info.err = jpeg_std_error(&s.Errors.Manager);
    s.Errors.Manager.error_exit = OnErrorExit;
    s.Errors.Manager.emit_message = OnMessage;
    if (setjmp(s.Errors.Jump))
        return false;
    jpeg_create_decompress(&s.Info);
    s.Created = true;
    s.Progress.progress_monitor = OnProgress;
    s.Info.progress = &s.Progress;
    jpeg_mem_src(&s.Info, s.Data.data(), static_cast<unsigned long>(s.Data.size()));
    jpeg_read_header(&s.Info, TRUE);
    return true;
}

bool GuardedStart(TJpegSession& s)
{
    if (setjmp(s.Errors.Jump))
        return false;
    jpeg_start_decompress(&s.Info);
    return true;
}

// CMYK as Adobe writes it is stored inverted (0 is full ink); plain CMYK is not.
void CmykToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Now each value is the paper left uncovered: channel = c * k / 255.
        bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

// Where decoded rows go: the bitmap's own rows, or the buffers of a
// resampler that filters them while the next ones are decoded.
class TRowTarget {
public:
    virtual ~TRowTarget() = default;
    // Places for rows y onwards; how many (at least 1, at most max).
    virtual int Acquire(JDIMENSION y, JSAMPROW* rows, int max) = 0;
    // The first count places hold their rows.
    virtual void Commit(int count) = 0;
};

class TBitmapTarget final : public TRowTarget {
public:
    explicit TBitmapTarget(TBitmap& bitmap) : FBitmap(bitmap) {}
    int Acquire(JDIMENSION y, JSAMPROW* rows, int max) override
    {
        for (int i = 0; i < max; ++i)
            rows[i] = FBitmap.Scanline(static_cast<int>(y) + i);
        return max;
    }
    void Commit(int) override {}

private:
    TBitmap& FBitmap;
};

class TResamplerTarget final : public TRowTarget {
public:
    explicit TResamplerTarget(TRowResampler& resampler) : FResampler(resampler) {}
    int Acquire(JDIMENSION, JSAMPROW* rows, int max) override { return FResampler.AcquireRows(rows, max); }
    void Commit(int count) override { FResampler.CommitRows(count); }

private:
    TRowResampler& FResampler;
};

// Decodes every row into the target: B,G,R rows come out of libjpeg in the
// bitmap's own order; CMYK goes through cmykRow, one row at a time. The
// targets raise only on misuse, never while libjpeg is inside a call.
bool GuardedReadRows(TJpegSession& s, TRowTarget& target, JSAMPLE* cmykRow)
{
    if (setjmp(s.Errors.Jump))
        return false;
    jpeg_decompress_struct& info = s.Info;
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[MaxRowsPerRead];
        const JDIMENSION y = info.output_scanline;
        const int wanted = static_cast<int>(std::min<JDIMENSION>(info.output_height - y, MaxRowsPerRead));
        const int count = target.Acquire(y, rows, wanted);
        for (int done = 0; done < count;) {
            if (cmykRow) {
                JSAMPROW row = cmykRow;
                if (jpeg_read_scanlines(&info, &row, 1) != 1)
                    FailWith(reinterpret_cast<j_common_ptr>(&info), -1, "no rows decoded");
                CmykToBgr(cmykRow, rows[done++], info.output_width, inverted);
                continue;
            }
            const JDIMENSION got = jpeg_read_scanlines(&info, rows + done, static_cast<JDIMENSION>(count - done));
            if (got == 0)
                FailWith(reinterpret_cast<j_common_ptr>(&info), -1, "no rows decoded");
            done += static_cast<int>(got);
        }
        target.Commit(count);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool TJpegFormat::CanLoad(TBytes data) const
{
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool TJpegFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    if (!CanLoad(data))
        return false;
    TJpegSession s(data);
    // A file cut off after its frame header still tells its size.
    if (!GuardedReadHeader(s) && (s.Info.image_width == 0 || s.Info.image_height == 0))
        return false;
    if (s.Info.image_width == 0 || s.Info.image_height == 0)
        return false;
    props.Width = static_cast<int>(s.Info.image_width);
    props.Height = static_cast<int>(s.Info.image_height);
    props.BitsPerPixel = 24;
    OrientProperties(props, JpegOrientation(data));
    return true;
}

void TJpegFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    DecodeScaled(source, {}, 0, 0, out);
    TurnUpright(out, JpegOrientation(source.Data));
}

bool TJpegFormat::DecodeResampled(const TImageSource& source, const TResamplePlanner& planner, TBitmap& out) const
{
    if (JpegOrientation(source.Data) != 1)
        return false;
    DecodeScaled(source, planner, 0, 0, out);
    return true;
}

bool TJpegFormat::DecodeReduced(const TImageSource& source, int minWidth, int minHeight, TBitmap& out) const
{
    // The reduced picture must hold the box once it is upright: a quarter
    // turn swaps the sides it is measured by.
    const TOrientation orientation = JpegOrientation(source.Data);
    if (SwapsSides(orientation))
        std::swap(minWidth, minHeight);
    DecodeScaled(source, {}, std::max(minWidth, 1), std::max(minHeight, 1), out);
    TurnUpright(out, orientation);
    return true;
}

void TJpegFormat::DecodeScaled(const TImageSource& source, const TResamplePlanner& planner, int minWidth,
                               int minHeight, TBitmap& out) const
{
    TJpegSession s(source.Data);
    if (!GuardedReadHeader(s))
        s.Raise(Name());
    jpeg_decompress_struct& info = s.Info;
    bool cmyk = false;
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        info.out_color_space = JCS_EXT_BGR;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        cmyk = true;
        break;
    default:
        throw EImageUnsupported(Name(), std::to_string(info.num_components) + "-component colour space");
    }
    // The largest reduction (1/8 at most) whose output, rounded up as
    // libjpeg rounds it, still holds the minimum size.
    unsigned denom = 1;
    if (minWidth > 0 && minHeight > 0)
        while (denom < 8 && (info.image_width + 2 * denom - 1) / (2 * denom) >= static_cast<unsigned>(minWidth) &&
               (info.image_height + 2 * denom - 1) / (2 * denom) >= static_cast<unsigned>(minHeight))
            denom *= 2;
    info.scale_num = 1;
    info.scale_denom = denom;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    info.quantize_colors = FALSE;

    // Before libjpeg allocates a coefficient or row buffer for it.
    CheckPictureSize(Name(), info.image_width, info.image_height);

    // A progressive file is decoded into coefficient buffers for the whole
    // picture, allocated and cleared before the first scan is read. Each block
    // costs at least one bit in its DC scan, so a file too small to hold those
    // bits cannot be a whole picture: refuse it before that allocation.
    if (info.progressive_mode) {
        std::uint64_t blocks = 0;
        for (int i = 0; i < info.num_components; ++i)
            blocks += std::uint64_t{info.comp_info[i].width_in_blocks} * info.comp_info[i].height_in_blocks;
        if (blocks > 8 * std::uint64_t{source.Data.size()})
            throw EImageDamaged(Name(), s.Consumed(), "too little data for a progressive picture of this size");
    }

    // Decided before libjpeg allocates anything for the picture: whether the
    // rows are resampled on the way decides what the decode holds.
    // The output size as libjpeg's scaling rounds it (checked after the start).
    const int width = static_cast<int>((info.image_width + denom - 1) / denom);
    const int height = static_cast<int>((info.image_height + denom - 1) / denom);
    const auto size = planner ? planner(width, height) : std::nullopt;

    // A file of several scans is decoded through coefficient buffers of the
    // whole picture (2 bytes a sample: more than the picture itself for every
    // sampling but grey). Those and the decoded picture, unless it is
    // resampled on the way, stay within what the largest picture may take.
    if (info.progressive_mode || info.comps_in_scan < info.num_components) {
        std::uint64_t bytes = CoefficientBytes(info);
        if (!size)
            bytes += 3 * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
        if (bytes > MaxDecodeBytes)
            throw EImageTooLarge(Name(), static_cast<int>(info.image_width), static_cast<int>(info.image_height), bytes);
    }

    if (!GuardedStart(s))
        s.Raise(Name());
    if (info.output_width != (info.image_width + denom - 1) / denom ||
        info.output_height != (info.image_height + denom - 1) / denom)
        throw EImageDamaged(Name(), s.Consumed(), "output size differs from the frame size");
    std::unique_ptr<JSAMPLE[]> cmykRow;
    if (cmyk)
        cmykRow = std::make_unique<JSAMPLE[]>(static_cast<std::size_t>(info.output_width) * 4);

    if (!size) {
        PrepareBitmap(out, Name(), width, height);
        TBitmapTarget target(out);
        if (!GuardedReadRows(s, target, cmykRow.get()))
            s.Raise(Name());
        return;
    }
    TRowResampler resampler(width, height, size->Width, size->Height, TResampleFilter::Lanczos3);
    TResamplerTarget target(resampler);
    if (!GuardedReadRows(s, target, cmykRow.get()))
        s.Raise(Name());
    resampler.Finish(out);
}

}  // namespace qr
