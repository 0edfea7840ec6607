#include "render/formats/uTiffFormat.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

constexpr std::size_t MacBinaryHeader = 128;
// The largest single buffer libtiff may allocate for one file: a strip or tile
// of a picture within the bitmap limits, its tables and tags.
constexpr tmsize_t MaxSingleAllocation = tmsize_t{256} * 1024 * 1024;
// Pixels decoded per band at least; bands hold whole strips or tile rows, so
// no strip is decoded twice.
constexpr std::uint64_t MinBandPixels = 256 * 1024;
// Bands above this (16 MB of A,B,G,R) are not worth their memory.
constexpr std::uint64_t MaxBandPixels = 4 * 1024 * 1024;

bool IsTiffMagic(TBytes data, std::size_t at)
{
    if (data.size() < at + 4)
        return false;
    const std::uint8_t* p = data.data() + at;
    return (p[0] == 'I' && p[1] == 'I' && (p[2] == 42 || p[2] == 43) && p[3] == 0) ||
           (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && (p[3] == 42 || p[3] == 43));
}

// A Macintosh file sent through MacBinary: a 128-byte header (version 0, a
// Pascal file name of 1 to 63 characters, zero bytes at 74 and 82, the data
// fork's length at 83) and then the data fork, here a TIFF file.
bool IsMacBinaryTiff(TBytes data)
{
    if (data.size() < MacBinaryHeader + 8 || data[0] != 0 || data[1] < 1 || data[1] > 63 || data[74] != 0 ||
        data[82] != 0)
        return false;
    const std::uint32_t forkLength = (std::uint32_t{data[83]} << 24) | (std::uint32_t{data[84]} << 16) |
                                     (std::uint32_t{data[85]} << 8) | data[86];
    return forkLength >= 8 && IsTiffMagic(data, MacBinaryHeader);
}

// The TIFF data itself, past a MacBinary header if there is one.
TBytes TiffPart(TBytes data)
{
    if (!IsMacBinaryTiff(data))
        return data;
    const std::uint32_t forkLength = (std::uint32_t{data[83]} << 24) | (std::uint32_t{data[84]} << 16) |
                                     (std::uint32_t{data[85]} << 8) | data[86];
    const TBytes fork = data.subspan(MacBinaryHeader);
    return fork.first(std::min<std::size_t>(fork.size(), forkLength));
}

// The data libtiff reads, and the first error it reported. Warnings are
// dropped; each handle reports to its own stream, never to global handlers.
struct TTiffStream {
    TBytes Data;
    std::uint64_t Pos = 0;
    bool Failed = false;
    char Message[512] = {};
};

int OnError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* stream = static_cast<TTiffStream*>(user);
    if (!stream->Failed) {
        stream->Failed = true;
        char text[448];
        std::vsnprintf(text, sizeof text, format, args);
        std::snprintf(stream->Message, sizeof stream->Message, "%s%s%s", module ? module : "", module ? ": " : "",
                      text);
    }
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

tmsize_t OnRead(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* stream = static_cast<TTiffStream*>(handle);
    if (size <= 0 || stream->Pos >= stream->Data.size())
        return 0;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(size), stream->Data.size() - stream->Pos);
    std::memcpy(buffer, stream->Data.data() + stream->Pos, count);
    stream->Pos += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t OnWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t OnSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* stream = static_cast<TTiffStream*>(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = stream->Pos;
    else if (whence == SEEK_END)
        base = stream->Data.size();
    if (offset > UINT64_MAX - base)
        return static_cast<toff_t>(-1);
    stream->Pos = base + offset;
    return stream->Pos;
}

int OnClose(thandle_t) { return 0; }
toff_t OnSize(thandle_t handle) { return static_cast<TTiffStream*>(handle)->Data.size(); }

// The data is in memory already: libtiff reads strips straight from it.
int OnMap(thandle_t handle, void** base, toff_t* size)
{
    auto* stream = static_cast<TTiffStream*>(handle);
    *base = const_cast<std::uint8_t*>(stream->Data.data());
    *size = stream->Data.size();
    return 1;
}

void OnUnmap(thandle_t, void*, toff_t) {}

struct TTiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TTiffHandle = std::unique_ptr<TIFF, TTiffCloser>;

// Opens the first directory of the TIFF data in stream. Null when libtiff
// refused it; stream says why.
TTiffHandle Open(TTiffStream& stream)
{
    std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                         TIFFOpenOptionsFree);
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), MaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &stream);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &stream);
    return TTiffHandle(TIFFClientOpenExt("TIFF", "r", &stream, OnRead, OnWrite, OnSeek, OnClose, OnSize, OnMap,
                                         OnUnmap, options.get()));
}

struct TRgbaImageEnd {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// Rows of libtiff's A,B,G,R raster (colour already multiplied by alpha) into
// bitmap pixels over white; dx, dy step from one output pixel to the next.
void PutAbgr(const std::uint32_t* abgr, std::uint32_t count, std::uint8_t* out, std::ptrdiff_t step)
{
    for (std::uint32_t i = 0; i < count; ++i, out += step) {
        const std::uint32_t v = abgr[i];
        const unsigned clear = 255 - TIFFGetA(v);
        out[0] = static_cast<std::uint8_t>(std::min(255u, TIFFGetB(v) + clear));
        out[1] = static_cast<std::uint8_t>(std::min(255u, TIFFGetG(v) + clear));
        out[2] = static_cast<std::uint8_t>(std::min(255u, TIFFGetR(v) + clear));
    }
}

// Where each stored row of the file goes in the bitmap. Rows come in libtiff's
// A,B,G,R form, already mirrored for orientations 2 and 3.
struct TPlacement {
    TBitmap& Out;
    std::uint32_t Width;   // as stored
    std::uint32_t Height;  // as stored
    std::uint16_t Orientation;

    void Put(std::uint32_t stored, const std::uint32_t* abgr) const
    {
        if (Orientation < ORIENTATION_LEFTTOP) {
            const bool bottomUp = Orientation == ORIENTATION_BOTRIGHT || Orientation == ORIENTATION_BOTLEFT;
            const std::uint32_t y = bottomUp ? Height - 1 - stored : stored;
            PutAbgr(abgr, Width, Out.Scanline(static_cast<int>(y)), 3);
            return;
        }
        // Turned: stored row r is a column of the picture. Row 0 is the left
        // (5, 8) or right (6, 7) side, column 0 the top (5, 6) or bottom (7, 8).
        const bool fromRight = Orientation == ORIENTATION_RIGHTTOP || Orientation == ORIENTATION_RIGHTBOT;
        const bool fromBottom = Orientation == ORIENTATION_RIGHTBOT || Orientation == ORIENTATION_LEFTBOT;
        const std::uint32_t x = fromRight ? Height - 1 - stored : stored;
        const auto step = static_cast<std::ptrdiff_t>(Out.Stride());
        std::uint8_t* start = Out.Scanline(fromBottom ? static_cast<int>(Width) - 1 : 0) + std::size_t{x} * 3;
        PutAbgr(abgr, Width, start, fromBottom ? -step : step);
    }
};

// Decodes one row at a time with libtiff's row reader and converts each with
// the RGBA reader's own routine for the file's photometric, into one row of
// A,B,G,R. Nothing is decoded twice and nothing picture-sized is allocated.
void DecodeByRows(TIFF* tif, TIFFRGBAImage& image, const TTiffStream& stream, const TPlacement& placement)
{
    const tmsize_t lineBytes = TIFFScanlineSize(tif);
    if (lineBytes <= 0)
        throw EImageDamaged("TIFF", 0, stream.Failed ? stream.Message : "no row size");
    const auto line = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(lineBytes));
    const auto abgr = std::make_unique_for_overwrite<std::uint32_t[]>(placement.Width);
    const bool mirrored =
        placement.Orientation == ORIENTATION_TOPRIGHT || placement.Orientation == ORIENTATION_BOTRIGHT;
    for (std::uint32_t row = 0; row < placement.Height; ++row) {
        if (TIFFReadScanline(tif, line.get(), row, 0) < 0 || stream.Failed)
            throw EImageDamaged("TIFF", 0, stream.Failed ? stream.Message : "cannot decode the picture");
        image.put.contig(&image, abgr.get(), 0, row, placement.Width, 1, 0, 0, line.get());
        if (mirrored)
            std::reverse(abgr.get(), abgr.get() + placement.Width);
        placement.Put(row, abgr.get());
    }
}

}  // namespace

bool TTiffFormat::CanLoad(TBytes data) const { return IsTiffMagic(data, 0) || IsMacBinaryTiff(data); }

bool TTiffFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    if (!CanLoad(data))
        return false;
    TTiffStream stream{TiffPart(data)};
    const TTiffHandle tif = Open(stream);
    if (!tif)
        return false;
    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 1, samples = 1;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height))
        return false;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    if (orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT)
        std::swap(width, height);  // stored turned: the picture is as wide as the file is long
    props.Width = static_cast<int>(width);
    props.Height = static_cast<int>(height);
    // Both are 16-bit fields of the file: their product can pass an int.
    props.BitsPerPixel = static_cast<int>(std::min<std::uint32_t>(std::uint32_t{bits} * samples, 0x7FFFFFFF));
    return true;
}

void TTiffFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    if (!CanLoad(source.Data))
        throw EImageDamaged(Name(), 0, "not a TIFF file");
    TTiffStream stream{TiffPart(source.Data)};
    const TTiffHandle tif = Open(stream);
    if (!tif)
        throw EImageDamaged(Name(), 0, stream.Failed ? stream.Message : "cannot read the first directory");

    std::uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT)
        orientation = ORIENTATION_TOPLEFT;
    // Orientations 5 to 8 store columns as rows: the picture is turned.
    const bool transposed = orientation >= ORIENTATION_LEFTTOP;
    if (transposed)
        PrepareBitmap(out, Name(), height, width);
    else
        PrepareBitmap(out, Name(), width, height);

    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), message))
        throw EImageUnsupported(Name(), message);
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageBegin(&image, tif.get(), 1, message))
        throw EImageUnsupported(Name(), message);
    const std::unique_ptr<TIFFRGBAImage, TRgbaImageEnd> imageEnd(&image);
    if (stream.Failed)
        throw EImageDamaged(Name(), 0, stream.Message);
    // libtiff flips rows and columns for orientations 1 to 4; the turned ones it
    // leaves as stored, and they are turned below.
    image.req_orientation = transposed ? orientation : ORIENTATION_TOPLEFT;
    const TPlacement placement{out, width, height, orientation};

    // A band is whole strips (or rows of tiles): each is decoded once.
    std::uint32_t unit = 0;
    if (TIFFIsTiled(tif.get()))
        TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &unit);
    unit = std::clamp<std::uint32_t>(unit, 1, height);
    std::uint64_t bandRows = unit;
    while (bandRows * width < MinBandPixels && bandRows < height)
        bandRows += unit;
    bandRows = std::min<std::uint64_t>(bandRows, height);

    // Strips too tall for a band (often one strip for the whole picture) are
    // read a row at a time instead, where libtiff's row reader serves.
    if (bandRows * width > MaxBandPixels && !TIFFIsTiled(tif.get()) && image.isContig &&
        image.photometric != PHOTOMETRIC_YCBCR) {
        DecodeByRows(tif.get(), image, stream, placement);
        return;
    }

    const auto band = std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(bandRows * width));
    const bool flippedRows = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT;
    for (std::uint32_t first = 0; first < height; first += static_cast<std::uint32_t>(bandRows)) {
        const std::uint32_t rows = static_cast<std::uint32_t>(std::min<std::uint64_t>(bandRows, height - first));
        image.row_offset = static_cast<int>(first);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, band.get(), width, rows) || stream.Failed)
            throw EImageDamaged(Name(), 0, stream.Failed ? stream.Message : "cannot decode the picture");
        // libtiff turns the rows of a band upside down for orientations 3 and 4.
        for (std::uint32_t i = 0; i < rows; ++i)
            placement.Put(flippedRows ? first + rows - 1 - i : first + i,
                          band.get() + static_cast<std::size_t>(i) * width);
    }
}

}  // namespace qr
