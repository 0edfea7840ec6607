#pragma once
// Device-independent bitmaps embedded in metafile records: decoded by the
// bitmap decoder and drawn scaled (nearest pixel) into a logical rectangle, and
// block transfers without a source (pattern, black and white fills).
#include <cstdint>

#include "render/formats/uImageFormat.h"
#include "render/formats/uMetafileCanvas.h"

namespace qr {

// Source rectangle in the bitmap's own pixels, y measured as the records measure
// it: from the bottom row for a bottom-up bitmap.
struct TDibSource {
    double X = 0, Y = 0, Width = 0, Height = 0;
};

struct TLogicalRect {
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

// dib: a packed bitmap (information header, colour table, bits). A bitmap of a
// variant the decoder does not read, or one with palette-index colours, is left
// undrawn; one that is damaged makes the metafile damaged. Its pixels are charged
// to the canvas's work budget before it is decoded.
void DrawPackedDib(TMetafileCanvas& canvas, TBytes dib, bool paletteIndices, const TDibSource& source,
                   const TLogicalRect& dest);

// Raster operations that need no source: fill with the brush, black or white.
// Operations that read the destination are not drawn.
void BlitWithoutSource(TMetafileCanvas& canvas, std::uint32_t rop, const TLogicalRect& dest);

}  // namespace qr
