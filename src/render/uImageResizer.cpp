#include "render/uImageResizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/uPlatform.h"
#include "render/uResampler.h"

namespace qr {

namespace {

enum TStyle { Center = 0, Tile = 1, Stretch = 2, FitDesktop = 3 };

// side * ratio, the product formed with the 64-bit mantissa of long double,
// rounded to nearest with halves to even (the default rounding mode). A side
// with pixels keeps at least one: a 1 x 5000 strip fitted to the screen's
// height stays a line of pixels instead of vanishing.
int ScaledSide(int side, double ratio)
{
    const long double scaled = std::nearbyintl(static_cast<long double>(side) * static_cast<long double>(ratio));
    const int result = static_cast<int>(std::clamp<long double>(scaled, 0, TBitmap::MaxSide + 1.0L));
    return side > 0 && ratio > 0 ? std::max(result, 1) : result;
}

// Nearest integer to numerator / denominator (both at least 0), halves to
// even, from the exact quotient; at least 1 when the quotient is not 0.
int NearestQuotient(std::int64_t numerator, std::int64_t denominator)
{
    if (denominator == 0)
        return 0;
    std::int64_t q = numerator / denominator;
    const std::int64_t twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && (q & 1)))
        ++q;
    if (q == 0 && numerator > 0)
        q = 1;
    return static_cast<int>(q);
}

// The Fit Desktop rule. A bitmap without pixels has no ratio to keep (the
// ratio's divisor is 0 for a 0 x 0 one) and is left unchanged.
std::optional<TScreenSize> FitDesktopSize(int width, int height, TScreenSize screen)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    if (height < width) {
        const double ratio = static_cast<double>(screen.Width) / width;
        return TScreenSize{screen.Width, ScaledSide(height, ratio)};
    }
    const double ratio = static_cast<double>(screen.Height) / height;
    return TScreenSize{ScaledSide(width, ratio), screen.Height};
}

}  // namespace

std::optional<TScreenSize> TImageResizer::PlannedSize(int effectiveStyle, int width, int height, TScreenSize screen)
{
    switch (effectiveStyle) {
    case Center:
    case Tile:
        if (width > screen.Width || height > screen.Height)
            return FitDesktopSize(width, height, screen);
        return std::nullopt;
    case Stretch:
        if (width == screen.Width && height == screen.Height)
            return std::nullopt;
        return screen;
    case FitDesktop:
        return FitDesktopSize(width, height, screen);
    default:
        return std::nullopt;
    }
}

void TImageResizer::ResizeForStyle(TBitmap& bitmap, int effectiveStyle) const
{
    if (effectiveStyle < Center || effectiveStyle > FitDesktop)
        return;
    const TScreenSize screen = Platform().Screen().PrimaryScreenSize();
    if (const auto size = PlannedSize(effectiveStyle, bitmap.Width(), bitmap.Height(), screen))
        Resample(bitmap, size->Width, size->Height, TResampleFilter::Lanczos3);
}

void TImageResizer::ResizeCenter(TBitmap& bitmap) const { ResizeForStyle(bitmap, Center); }

void TImageResizer::ResizeTile(TBitmap& bitmap) const { ResizeForStyle(bitmap, Tile); }

void TImageResizer::ResizeStretch(TBitmap& bitmap) const { ResizeForStyle(bitmap, Stretch); }

void TImageResizer::ResizeFitDesktop(TBitmap& bitmap) const { ResizeForStyle(bitmap, FitDesktop); }

void TImageResizer::ResizeToBox(TBitmap& bitmap, int boxWidth, int boxHeight) const
{
    const TScreenSize size = CalcBoxFit(bitmap.Width(), bitmap.Height(), boxWidth, boxHeight);
    Resample(bitmap, size.Width, size.Height, TResampleFilter::Box);
}

TScreenSize TImageResizer::CalcBoxFit(int width, int height, int boxWidth, int boxHeight)
{
    // The products are formed in 64 bits: the same as 32-bit ones wherever
    // those do not overflow, and right where they would.
    const std::int64_t w = width, h = height;
    const std::int64_t bw = std::max(boxWidth, 0), bh = std::max(boxHeight, 0);
    if (bw >= w && bh >= h)
        return {width, height};
    if (h * bw >= w * bh)
        return {NearestQuotient(bh * w, h), static_cast<int>(bh)};
    return {static_cast<int>(bw), NearestQuotient(bw * h, w)};
}

}  // namespace qr
