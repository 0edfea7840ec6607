#include "render/uImageResizer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/uFakePlatform.h"
#include "render/ReferenceResampler.h"
#include "render/uResampler.h"

namespace qr::test {
namespace {

enum : int { Center = 0, Tile = 1, Stretch = 2, FitDesktop = 3 };
constexpr int Unchanged = -1;

struct TStyleCase {
    int Style;
    int Width, Height;
    int NewWidth, NewHeight;  // Unchanged: no resampling at all
    TScreenSize Screen = {1024, 768};
};

// The fitting rules, with a 1024 x 768 screen unless a case says otherwise.
const TStyleCase StyleCases[] = {
    {Center, 800, 600, Unchanged, Unchanged},
    {Center, 1024, 768, Unchanged, Unchanged},
    {Center, 2048, 1536, 1024, 768},
    {Center, 600, 700, Unchanged, Unchanged},
    {Center, 600, 1000, 461, 768},   // portrait, 600 * 768 / 1000 = 460.8
    {Center, 1100, 700, 1024, 652},  // wider only: 700 * 1024 / 1100 = 651.6
    {Tile, 1500, 200, 1024, 137},    // 200 * 1024 / 1500 = 136.53
    {Tile, 1024, 768, Unchanged, Unchanged},
    {Tile, 300, 800, 288, 768},      // taller only
    {FitDesktop, 400, 300, 1024, 768},
    {FitDesktop, 300, 300, 768, 768},  // square counts as portrait
    {FitDesktop, 1280, 1024, 1920, 1536, {1920, 1080}},
    {FitDesktop, 1024, 768, 1024, 768},
    {FitDesktop, 2048, 3, 1024, 2},  // 1.5: halves go to even
    {FitDesktop, 2048, 5, 1024, 2},  // 2.5
    {FitDesktop, 2048, 7, 1024, 4},  // 3.5
    {FitDesktop, 1, 5000, 1, 768},   // 0.15 would lose the strip: one pixel stays
    // The ratio 1024/6144 as a double is a hair below 1/6: 21 * ratio is
    // 3.4999... in a 64-bit mantissa (3); a double product would be 3.5 (4).
    {FitDesktop, 6144, 21, 1024, 3},
    {Stretch, 1024, 768, Unchanged, Unchanged},
    {Stretch, 1024, 600, 1024, 768},
    {Stretch, 3000, 100, 1024, 768},
    {Stretch, 1024, 768, 1280, 1024, {1280, 1024}},
    {4, 640, 480, Unchanged, Unchanged},  // Auto is resolved before here
    {-1, 640, 480, Unchanged, Unchanged},
    {7, 2000, 2000, Unchanged, Unchanged},
};

std::string Describe(const TStyleCase& c)
{
    return "style " + std::to_string(c.Style) + ", " + std::to_string(c.Width) + "x" + std::to_string(c.Height) +
           " on " + std::to_string(c.Screen.Width) + "x" + std::to_string(c.Screen.Height);
}

TEST(ImageResizer, PlannedSizeFollowsTheStyleRules)
{
    for (const TStyleCase& c : StyleCases) {
        const auto planned = TImageResizer::PlannedSize(c.Style, c.Width, c.Height, c.Screen);
        if (c.NewWidth == Unchanged) {
            EXPECT_FALSE(planned) << Describe(c);
        } else {
            ASSERT_TRUE(planned) << Describe(c);
            EXPECT_EQ(*planned, (TScreenSize{c.NewWidth, c.NewHeight})) << Describe(c);
        }
    }
}

// Each Resize operation does what the plan says: the very same pixels when
// unchanged, else a Lanczos3 resampling to the planned size.
TEST(ImageResizer, ResizeOperationsFollowThePlanOnTheScreenOfNow)
{
    TFakePlatform platform;
    const TImageResizer resizer;
    const auto resize = [&](int style, TBitmap& bitmap) {
        switch (style) {
        case Center:
            return resizer.ResizeCenter(bitmap);
        case Tile:
            return resizer.ResizeTile(bitmap);
        case Stretch:
            return resizer.ResizeStretch(bitmap);
        case FitDesktop:
            return resizer.ResizeFitDesktop(bitmap);
        default:
            return resizer.ResizeForStyle(bitmap, style);
        }
    };
    for (const TStyleCase& c : StyleCases) {
        SCOPED_TRACE(Describe(c));
        platform.Screen.Size = c.Screen;
        const TBitmap photo = SyntheticPhoto(c.Width, c.Height);
        TBitmap bitmap = CopyOf(photo);
        const std::uint8_t* bits = bitmap.Bits();
        resize(c.Style, bitmap);
        if (c.NewWidth == Unchanged) {
            EXPECT_EQ(bitmap.Bits(), bits);
            EXPECT_TRUE(SamePixels(bitmap, photo));
            continue;
        }
        TBitmap expected = CopyOf(photo);
        Resample(expected, c.NewWidth, c.NewHeight, TResampleFilter::Lanczos3);
        EXPECT_TRUE(SamePixels(bitmap, expected));
        if (c.Style >= Center && c.Style <= FitDesktop) {
            TBitmap again = CopyOf(photo);
            resizer.ResizeForStyle(again, c.Style);
            EXPECT_TRUE(SamePixels(again, expected)) << "ResizeForStyle";
        }
    }
}

TEST(ImageResizer, EmptyBitmaps)
{
    TFakePlatform platform;
    const TImageResizer resizer;
    for (TScreenSize size : {TScreenSize{0, 0}, TScreenSize{0, 50}, TScreenSize{70, 0}}) {
        for (int style : {Center, Tile, FitDesktop}) {
            TBitmap bitmap;
            bitmap.SetSize(size.Width, size.Height);
            resizer.ResizeForStyle(bitmap, style);
            EXPECT_EQ(bitmap.Width(), size.Width) << style;
            EXPECT_EQ(bitmap.Height(), size.Height) << style;
        }
        TBitmap stretched;
        stretched.SetSize(size.Width, size.Height);
        resizer.ResizeStretch(stretched);
        ASSERT_EQ(stretched.Width(), 1024);
        ASSERT_EQ(stretched.Height(), 768);
        EXPECT_EQ(stretched.PixelRGB(1023, 767), 0xFFFFFFu);
    }
}

TEST(ImageResizer, CalcBoxFit)
{
    struct TBoxCase {
        int Width, Height, BoxWidth, BoxHeight;
        TScreenSize Fit;
    };
    const TBoxCase cases[] = {
        {1600, 1200, 168, 111, {148, 111}},  // the height limits
        {2000, 500, 168, 111, {168, 42}},    // the width limits
        {100, 80, 168, 111, {100, 80}},      // fits: not enlarged
        {168, 111, 168, 111, {168, 111}},
        {336, 222, 168, 111, {168, 111}},    // equal limits: height branch
        {4, 3, 2, 100, {2, 2}},              // 1.5 to even
        {4, 5, 2, 100, {2, 2}},              // 2.5 to even
        {4, 7, 2, 100, {2, 4}},              // 3.5 to even
        {0, 0, 168, 111, {0, 0}},
        {0, 500, 168, 111, {0, 111}},
        {500, 0, 168, 111, {168, 0}},
        {2000, 1, 168, 111, {168, 1}},       // 0.084 would leave no row
        {200, 50, 168, 0, {0, 0}},           // a box without room
        {200, 50, -5, 100, {0, 0}},          // negative sides count as 0
        // Products past 32 bits: 65535 * 40000 and 65535 * 60000.
        {65535, 65535, 40000, 60000, {40000, 40000}},
        {65535, 30000, 60000, 65535, {60000, 27466}},
    };
    for (const TBoxCase& c : cases)
        EXPECT_EQ(TImageResizer::CalcBoxFit(c.Width, c.Height, c.BoxWidth, c.BoxHeight), c.Fit)
            << c.Width << "x" << c.Height << " into " << c.BoxWidth << "x" << c.BoxHeight;
}

// Always a Box resampling, also when the size stays.
TEST(ImageResizer, ResizeToBox)
{
    const TImageResizer resizer;
    for (auto [w, h] : {std::pair{1600, 1200}, std::pair{120, 90}, std::pair{0, 0}}) {
        const TBitmap photo = SyntheticPhoto(w, h);
        TBitmap bitmap = CopyOf(photo);
        resizer.ResizeToBox(bitmap, 168, 111);
        const TScreenSize fit = TImageResizer::CalcBoxFit(w, h, 168, 111);
        TBitmap expected = CopyOf(photo);
        Resample(expected, fit.Width, fit.Height, TResampleFilter::Box);
        EXPECT_EQ(bitmap.Width(), fit.Width);
        EXPECT_EQ(bitmap.Height(), fit.Height);
        EXPECT_TRUE(SamePixels(bitmap, expected)) << w << "x" << h;
    }
}

}  // namespace
}  // namespace qr::test
