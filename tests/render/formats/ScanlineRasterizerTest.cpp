/*
 * Checks the scanline rasterizer by filling contours in red on a white 20 x 20 canvas. The green
 * channel is read back as coverage: 0 means fully covered, 255 untouched and about 128 half
 * covered. The tests cover anti-aliased edges, the two fill rules, clipping, coordinates far
 * outside or not finite, the work budget, and whether stroked polyline pieces fill as one shape.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/formats/uMetafileGeometry.h"
#include "render/formats/uScanlineRasterizer.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Red = 0xFF0000;

TBitmap WhiteCanvas(int w, int h)
{
    TBitmap b;
    b.SetSizeUninitialized(w, h);
    // The bitmap is sized without initialising, so every row up to the stride is set to 0xFF to
    // make it white.
    for (int y = 0; y < h; ++y)
        std::memset(b.Scanline(y), 0xFF, b.Stride());
    return b;
}

// Corners run left-top, right-top, right-bottom, left-bottom; reversing the list gives the
// opposite winding.
TContour Box(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

int Green(const TBitmap& b, int x, int y) { return (b.PixelRGB(x, y) >> 8) & 0xFF; }

// Each test gets a fresh white canvas, a budget of 1 << 20 units and its own rasterizer. Fill
// defaults to the non-zero rule and a clip of the whole canvas.
struct Raster : ::testing::Test {
    TBitmap Canvas = WhiteCanvas(20, 20);
    TWorkBudget Budget{"test", 1u << 20};
    TScanlineRasterizer Rasterizer;
    void Fill(const TContours& c, TFillRule rule = TFillRule::NonZero, TPixelRect clip = {0, 0, 20, 20})
    {
        Rasterizer.Fill(Canvas, c, rule, Red, clip, Budget);
    }
};

TEST_F(Raster, WholePixelEdgesAreCrispAndHalfPixelEdgesHalfCovered)
{
    Fill({Box(2, 3, 8, 9)});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(Canvas.PixelRGB(x, y), x >= 2 && x < 8 && y >= 3 && y < 9 ? Red : White) << x << "," << y;

    Canvas = WhiteCanvas(20, 20);
    // Column 10 is covered only from 10.5 to 11 and row 14 only from 14 to 14.5, each half a
    // pixel, so green falls to about 128 there. Column 15 starts at the right edge and stays
    // white.
    Fill({Box(10.5, 10, 15, 14.5)});
    EXPECT_EQ(Canvas.PixelRGB(12, 12), Red);
    EXPECT_NEAR(Green(Canvas, 10, 12), 128, 2);  // left edge through the middle of the column
    EXPECT_NEAR(Green(Canvas, 12, 14), 128, 2);  // bottom edge through the middle of the row
    EXPECT_EQ(Canvas.PixelRGB(15, 12), White);
}

TEST_F(Raster, FillRulesDifferOnANestedContourOfTheSameDirection)
{
    // Both boxes wind the same way. Even-odd counts the centre twice and leaves a hole there,
    // while non-zero sums to a winding of 2 and fills it.
    const TContours nested{Box(2, 2, 18, 18), Box(6, 6, 14, 14)};
    Fill(nested, TFillRule::EvenOdd);
    EXPECT_EQ(Canvas.PixelRGB(4, 10), Red);
    EXPECT_EQ(Canvas.PixelRGB(10, 10), White);

    Canvas = WhiteCanvas(20, 20);
    Fill(nested, TFillRule::NonZero);
    EXPECT_EQ(Canvas.PixelRGB(10, 10), Red);

    // The hole drawn the other way round is a hole under both rules.
    TContour inner = Box(6, 6, 14, 14);
    std::reverse(inner.begin(), inner.end());
    Canvas = WhiteCanvas(20, 20);
    Fill({Box(2, 2, 18, 18), inner}, TFillRule::NonZero);
    EXPECT_EQ(Canvas.PixelRGB(10, 10), White);
}

TEST_F(Raster, TriangleCoversHalfItsBox)
{
    Fill({{{0, 0}, {20, 0}, {0, 20}}});
    int sum = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            sum += 255 - Green(Canvas, x, y);
    // The triangle's area is 20 x 20 / 2 = 200, so the total coverage, in whole pixels, must be
    // within one of 200.
    EXPECT_NEAR(sum / 255.0, 200.0, 1.0);
    EXPECT_NEAR(Green(Canvas, 10, 9), 128, 3);  // the diagonal cuts this pixel in half
}

TEST_F(Raster, ClipRectangleAndCanvasBoundTheFill)
{
    // The clip's right and bottom are exclusive: {5, 5, 10, 10} fills only columns and rows 5 to
    // 9.
    Fill({Box(-100, -100, 100, 100)}, TFillRule::NonZero, {5, 5, 10, 10});
    EXPECT_EQ(Canvas.PixelRGB(5, 5), Red);
    EXPECT_EQ(Canvas.PixelRGB(9, 9), Red);
    EXPECT_EQ(Canvas.PixelRGB(4, 5), White);
    EXPECT_EQ(Canvas.PixelRGB(10, 9), White);
    EXPECT_EQ(Canvas.PixelRGB(9, 10), White);
}

TEST_F(Raster, FarCoordinatesCostOnlyTheCanvas)
{
    // A triangle reaching far outside, even to infinity and NaN: the canvas is
    // filled where the shape covers it, within a budget of a few canvas areas.
    TWorkBudget small("test", 20 * 20 * 8 + 100);
    Rasterizer.Fill(Canvas, {{{-1e15, -1e15}, {1e15, -1e15}, {0, 1e300}}}, TFillRule::NonZero, Red, {0, 0, 20, 20},
                    small);
    EXPECT_EQ(Canvas.PixelRGB(0, 0), Red);
    EXPECT_EQ(Canvas.PixelRGB(19, 19), Red);
    // The NaN vertex only has to be survived; the test passes if this call does not throw.
    Rasterizer.Fill(Canvas, {{{0, 0}, {std::nan(""), 5}, {5, 5}}}, TFillRule::NonZero, Red, {0, 0, 20, 20}, small);
}

TEST_F(Raster, WorkBeyondTheBudgetIsRefused)
{
    TWorkBudget tiny("test", 1000);
    // A 1000-unit budget cannot pay for a hundred fills of all 400 canvas pixels, so one of them
    // must throw EImageUnsupported.
    EXPECT_THROW(
        for (int i = 0; i < 100; ++i) Rasterizer.Fill(Canvas, {Box(0, 0, 20, 20)}, TFillRule::NonZero, Red,
                                                      {0, 0, 20, 20}, tiny),
        EImageUnsupported);
}

TEST(Stroke, PiecesShareOneOrientationSoTheirUnionFills)
{
    // A zigzag whose segments overlap at the joins: no join may cancel out.
    const TPointD zigzag[] = {{2, 10}, {10, 2}, {18, 10}, {10, 18}, {2, 10}};
    TContours pieces;
    StrokePolyline(pieces, zigzag, false, 3);
    TBitmap canvas = WhiteCanvas(20, 20);
    TWorkBudget budget("test", 1u << 20);
    TScanlineRasterizer().Fill(canvas, pieces, TFillRule::NonZero, Red, {0, 0, 20, 20}, budget);
    // Every vertex and (6, 6), on the first segment, must be red. The centre (10, 10), inside the
    // diamond but about 5.7 from every segment, must stay white.
    for (const TPointD& p : zigzag)
        EXPECT_EQ(canvas.PixelRGB(static_cast<int>(p.X), static_cast<int>(p.Y)), Red) << p.X << "," << p.Y;
    EXPECT_EQ(canvas.PixelRGB(6, 6), Red);
    EXPECT_EQ(canvas.PixelRGB(10, 10), White);
}

}  // namespace
}  // namespace qr::test
