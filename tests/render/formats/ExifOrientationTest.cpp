#include "render/formats/uExifOrientation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uJpegFormat.h"
#include "render/uImageLoader.h"
#include "render/uResampler.h"

namespace qr::test {
namespace {

// The upright picture of the orientation fixtures (tests/fixtures/orientation.py):
// 24 x 16, blocks of 8 x 8, top red, green, blue, bottom yellow, magenta, cyan.
constexpr std::uint32_t Blocks[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};

void ExpectUprightBlocks(const TBitmap& bitmap, int tolerance)
{
    ASSERT_EQ(bitmap.Width(), 24);
    ASSERT_EQ(bitmap.Height(), 16);
    for (int block = 0; block < 6; ++block) {
        const int x = (block % 3) * 8 + 4, y = (block / 3) * 8 + 4;
        ExpectPixels(bitmap, {{x, y, Blocks[block]}}, tolerance);
    }
}

std::string OrientFixture(int n) { return (FixtureDir("jpeg") / ("orient" + std::to_string(n) + ".jpg")).string(); }

class JpegOrientationTest : public ::testing::TestWithParam<int> {};

TEST_P(JpegOrientationTest, DecodesUprightAndReportsTheUprightSize)
{
    const TFile data = ReadFixture("jpeg", "orient" + std::to_string(GetParam()) + ".jpg");
    EXPECT_EQ(JpegOrientation(data), GetParam());
    const TJpegFormat jpeg;
    TImageProperties props;
    ASSERT_TRUE(jpeg.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, 24);
    EXPECT_EQ(props.Height, 16);
    ExpectUprightBlocks(DecodeBytes(jpeg, data), 24);
}

// The wallpaper (whole) and the preview (resampled) see the upright picture.
TEST_P(JpegOrientationTest, EveryCallerSeesTheUprightPicture)
{
    const std::string file = OrientFixture(GetParam());
    const TImageLoader loader;
    TBitmap whole;
    loader.LoadFromFile(whole, file);
    ExpectUprightBlocks(whole, 24);

    // Streaming would hand the resampler the stored rows: the planner is asked
    // with the upright size and the result is the upright picture resampled.
    TBitmap expected;
    loader.LoadFromFile(expected, file);
    Resample(expected, 12, 8, TResampleFilter::Lanczos3);
    TBitmap small;
    int askedWidth = 0, askedHeight = 0;
    loader.LoadResampled(small, file, [&](int w, int h) {
        askedWidth = w;
        askedHeight = h;
        return std::optional<TScreenSize>({12, 8});
    });
    EXPECT_EQ(askedWidth, 24);
    EXPECT_EQ(askedHeight, 16);
    ASSERT_EQ(small.Width(), 12);
    ASSERT_EQ(small.Height(), 8);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(std::memcmp(small.Scanline(y), expected.Scanline(y), 12 * 3), 0) << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(Orientations, JpegOrientationTest, ::testing::Range(1, 9));

// Exact: a 3 x 2 picture of six distinct pixels turned by each orientation.
TEST(TurnUpright, EachOrientationMovesEveryPixelWhereTheTagSays)
{
    // Stored pixel (x, y) holds x + 10 * y in its blue byte.
    struct TCase {
        int Orientation;
        int Width, Height;
        std::vector<int> Upright;  // stored x + 10 * y of each upright pixel, row by row
    };
    const TCase cases[] = {
        {1, 3, 2, {0, 1, 2, 10, 11, 12}},
        {2, 3, 2, {2, 1, 0, 12, 11, 10}},
        {3, 3, 2, {12, 11, 10, 2, 1, 0}},
        {4, 3, 2, {10, 11, 12, 0, 1, 2}},
        {5, 2, 3, {0, 10, 1, 11, 2, 12}},
        {6, 2, 3, {10, 0, 11, 1, 12, 2}},
        {7, 2, 3, {12, 2, 11, 1, 10, 0}},
        {8, 2, 3, {2, 12, 1, 11, 0, 10}},
        {0, 3, 2, {0, 1, 2, 10, 11, 12}},  // out of range: as stored
        {9, 3, 2, {0, 1, 2, 10, 11, 12}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Orientation);
        TBitmap bitmap;
        bitmap.SetSize(3, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                bitmap.Scanline(y)[x * 3] = static_cast<std::uint8_t>(x + 10 * y);
        TurnUpright(bitmap, c.Orientation);
        ASSERT_EQ(bitmap.Width(), c.Width);
        ASSERT_EQ(bitmap.Height(), c.Height);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(bitmap.Scanline(i / c.Width)[(i % c.Width) * 3], c.Upright[static_cast<std::size_t>(i)])
                << "upright pixel " << i;
    }
}

// EXIF blocks that say nothing usable leave the picture as stored.
TEST(ExifOrientation, OnlyAWellFormedOrientationTagCounts)
{
    const auto tiff = [](std::string order, std::uint16_t type, std::uint32_t count, std::uint16_t value) {
        TFile t;
        const bool big = order == "MM";
        auto put16 = [&](std::uint16_t v) {
            t.push_back(static_cast<std::uint8_t>(big ? v >> 8 : v));
            t.push_back(static_cast<std::uint8_t>(big ? v : v >> 8));
        };
        auto put32 = [&](std::uint32_t v) {
            put16(static_cast<std::uint16_t>(big ? v >> 16 : v));
            put16(static_cast<std::uint16_t>(big ? v : v >> 16));
        };
        t.push_back(static_cast<std::uint8_t>(order[0]));
        t.push_back(static_cast<std::uint8_t>(order[1]));
        put16(42);
        put32(8);
        put16(1);
        put16(0x0112);
        put16(type);
        put32(count);
        put16(value);
        put16(0);
        put32(0);
        return t;
    };
    EXPECT_EQ(ExifOrientation(tiff("MM", 3, 1, 6)), 6);
    EXPECT_EQ(ExifOrientation(tiff("II", 3, 1, 8)), 8);
    EXPECT_EQ(ExifOrientation(tiff("II", 3, 1, 9)), 1);    // out of range
    EXPECT_EQ(ExifOrientation(tiff("II", 3, 1, 0)), 1);
    EXPECT_EQ(ExifOrientation(tiff("II", 4, 1, 6)), 1);    // not a SHORT
    EXPECT_EQ(ExifOrientation(tiff("II", 3, 2, 6)), 1);    // two values
    EXPECT_EQ(ExifOrientation(tiff("XX", 3, 1, 6)), 1);    // no byte order
    EXPECT_EQ(ExifOrientation(Cut(tiff("MM", 3, 1, 6), 20)), 1);  // entry cut off
    TFile farIfd = tiff("II", 3, 1, 6);
    Put32LE(farIfd, 4, 0xFFFFFFF0);
    EXPECT_EQ(ExifOrientation(farIfd), 1);
    TFile manyEntries = tiff("II", 3, 1, 6);
    Put16LE(manyEntries, 8, 0xFFFF);  // claims more entries than there are; the first still counts
    EXPECT_EQ(ExifOrientation(manyEntries), 6);
}

TEST(ExifOrientation, AJpegSegmentThatRunsPastTheFileIsIgnored)
{
    TFile data = ReadFixture("jpeg", "orient6.jpg");
    ASSERT_EQ(JpegOrientation(data), 6);
    Put16(data, 4, 0xFFF0);  // the APP1 length
    EXPECT_EQ(JpegOrientation(data), 1);
    EXPECT_EQ(JpegOrientation(Cut(data, 20)), 1);
    EXPECT_EQ(JpegOrientation(ReadFixture("jpeg", "colour444.jpg")), 1);
}

}  // namespace
}  // namespace qr::test
