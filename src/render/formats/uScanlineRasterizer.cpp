/*
 * Fills closed polygon contours with one colour into a 24-bit bitmap, blue byte first, with
 * anti-aliasing. Each pixel row is sampled on four sub-scanlines, and spans between crossings are
 * accumulated as fractional coverage in FCover and FDelta. Those are then turned into alpha and
 * blended over the existing pixels, under a non-zero or even-odd rule. The edge, active, crossing
 * and coverage arrays are kept between calls, and FCover and FDelta must be all zero whenever a
 * row starts. TWorkBudget is charged along the way and throws once the work exceeds its allowance.
 */
#include "render/formats/uScanlineRasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "render/uImageErrors.h"

namespace qr {

namespace {

// Each sub-scanline adds a quarter of a fully covered pixel.
constexpr int SubScanlines = 4;
constexpr float SubWeight = 1.0f / SubScanlines;

// Infinities become the matching coordinate limit, NaN becomes 0, and everything else is clamped
// to the limit.
double Sane(double v)
{
    if (!std::isfinite(v))
        return v > 0 ? TScanlineRasterizer::CoordinateLimit : v < 0 ? -TScanlineRasterizer::CoordinateLimit : 0;
    return std::clamp(v, -TScanlineRasterizer::CoordinateLimit, TScanlineRasterizer::CoordinateLimit);
}

}  // namespace

TPixelRect TPixelRect::Intersect(const TPixelRect& o) const
{
    return {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
}

// Once the budget is exceeded it is left at zero, so any later nonzero charge throws as well.
void TWorkBudget::Spend(std::uint64_t units)
{
    if (units > FLeft) {
        FLeft = 0;
        throw EImageUnsupported(FFormat, "drawing too complex for its picture size");
    }
    FLeft -= units;
}

// Adds coverage SubWeight * (length of [xa, xb] within each pixel); xa <= xb,
// both inside the clip columns, which start at left.
void TScanlineRasterizer::AddSpan(double xa, double xb, int left)
{
    // Example with xa 2.25, xb 5.5 and left 0: cover[2] gains 0.75/4 and cover[5] gains 0.5/4.
    // delta[3] gains 1/4 and delta[5] loses it, so pixels 3 and 4 each get a full 1/4 when the
    // deltas are summed.
    const int ia = static_cast<int>(std::floor(xa));
    const int ib = static_cast<int>(std::floor(xb));
    const int a = ia - left;
    const int b = ib - left;
    if (a == b) {
        FCover[a] += static_cast<float>(xb - xa) * SubWeight;
    } else {
        FCover[a] += static_cast<float>(ia + 1 - xa) * SubWeight;
        FDelta[a + 1] += SubWeight;
        FDelta[b] -= SubWeight;
        FCover[b] += static_cast<float>(xb - ib) * SubWeight;  // b may be the column past the clip: then 0
    }
    FTouchedMin = std::min(FTouchedMin, a);
    FTouchedMax = std::max(FTouchedMax, b);
}

void TScanlineRasterizer::Fill(TBitmap& target, const TContours& contours, TFillRule rule, std::uint32_t rgb,
                               TPixelRect clip, TWorkBudget& budget)
{
    // The bitmap bounds cap the clip, so every row and column written below exists.
    clip = clip.Intersect({0, 0, target.Width(), target.Height()});
    if (clip.Empty())
        return;

    FEdges.clear();
    double minY = CoordinateLimit;
    double maxY = -CoordinateLimit;
    for (const TContour& contour : contours) {
        budget.Spend(contour.size());
        if (contour.size() < 2)
            continue;
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const TPointD& p = contour[i];
            // Wrapping to the first point closes every contour.
            const TPointD& q = contour[(i + 1) % contour.size()];
            double x0 = Sane(p.X), y0 = Sane(p.Y), x1 = Sane(q.X), y1 = Sane(q.Y);
            // Horizontal edges never cross a sub-scanline and add nothing to the winding.
            if (y0 == y1)
                continue;
            // Each edge is stored top-down; dir records whether it originally ran down (+1) or up
            // (-1), which the non-zero rule needs.
            int dir = 1;
            if (y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
                dir = -1;
            }
            // Edges wholly above or below the clip are dropped.
            if (y1 <= clip.Top || y0 >= clip.Bottom)
                continue;
            FEdges.push_back({x0, y0, y1, (x1 - x0) / (y1 - y0), dir});
            minY = std::min(minY, y0);
            maxY = std::max(maxY, y1);
        }
    }
    if (FEdges.empty())
        return;
    // Ordering by top lets the row loop activate edges by walking next forward.
    std::sort(FEdges.begin(), FEdges.end(), [](const TEdge& a, const TEdge& b) { return a.Y0 < b.Y0; });

    const int width = clip.Right - clip.Left;
    // Grown only, never shrunk. width + 2 entries leave room for the delta and cover writes at
    // index width.
    if (FCover.size() < static_cast<std::size_t>(width) + 2) {
        FCover.assign(static_cast<std::size_t>(width) + 2, 0.0f);
        FDelta.assign(static_cast<std::size_t>(width) + 2, 0.0f);
        FAlpha.assign(static_cast<std::size_t>(width) + 2, 0);
    }
    // Starting or stopping on a row with no edges costs no sub-scanlines.
    const int rowFirst = std::max(clip.Top, static_cast<int>(std::floor(minY)));
    const int rowLast = std::min(clip.Bottom - 1, static_cast<int>(std::ceil(maxY)));
    const double clipL = clip.Left;
    const double clipR = clip.Right;
    const std::uint8_t cr = static_cast<std::uint8_t>(rgb >> 16);
    const std::uint8_t cg = static_cast<std::uint8_t>(rgb >> 8);
    const std::uint8_t cb = static_cast<std::uint8_t>(rgb);

    FActive.clear();
    std::size_t next = 0;
    for (int row = rowFirst; row <= rowLast; ++row) {
        // Rows between a shape's parts cost nothing: jump to the next edge.
        if (FActive.empty()) {
            if (next == FEdges.size())
                break;
            row = std::max(row, static_cast<int>(std::floor(FEdges[next].Y0)));
            if (row > rowLast)
                break;
        }
        budget.Spend(1);
        // Reset each row, so only touched columns are resolved and cleared.
        FTouchedMin = width;
        FTouchedMax = -1;
        for (int s = 0; s < SubScanlines; ++s) {
            // Samples at the centres of the quarter-rows, e.g. row 7 at 7.125, 7.375, 7.625 and
            // 7.875.
            const double sy = row + (s + 0.5) / SubScanlines;
            // An edge that ends before this sample is passed over and never activated.
            while (next < FEdges.size() && FEdges[next].Y0 <= sy) {
                if (FEdges[next].Y1 > sy)
                    FActive.push_back(static_cast<int>(next));
                ++next;
            }
            FCrossings.clear();
            std::size_t kept = 0;
            for (int index : FActive) {
                const TEdge& e = FEdges[static_cast<std::size_t>(index)];
                // Finished edges are dropped by compacting FActive in place.
                if (e.Y1 <= sy)
                    continue;
                FActive[kept++] = index;
                // NaN (an edge of denormal height) goes to the left: sorting must never see it.
                const double x = e.X0 + (sy - e.Y0) * e.DxDy;
                // Crossings left of the clip move to its left edge, so spans begin there. A NaN
                // fails the comparison and lands on the left too.
                FCrossings.push_back({x >= clipL ? std::min(x, clipR) : clipL, e.Dir});
            }
            FActive.resize(kept);
            if (FCrossings.size() < 2)
                continue;
            // Sorting is the dearest step when many edges cross a row.
            budget.Spend(kept * static_cast<std::uint64_t>(std::bit_width(kept)));
            std::sort(FCrossings.begin(), FCrossings.end(),
                      [](const TCrossing& a, const TCrossing& b) { return a.X < b.X; });
            int winding = 0;
            double spanStart = 0;
            for (const TCrossing& c : FCrossings) {
                // Non-zero fills wherever the summed directions differ from zero; even-odd fills
                // where the count is odd.
                const bool wasInside = rule == TFillRule::NonZero ? winding != 0 : (winding & 1) != 0;
                winding += c.Dir;
                const bool inside = rule == TFillRule::NonZero ? winding != 0 : (winding & 1) != 0;
                if (!wasInside && inside)
                    spanStart = c.X;
                else if (wasInside && !inside && c.X > spanStart)
                    AddSpan(spanStart, c.X, clip.Left);
            }
        }
        if (FTouchedMax < 0)
            continue;
        // A span ending exactly at the right clip edge touches column width, which has no pixel.
        const int last = std::min(FTouchedMax, width - 1);
        budget.Spend(static_cast<std::uint64_t>(last - FTouchedMin + 1));
        // Coverage to alpha first (the float arrays are not aliased by the
        // pixel bytes there), then the pixels.
        float* cover = FCover.data();
        float* delta = FDelta.data();
        std::uint8_t* alpha = FAlpha.data();
        float running = 0;
        // Coverage is the pixel's own partial cover plus the running sum of the deltas. Both are
        // zeroed as they are read, so the arrays are clear for the next row.
        for (int x = FTouchedMin; x <= last; ++x) {
            running += delta[x];
            const float c = std::min(std::max(cover[x] + running, 0.0f), 1.0f);
            cover[x] = 0;
            delta[x] = 0;
            alpha[x] = static_cast<std::uint8_t>(c * 255.0f + 0.5f);
        }
        std::uint8_t* line = target.Scanline(row) + static_cast<std::size_t>(clip.Left) * 3;
        for (int x = FTouchedMin; x <= last; ++x) {
            const int a = alpha[x];
            if (a == 0)
                continue;
            std::uint8_t* p = line + static_cast<std::size_t>(x) * 3;
            // Full coverage overwrites the pixel; partial coverage blends with rounding, e.g.
            // alpha 128 of 255 over 0 gives (32640 + 127) / 255 = 128.
            if (a == 255) {
                p[0] = cb;
                p[1] = cg;
                p[2] = cr;
            } else {
                const int na = 255 - a;
                p[0] = static_cast<std::uint8_t>((cb * a + p[0] * na + 127) / 255);
                p[1] = static_cast<std::uint8_t>((cg * a + p[1] * na + 127) / 255);
                p[2] = static_cast<std::uint8_t>((cr * a + p[2] * na + 127) / 255);
            }
        }
        // Clears the entries past the last pixel that spans may have touched, up to index width +
        // 1, so the all-zero rule holds for the next row and call.
        for (int x = last + 1; x <= FTouchedMax + 1 && x < width + 2; ++x) {
            FCover[x] = 0;
            FDelta[x] = 0;
        }
    }
}

}  // namespace qr
