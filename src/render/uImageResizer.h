#pragma once
// Fits a loaded bitmap to the primary screen for a wallpaper style, and into
// the preview box. The resizer has no state; the screen size is read from the
// platform at each use.
//
// Wallpaper styles (the WallpaperStyle option): 0 Center, 1 Tile, 2 Stretch,
// 3 Fit Desktop, 4 Auto (resolved by the applier before it gets here).
// - Center, Tile: shrunk by the Fit Desktop rule when wider or taller than
//   the screen; otherwise left as they are.
// - Stretch: resampled to the screen's size unless it has that size already.
// - Fit Desktop: a landscape picture (height < width) is brought to the
//   screen's width, any other to the screen's height, keeping its aspect
//   ratio; up or down. A picture without pixels is left as it is.
// Desktop resampling uses Lanczos3; the preview box uses Box.
#include <optional>

#include "platform/uDesktop.h"
#include "render/uBitmap.h"

namespace qr {

class TImageResizer {
public:
    // The size a bitmap of width x height gets for the effective style on
    // the given screen; nullopt when it is left unchanged (no resampling).
    // Every Resize* operation below goes by this decision, so a caller may
    // ask it before it has the pixels. Styles other than 0 to 3: nullopt.
    static std::optional<TScreenSize> PlannedSize(int effectiveStyle, int width, int height, TScreenSize screen);

    // Resizes bitmap for the effective style (0 to 3) on the primary screen
    // of now; other values leave it alone.
    void ResizeForStyle(TBitmap& bitmap, int effectiveStyle) const;
    void ResizeCenter(TBitmap& bitmap) const;
    void ResizeTile(TBitmap& bitmap) const;
    void ResizeStretch(TBitmap& bitmap) const;
    void ResizeFitDesktop(TBitmap& bitmap) const;

    // Shrinks bitmap into boxWidth x boxHeight keeping its aspect ratio, never
    // enlarging; always resamples (Box), so the result is 24-bit even when
    // the size stays.
    void ResizeToBox(TBitmap& bitmap, int boxWidth, int boxHeight) const;

    // The size ResizeToBox gives a width x height picture: unchanged when it
    // fits; else the tighter limit (the height when both are equal) is met
    // and the other side is rounded to nearest, halves to even, from the
    // exact quotient. A side of a picture with pixels never rounds to 0.
    // Negative box sides count as 0.
    static TScreenSize CalcBoxFit(int width, int height, int boxWidth, int boxHeight);
};

}  // namespace qr
