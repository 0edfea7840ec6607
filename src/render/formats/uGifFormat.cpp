/*
 * Decodes the first frame of a GIF file with giflib, reading from memory. Decode checks the screen
 * size from the header bytes before giflib is opened. giflib then reads through a TGifReader,
 * whose position also serves as the offset in error reports. Records are walked up to the first
 * image descriptor, and the transparent index is noted from graphic control extensions on the way.
 * The frame's rows are then read in stored order and placed on a white screen, clipped to the
 * screen's bounds.
 */
#include "render/formats/uGifFormat.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

// Six signature bytes, then width, height, flags, background index and aspect byte: 6 + 7 = 13.
constexpr std::size_t ScreenEnd = 13;  // signature, logical screen descriptor

struct TGifReader {
    TBytes Data;
    // Bytes already handed to giflib; error reports use this as their offset.
    std::size_t Pos = 0;
};

// giflib's read callback. It copies at most the bytes left, so at the end of the data it returns
// fewer than asked, and a negative request copies nothing.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count)
{
    auto* reader = static_cast<TGifReader*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)),
                                                reader->Data.size() - reader->Pos);
    std::memcpy(out, reader->Data.data() + reader->Pos, n);
    reader->Pos += n;
    return static_cast<int>(n);
}

// Lets unique_ptr close the giflib handle on every exit, exceptions included; the close error is
// dropped.
struct TGifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using TGifFile = std::unique_ptr<GifFileType, TGifCloser>;

// The rows of a frame in the order they are stored: interlaced frames in four
// passes (every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1).
std::vector<int> StoredRowOrder(int height, bool interlaced)
{
    // Example, height 10 interlaced: 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    constexpr int Start[4] = {0, 4, 2, 1}, Step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = Start[pass]; y < height; y += Step[pass])
            rows.push_back(y);
    return rows;
}

}  // namespace

bool TGifFormat::CanLoad(TBytes data) const
{
    return data.size() >= 6 && (std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0);
}

bool TGifFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    if (!CanLoad(data) || data.size() < ScreenEnd)
        return false;
    // Little-endian width and height of the logical screen, where a zero in either is refused. In
    // the flags byte, for example, 0xF7 has the table bit set and size field 7, giving 8 bits.
    const int width = data[6] | data[7] << 8;
    const int height = data[8] | data[9] << 8;
    if (width == 0 || height == 0)
        return false;
    props.Width = width;
    props.Height = height;
    // The global colour table's depth; a file without one uses its frames' own tables.
    props.BitsPerPixel = (data[10] & 0x80) ? (data[10] & 7) + 1 : 8;
    return true;
}

void TGifFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    TImageProperties screen;
    // The screen must be readable and its size allowed before giflib is opened.
    if (!ReadImageProperties(source.Data, screen))
        throw EImageDamaged(Name(), 0, "no GIF screen descriptor");
    CheckPictureSize(Name(), screen.Width, screen.Height, 6);

    TGifReader reader{source.Data};
    int error = 0;
    TGifFile gif(DGifOpen(&reader, ReadFromMemory, &error));
    // Turns a giflib error code into a damage report at the current read position, with a fallback
    // text when giflib has none.
    const auto fail = [&](int code) -> EImageDamaged {
        const char* text = GifErrorString(code);
        return EImageDamaged(Name(), reader.Pos, text ? text : "giflib error");
    };
    if (!gif)
        throw fail(error);

    // The index named transparent by the latest graphic control extension, or -1 for none.
    int transparent = -1;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            throw fail(gif->Error);
        // Records that end before any image descriptor leave no picture to show.
        if (record == TERMINATE_RECORD_TYPE)
            throw EImageDamaged(Name(), reader.Pos, "no picture before the end of the file");
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            // block[0] is the sub-block's length, bit 0 of block[1] flags transparency, and
            // block[4] is the index. A later control block without the flag clears an earlier one.
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                throw fail(gif->Error);
            // The graphic control block before a frame names its transparent colour.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 1) ? block[4] : -1;
            // The remaining sub-blocks must be consumed before the next record type can be read.
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    throw fail(gif->Error);
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            throw fail(gif->Error);
        break;
    }

    const GifImageDesc& frame = gif->Image;
    // A local colour table takes precedence over the global one.
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours || colours->ColorCount <= 0)
        throw EImageDamaged(Name(), reader.Pos, "the first frame has no colour table");
    // The frame's own size is checked separately from the screen's, since its width sizes the line
    // buffer.
    if (frame.Width <= 0 || frame.Height <= 0 || !TBitmap::SizeAllowed(frame.Width, frame.Height))
        throw EImageDamaged(Name(), reader.Pos, "frame size " + std::to_string(frame.Width) + " x " +
                                                    std::to_string(frame.Height) + " is out of range");

    // The screen starts white: what the frame leaves uncovered or transparent stays so.
    out.SetSize(screen.Width, screen.Height);
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    // The frame columns that land on the screen. Example: Left = -3, frame width 10 and screen
    // width 5 give x from 3 to 7, landing on screen columns 0 to 4.
    const int visibleFrom = std::max(0, -frame.Left);
    const int visibleTo = std::min(frame.Width, screen.Width - frame.Left);
    for (int row : StoredRowOrder(frame.Height, frame.Interlace)) {
        // Every stored row is read, even one off the screen, so giflib stays in step with the
        // data.
        if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
            throw fail(gif->Error);
        const int y = frame.Top + row;
        if (y < 0 || y >= screen.Height)
            continue;
        std::uint8_t* to = out.Scanline(y);
        for (int x = visibleFrom; x < visibleTo; ++x) {
            // Indices beyond the colour table come out black.
            const int index = line[static_cast<std::size_t>(x)];
            if (index == transparent)
                continue;
            std::uint8_t* p = to + static_cast<std::size_t>(frame.Left + x) * 3;
            if (index >= colours->ColorCount) {
                PutRGB(p, 0, 0, 0);
                continue;
            }
            const GifColorType& c = colours->Colors[index];
            PutRGB(p, c.Red, c.Green, c.Blue);
        }
    }
}

}  // namespace qr
