/*
 * Checks the icon decoder against icon and cursor fixtures. The parameterised suite reads each
 * file and checks three things: the content test claims it, the header gives the 10 x 6 pattern
 * and the case's bit depth, and every decoded pixel matches the case's expected function. The
 * remaining tests patch copies of fixtures. They cover a directory entry whose image runs past its
 * start, ranking by directory size where 0 stands for 256, and directories or image sizes that
 * must be refused with damaged or too-large errors.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uIconFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

const TIconFormat Icon;

// The quad pattern with the top-right quarter white, which is where these fixtures leave the
// picture clear and it is shown over white.
std::uint32_t QuadCornerWhite(int x, int y) { return x >= 5 && y < 3 ? 0xFFFFFF : QuadPixel(x, y); }

struct TIconCase {
    const char* File;
    int BitsPerPixel;
    std::uint32_t (*Expected)(int x, int y);
};

class IconFixture : public ::testing::TestWithParam<TIconCase> {};

TEST_P(IconFixture, DecodesTheChosenImageAndReadsItsHeader)
{
    const TIconCase& c = GetParam();
    const TFile data = ReadFixture("ico", c.File);
    EXPECT_TRUE(Icon.CanLoad(data));
    TImageProperties props;
    ASSERT_TRUE(Icon.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, PatternWidth);
    EXPECT_EQ(props.Height, PatternHeight);
    EXPECT_EQ(props.BitsPerPixel, c.BitsPerPixel);
    ExpectPixels(DecodeBytes(Icon, data), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, IconFixture,
    ::testing::Values(TIconCase{"multi.ico", 8, QuadCornerWhite},
                      TIconCase{"alpha32.ico", 32, [](int x, int y) { return Expected(TPicture::QuadAlpha, x, y); }},
                      TIconCase{"zeroalpha32.cur", 32, QuadCornerWhite},
                      TIconCase{"quad_im.ico", 32, QuadPixel},
                      TIconCase{"quad_netpbm.ico", 4, QuadCornerWhite},
                      // Needs the PNG decoder.
                      TIconCase{"png.ico", 24, QuadPixel}),
    TFileCaseName());

TEST(Icon, ReadsTheHeaderAloneAndFailsOnCutOffImages)
{
    const TFile data = ReadFixture("ico", "multi.ico");
    // The directory is a 6-byte header followed by 16-byte entries, and an entry's image offset
    // sits at byte 12 of the entry, so this reads the third entry's offset, the image the decoder
    // picks.
    const std::size_t chosen = Get32LE(data, 6 + 2 * 16 + 12);
    TImageProperties props;
    ASSERT_TRUE(Icon.ReadImageProperties(Cut(data, chosen + 40), props));
    EXPECT_EQ(props.Width, PatternWidth);
    EXPECT_EQ(props.BitsPerPixel, 8);
    // The second size keeps the 40-byte bitmap header, a 1024-byte palette (256 entries of 4
    // bytes) and 20 pixel bytes. Every size here, down to 30 bytes, leaves the chosen image
    // incomplete.
    for (std::size_t size : {data.size() - 1, chosen + 40 + 1024 + 20, chosen + 40, chosen + 10, std::size_t{30}}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(DecodeBytes(Icon, Cut(data, size)), EImageDamaged);
    }
}

TEST(Icon, WidthZeroInTheDirectoryMeans256)
{
    // png.ico: entry 1 is the PNG. Break its header: the directory's size
    // ranks it, and 0 x 0 (256 x 256) beats the 4 x 2 image.
    TFile data = ReadFixture("ico", "png.ico");
    // Setting entry 1's width and height bytes to 0 makes it rank as 256 x 256. Its PNG data is
    // then broken, so an error proves that the broken image, and not the 4 x 2 one, was chosen.
    data[6 + 16] = 0;
    data[6 + 16 + 1] = 0;
    const std::size_t png = Get32LE(data, 6 + 16 + 12);
    data[png + 12] = 'X';
    EXPECT_THROW(DecodeBytes(Icon, data), EImageError);
    // At 3 x 1 the broken entry now ranks below the 4 x 2 image, so both the header and the pixels
    // come from the 4 x 2 image.
    data[6 + 16] = 3;
    data[6 + 16 + 1] = 1;
    TImageProperties props;
    ASSERT_TRUE(Icon.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, 4);
    EXPECT_EQ(DecodeBytes(Icon, data).PixelRGB(0, 0), 0x302010u);
}

TEST(Icon, RefusesBrokenDirectories)
{
    const TFile good = ReadFixture("ico", "alpha32.ico");
    // Each patch breaks one word of the 6-byte file header. The content test, the header reader
    // and the decoder must all refuse each one.
    const std::pair<std::size_t, std::uint8_t> patches[] = {
        {0, 1},                // reserved
        {2, 3},                // type
        {4, 0},                // no images
        {4, 9},                // more entries than the file holds
    };
    for (const auto& [at, value] : patches) {
        TFile data = good;
        data[at] = value;
        EXPECT_FALSE(Icon.CanLoad(data)) << at;
        TImageProperties props;
        EXPECT_FALSE(Icon.ReadImageProperties(data, props)) << at;
        EXPECT_THROW(DecodeBytes(Icon, data), EImageDamaged) << at;
    }
    TFile outside = good;
    // The first entry's image offset is moved 1 MiB into the file, far beyond its end.
    Put32LE(outside, 6 + 12, 0x100000);
    EXPECT_THROW(DecodeBytes(Icon, outside), EImageDamaged);

    TFile huge = good;
    // The single entry's image begins at 22 (6 + 16). Bytes 4 and 8 of its bitmap header are
    // rewritten as 100000 x 200000, which must fail as too large rather than as damaged.
    Put32LE(huge, 22 + 4, 100000);
    Put32LE(huge, 22 + 8, 200000);
    EXPECT_THROW(DecodeBytes(Icon, huge), EImageTooLarge);
    ExpectClaimsNoOtherFixture(Icon, "ico");
}

}  // namespace
}  // namespace qr::test
