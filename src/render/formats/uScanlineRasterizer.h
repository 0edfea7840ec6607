#pragma once
// Anti-aliased polygon filling for the metafile players.
//
// Coverage is sampled on four sub-scanlines per pixel row and measured exactly
// along each sub-scanline, so edges on whole pixel coordinates stay crisp. The
// work of one fill is bounded by the clipped rows times the edges crossing them
// plus the clipped pixels touched; coordinates far off the canvas cost nothing
// beyond their edges. Every step draws from a shared work budget so that a small
// file cannot ask for unbounded drawing.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "render/uBitmap.h"

namespace qr {

struct TPointD {
    double X = 0;
    double Y = 0;
};

using TContour = std::vector<TPointD>;
using TContours = std::vector<TContour>;

// Pixel rectangle [Left, Right) x [Top, Bottom).
struct TPixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    TPixelRect Intersect(const TPixelRect& o) const;
};

enum class TFillRule { EvenOdd, NonZero };

// Units of drawing work a decoder may still spend; beyond them the drawing is
// refused as too complex (EImageUnsupported).
class TWorkBudget {
public:
    TWorkBudget(std::string_view format, std::uint64_t units) : FFormat(format), FLeft(units) {}
    void Spend(std::uint64_t units);
    std::uint64_t Left() const { return FLeft; }

private:
    std::string_view FFormat;
    std::uint64_t FLeft;
};

// The work a metafile may ask for: a few times its picture (a dozen times for
// pictures up to 16 megapixels; the largest ones get less overdraw so that a
// hostile file stays within seconds) plus a multiple of its file size.
inline std::uint64_t MetafileWorkBudget(std::uint64_t pictureArea, std::uint64_t fileSize)
{
    constexpr std::uint64_t Generous = std::uint64_t{1} << 24;
    return 3 * pictureArea + 13 * std::min(pictureArea, Generous) + 64 * fileSize + (std::uint64_t{1} << 20);
}

class TScanlineRasterizer {
public:
    // Coordinates are clamped to this magnitude before use, so that no
    // arithmetic on them can overflow or lose all precision.
    static constexpr double CoordinateLimit = 16777216.0;

    // Fills the contours (each implicitly closed) with rgb (0xRRGGBB) in target,
    // blending partly covered pixels, inside clip.
    void Fill(TBitmap& target, const TContours& contours, TFillRule rule, std::uint32_t rgb, TPixelRect clip,
              TWorkBudget& budget);

private:
    struct TEdge {
        double X0, Y0, Y1, DxDy;
        int Dir;
    };
    struct TCrossing {
        double X;
        int Dir;
    };
    void AddSpan(double xa, double xb, int left);

    // Scratch kept between fills of one player; not shared between threads.
    std::vector<TEdge> FEdges;
    std::vector<int> FActive;
    std::vector<TCrossing> FCrossings;
    std::vector<float> FCover;  // partial coverage of pixels an edge crosses
    std::vector<float> FDelta;  // running coverage changes for the pixels between
    std::vector<std::uint8_t> FAlpha;
    int FTouchedMin = 0;
    int FTouchedMax = -1;
};

}  // namespace qr
