#pragma once
// Windows metafiles and enhanced metafiles, rendered at their own size onto a
// white 24-bit picture by our own record players over our own anti-aliased
// scanline rasteriser. No metafile library: those keep process-wide state
// (two threads decode at once), pull a large graphics stack into the portable
// core, and do work we could not bound; ours is bounded and fuzzed.
//
// Drawn: lines and polylines, rectangles, rounded rectangles, ellipses, arcs,
// chords and pies, polygons and poly-polygons under both fill rules, Bezier
// curves and paths (enhanced), solid pens of any width (dashes drawn solid),
// solid and hatched brushes (hatches as solid), pattern brushes (as mid grey),
// the window/viewport mapping, map modes, the world transform (enhanced),
// saved states, rectangular clipping (clip rectangles and the bounds of clip
// regions), and embedded device-independent bitmaps (through the bitmap
// decoder, nearest pixel). Not drawn: text, regions, flood fills, excluded
// clip rectangles and clip paths, raster operations that combine with the
// destination, palette-index bitmaps; an embedded bitmap of a variant the
// bitmap decoder refuses is left out, a damaged one makes the file damaged.
//
// Refused: files whose records overrun the file or claim more points than they
// hold (EImageDamaged), pictures larger than the program's limit
// (EImageTooLarge), and drawings needing more work than a large multiple of
// their picture size and file size (EImageUnsupported: too complex).
// The header reader reports the picture's size and 0 bits per pixel: a
// metafile has no pixel depth of its own.
#include "render/formats/uImageFormat.h"

namespace qr {

// Windows metafiles (.wmf, with or without the placeable header). The size is
// the placeable bounding box at 96 pixels per inch, else the first window
// extent the records set.
class TWmfFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "WMF"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

// Enhanced metafiles (.emf). The size is the header's frame in pixels of the
// reference device the header names, else its bounds.
class TEmfFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "EMF"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
