/*
 * Draws bitmaps embedded in metafile records and the block transfers that need no source.
 * DrawPackedDib reads the size from the packed header, charges the pixels to the canvas budget,
 * decodes through the format registry, turns the record's source rectangle into top-down rows and
 * passes it to the canvas. BlitWithoutSource turns three raster operations into rectangle fills.
 */
#include "render/formats/uMetafileDib.h"

#include <cstdlib>

#include "render/formats/uFormatRegistry.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

constexpr std::uint32_t RopPatCopy = 0x00F00021;
constexpr std::uint32_t RopBlackness = 0x00000042;
constexpr std::uint32_t RopWhiteness = 0x00FF0062;

// Signed little-endian 32-bit value at the offset; the size check of 12 covers offsets 0, 4 and 8.
std::int64_t Le32(TBytes d, std::size_t at)
{
    return static_cast<std::int32_t>(std::uint32_t{d[at]} | (std::uint32_t{d[at + 1]} << 8) |
                                     (std::uint32_t{d[at + 2]} << 16) | (std::uint32_t{d[at + 3]} << 24));
}

}  // namespace

void DrawPackedDib(TMetafileCanvas& canvas, TBytes dib, bool paletteIndices, const TDibSource& source,
                   const TLogicalRect& dest)
{
    if (dib.size() < 12 || paletteIndices)
        return;
    // Width and height from the information header (or the old core header).
    const std::uint32_t headerSize = static_cast<std::uint32_t>(Le32(dib, 0));
    std::int64_t width, height;
    // A 12-byte core header holds unsigned 16-bit sizes; headers of 16 bytes or more hold signed
    // 32-bit ones.
    if (headerSize == 12) {
        width = dib[4] | (dib[5] << 8);
        height = dib[6] | (dib[7] << 8);
    } else if (headerSize >= 16 && dib.size() >= 12) {
        width = Le32(dib, 4);
        height = Le32(dib, 8);
    } else {
        return;
    }
    // A positive height marks a bottom-up bitmap; the sign is then dropped.
    const bool bottomUp = height > 0;
    width = std::llabs(width);
    height = std::llabs(height);
    if (width == 0 || height == 0 || !TBitmap::SizeAllowed(width, height))
        return;
    canvas.Budget().Spend(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height));

    TBitmap bitmap;
    try {
        TFormatRegistry::Instance().FindByKey("rle")->Format->Decode(TImageSource{dib, ""}, bitmap);
    } catch (const EImageUnsupported&) {
        return;
    } catch (const EImageTooLarge&) {
        return;
    }
    double sx = source.X, sy = source.Y, sw = source.Width, sh = source.Height;
    // A zero source size means the whole bitmap. For bottom-up bitmaps, y counted from the bottom
    // becomes top-down: height 100, Y 10, Height 20 gives sy 70.
    if (sw == 0 || sh == 0) {
        sx = 0;
        sy = 0;
        sw = bitmap.Width();
        sh = bitmap.Height();
    } else if (bottomUp) {
        sy = bitmap.Height() - (sy + sh);
    }
    canvas.DrawBitmap(bitmap, sx, sy, sw, sh, dest.Left, dest.Top, dest.Width, dest.Height);
}

void BlitWithoutSource(TMetafileCanvas& canvas, std::uint32_t rop, const TLogicalRect& dest)
{
    const double l = dest.Left, t = dest.Top, r = dest.Left + dest.Width, b = dest.Top + dest.Height;
    // With a null brush, or any other operation, nothing is drawn.
    if (rop == RopPatCopy) {
        if (!canvas.State().Brush.Null)
            canvas.FillRect(l, t, r, b, canvas.State().Brush.Rgb);
    } else if (rop == RopBlackness) {
        canvas.FillRect(l, t, r, b, 0x000000);
    } else if (rop == RopWhiteness) {
        canvas.FillRect(l, t, r, b, 0xFFFFFF);
    }
}

}  // namespace qr
