#include "render/formats/uPngFormat.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "render/formats/uExifOrientation.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t IhdrEnd = 8 + 8 + 13;
// Ancillary chunks kept at most, and the largest chunk (or decompressed text
// or profile) libpng may allocate for: a picture needs neither many nor big.
constexpr png_uint_32 MaxCachedChunks = 128;
constexpr png_alloc_size_t MaxChunkBytes = 8 * 1024 * 1024;

std::uint32_t Get32(TBytes data, std::size_t at)
{
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) | (std::uint32_t{data[at + 2]} << 8) |
           data[at + 3];
}

struct TIhdr {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    int BitDepth = 0;
    int ColourType = 0;
};

int Channels(int colourType)
{
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

// The signature and the IHDR chunk, which must come first.
bool ParseIhdr(TBytes data, TIhdr& ihdr)
{
    if (data.size() < IhdrEnd || std::memcmp(data.data(), Signature, 8) != 0)
        return false;
    if (Get32(data, 8) != 13 || std::memcmp(data.data() + 12, "IHDR", 4) != 0)
        return false;
    ihdr.Width = Get32(data, 16);
    ihdr.Height = Get32(data, 20);
    ihdr.BitDepth = data[24];
    ihdr.ColourType = data[25];
    const int depth = ihdr.BitDepth;
    return Channels(ihdr.ColourType) > 0 &&
           (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16);
}

// libpng reports errors by calling the error function, which must not return.
// Ours longjmps back to the setjmp of the Guarded* function that made the call;
// those hold nothing that needs destroying, and raise no C++ exception inside.
struct TPngSession {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    TBytes Data;
    std::size_t Pos = 0;
    std::jmp_buf Jump;
    char Message[256] = {};

    explicit TPngSession(TBytes data) : Data(data) {}
    ~TPngSession()
    {
        if (Png)
            png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
    }
    TPngSession(const TPngSession&) = delete;
    TPngSession& operator=(const TPngSession&) = delete;
};

[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    auto* s = static_cast<TPngSession*>(png_get_error_ptr(png));
    std::snprintf(s->Message, sizeof s->Message, "%s", message ? message : "libpng error");
    std::longjmp(s->Jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* s = static_cast<TPngSession*>(png_get_io_ptr(png));
    if (count > s->Data.size() - s->Pos)
        png_error(png, "unexpected end of data");
    std::memcpy(out, s->Data.data() + s->Pos, count);
    s->Pos += count;
}

bool GuardedCreate(TPngSession& s)
{
    if (setjmp(s.Jump))
        return false;
    s.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
    if (!s.Png)
        return false;
    s.Info = png_create_info_struct(s.Png);
    if (!s.Info)
        return false;
    png_set_read_fn(s.Png, &s, OnRead);
    png_set_user_limits(s.Png, TBitmap::MaxSide, TBitmap::MaxSide);
    png_set_chunk_cache_max(s.Png, MaxCachedChunks);
    png_set_chunk_malloc_max(s.Png, MaxChunkBytes);
    return true;
}

// Reads up to the first IDAT and sets up the transformations to 8-bit B,G,R,
// with alpha (B,G,R,A) when the file has any transparency. libpng does no
// gamma work unless asked, so samples are used as stored, and transparency is
// put over white here, as every other format does it. False when libpng failed.
bool GuardedReadInfo(TPngSession& s, bool& alpha)
{
    if (setjmp(s.Jump))
        return false;
    png_structp png = s.Png;
    png_read_info(png, s.Info);
    const int colourType = png_get_color_type(png, s.Info);
    const int depth = png_get_bit_depth(png, s.Info);
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    if (depth == 16)
        png_set_scale_16(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_read_update_info(png, s.Info);
    alpha = png_get_channels(png, s.Info) == 4;
    return true;
}

// One decoded row of count pixels (B,G,R or B,G,R,A) to every step-th pixel of
// out, starting at out.
void PutRow(const std::uint8_t* row, std::uint32_t count, bool alpha, std::uint8_t* out, std::size_t step)
{
    if (!alpha) {
        for (std::uint32_t i = 0; i < count; ++i, row += 3, out += step)
            std::memcpy(out, row, 3);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i, row += 4, out += step)
        PutRGBA(out, row[2], row[1], row[0], row[3]);
}

// Plain colour rows are decoded straight into the bitmap. Rows with alpha go
// through rowBuffer and are put over white. An interlaced file is read pass by
// pass, without libpng's own interlace handling: each pass's reduced rows hold
// every pixel once, and are scattered to their places in the bitmap.
bool GuardedReadRows(TPngSession& s, TBitmap& out, bool interlaced, bool alpha, std::uint8_t* rowBuffer)
{
    if (setjmp(s.Jump))
        return false;
    const auto width = static_cast<std::uint32_t>(out.Width());
    const auto height = static_cast<std::uint32_t>(out.Height());
    if (!interlaced) {
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* line = out.Scanline(static_cast<int>(y));
            if (!alpha) {
                png_read_row(s.Png, line, nullptr);
                continue;
            }
            png_read_row(s.Png, rowBuffer, nullptr);
            PutRow(rowBuffer, width, true, line, 3);
        }
    } else {
        for (int pass = 0; pass < 7; ++pass) {
            const std::uint32_t columns = PNG_PASS_COLS(width, pass);
            const std::uint32_t rows = PNG_PASS_ROWS(height, pass);
            if (columns == 0 || rows == 0)
                continue;
            for (std::uint32_t i = 0; i < rows; ++i) {
                png_read_row(s.Png, rowBuffer, nullptr);
                const std::uint32_t y = PNG_ROW_FROM_PASS_ROW(i, pass);
                std::uint8_t* first = out.Scanline(static_cast<int>(y)) + static_cast<std::size_t>(PNG_PASS_START_COL(pass)) * 3;
                PutRow(rowBuffer, columns, alpha, first, static_cast<std::size_t>(PNG_PASS_COL_OFFSET(pass)) * 3);
            }
        }
    }
    png_read_end(s.Png, nullptr);
    return true;
}

}  // namespace

bool TPngFormat::CanLoad(TBytes data) const
{
    return data.size() >= 8 && std::memcmp(data.data(), Signature, 8) == 0;
}

bool TPngFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    TIhdr ihdr;
    if (!ParseIhdr(data, ihdr) || ihdr.Width == 0 || ihdr.Height == 0 || ihdr.Width > 0x7FFFFFFF ||
        ihdr.Height > 0x7FFFFFFF)
        return false;
    props.Width = static_cast<int>(ihdr.Width);
    props.Height = static_cast<int>(ihdr.Height);
    props.BitsPerPixel = ihdr.BitDepth * Channels(ihdr.ColourType);
    OrientProperties(props, PngOrientation(data));
    return true;
}

void TPngFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    TIhdr ihdr;
    if (!CanLoad(source.Data))
        throw EImageDamaged(Name(), 0, "not a PNG file");
    if (!ParseIhdr(source.Data, ihdr))
        throw EImageDamaged(Name(), 8, "no valid IHDR chunk");
    // Before libpng allocates anything for the picture.
    PrepareBitmap(out, Name(), ihdr.Width, ihdr.Height, 16);

    TPngSession s(source.Data);
    if (!GuardedCreate(s))
        throw EImageError(std::string("cannot start libpng: ") + s.Message);
    bool alpha = false;
    if (!GuardedReadInfo(s, alpha))
        throw EImageDamaged(Name(), s.Pos, s.Message);
    const std::size_t pixelBytes = alpha ? 4 : 3;
    if (png_get_image_width(s.Png, s.Info) != ihdr.Width || png_get_image_height(s.Png, s.Info) != ihdr.Height ||
        png_get_rowbytes(s.Png, s.Info) != std::size_t{ihdr.Width} * pixelBytes)
        throw EImageDamaged(Name(), 16, "unexpected row layout");
    const bool interlaced = png_get_interlace_type(s.Png, s.Info) == PNG_INTERLACE_ADAM7;
    std::unique_ptr<std::uint8_t[]> rowBuffer;
    if (alpha || interlaced)
        rowBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t{ihdr.Width} * pixelBytes);
    if (!GuardedReadRows(s, out, interlaced, alpha, rowBuffer.get()))
        throw EImageDamaged(Name(), s.Pos, s.Message);
    TurnUpright(out, PngOrientation(source.Data));
}

}  // namespace qr
