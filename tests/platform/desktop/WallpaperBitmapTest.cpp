// The reader of the program's own wallpaper bitmap.
#include <gtest/gtest.h>

#include "platform/linux/desktop/uWallpaperBitmap.h"
#include "uTempFolder.h"
#include "uTestBitmaps.h"

using namespace qr;
using namespace qr::test;

namespace {

TEST(WallpaperBitmap, ReadsRowsTopDownFromTheFile)
{
    TTempFolder folder;
    const TWallpaperBitmap bitmap(folder.Write("q.bmp", PatternBitmap(5, 3)));  // rows padded by 1 byte
    ASSERT_EQ(bitmap.Width(), 5);
    ASSERT_EQ(bitmap.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // Each pixel is 3 bytes in blue, green, red order, so p[2] is red; Row(0) is the top
            // of the picture and the row's padding byte lies past x = 4.
            const std::uint8_t* p = bitmap.Row(y) + 3 * x;
            EXPECT_EQ((TRgb{p[2], p[1], p[0]}), PatternPixel(x, y)) << x << "," << y;
        }
}

TEST(WallpaperBitmap, RefusesEveryOtherFileNamingTheReason)
{
    const std::string good = PatternBitmap(4, 2);
    // Each helper copies the valid 4 x 2 bitmap and changes one BMP header field: offset 10 is the
    // pixel start, 14 the info header size, 18 the width, 22 the height, 26 the planes, 28 the
    // bits per pixel and 30 the compression.
    auto changed = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        Put32(bytes, at, value);
        return bytes;
    };
    // Writes a 16-bit field low byte first, as BMP stores it.
    auto with16 = [&](std::size_t at, std::uint16_t value) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(value);
        bytes[at + 1] = static_cast<char>(value >> 8);
        return bytes;
    };
    // 50 bytes is short of the 14 + 40 header bytes, a height of -2 marks top-down rows, and the
    // last case is too large by its height alone although the width is 4.
    const struct {
        std::string Bytes;
        const char* Reason;
    } cases[] = {
        {"", "the file is too short for its headers"},
        {good.substr(0, 50), "the file is too short for its headers"},
        {"PK" + good.substr(2), "it does not start with BM"},
        {changed(14, 108), "its info header has 108 bytes, not 40"},
        {with16(26, 2), "it has 2 colour planes, not 1"},
        {with16(28, 32), "it has 32 bits per pixel, not 24"},
        {with16(28, 8), "it has 8 bits per pixel, not 24"},
        {changed(30, 1), "it is compressed"},
        {changed(18, 0), "its size 0 x 2 is empty"},
        {changed(22, static_cast<std::uint32_t>(-2)), "its rows are stored top-down"},
        {changed(18, 70000), "its size 70000 x 2 is too large"},
        {changed(10, 20), "its pixels start inside its headers"},
        {good.substr(0, good.size() - 1), "its pixels end beyond the end of the file"},
        {changed(22, 0x7fffffff), "its size 4 x 2147483647 is too large"},
    };
    TTempFolder folder;
    for (const auto& c : cases) {
        // Each case overwrites the same file, so the path in the expected message is the same
        // every time.
        const std::string file = folder.Write("bad.bmp", c.Bytes);
        try {
            TWallpaperBitmap bitmap(file);
            ADD_FAILURE() << "accepted; expected: " << c.Reason;
        } catch (const EWallpaperBitmapError& e) {
            // Every refusal carries the same prefix with the file's path; only the reason differs.
            EXPECT_EQ(std::string(e.what()), file + " is not a 24-bit Windows bitmap: " + c.Reason);
        }
    }
    // A file that cannot be opened raises EOSError, not the bitmap error.
    EXPECT_THROW(TWallpaperBitmap(folder / "missing.bmp"), EOSError);
}

}  // namespace
