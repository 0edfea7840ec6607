// Photo-CD base images: PhotoYCC colours, the orientation of the pac, and
// pacs written by ImageMagick.
#include <gtest/gtest.h>

#include <array>

#include "render/formats/uPhotoCdFormat.h"
#include "render/uImageErrors.h"
#include "render/formats/FormatTestSupport.h"

namespace qr {
namespace {

using namespace qr::test;

const TPhotoCdFormat KFormat;
// Offset of the orientation byte in the pac. The tests patch it, and cut the file just before it.
constexpr std::size_t KOrientation = 0xE02;

std::vector<std::uint8_t> Fixture(const std::string& name) { return ReadFixture("pcd", name); }

// The quadrants coded into ycc.pcd: TL, TR, BL, BR.
constexpr std::uint32_t KYccQuadrants[4] = {0xC83C28, 0x28A05A, 0x4650C8, 0x808080};

// Checks the four corners plus the two pixels either side of the centre, (383, 255) and (384,
// 256), each channel within 2 of its source colour.
TEST(PhotoCdFormat, YccTurnsBackIntoTheColoursItWasMadeFrom)
{
    const TBitmap bitmap = DecodeBytes(KFormat, Fixture("ycc.pcd.gz"));
    ASSERT_EQ(bitmap.Width(), 768);
    ASSERT_EQ(bitmap.Height(), 512);
    ExpectPixels(bitmap,
                 {{0, 0, KYccQuadrants[0]}, {767, 0, KYccQuadrants[1]}, {0, 511, KYccQuadrants[2]},
                  {767, 511, KYccQuadrants[3]}, {383, 255, KYccQuadrants[0]}, {384, 256, KYccQuadrants[3]}},
                 2);
}

TEST(PhotoCdFormat, OrientationTurnsThePictureUpright)
{
    // Quarter turns counter-clockwise in the low two bits; which stored
    // quadrant then shows at the top left, top right and bottom left.
    struct TCase {
        std::uint8_t Byte;
        int Width, Height;
        int TopLeft, TopRight, BottomLeft;
    };
    // The file is inflated once and the same byte is overwritten each round, so one case never
    // leaks into the next.
    std::vector<std::uint8_t> bytes = Fixture("ycc.pcd.gz");
    // For example, byte 1 means one quarter turn: the picture becomes 512 by 768, stored quadrant
    // 1 (top right) shows at the top left, 3 at the top right and 0 at the bottom left. 0xF5 has
    // low bits 01, so it must behave exactly like 1.
    for (const TCase& c : {TCase{0, 768, 512, 0, 1, 2}, TCase{1, 512, 768, 1, 3, 0}, TCase{2, 768, 512, 3, 2, 1},
                           TCase{3, 512, 768, 2, 0, 3}, TCase{0xF5, 512, 768, 1, 3, 0}}) {
        SCOPED_TRACE(int(c.Byte));
        bytes[KOrientation] = c.Byte;
        TImageProperties props;
        ASSERT_TRUE(KFormat.ReadImageProperties(bytes, props));
        EXPECT_EQ(props.Width, c.Width);
        EXPECT_EQ(props.Height, c.Height);
        const TBitmap bitmap = DecodeBytes(KFormat, bytes);
        ASSERT_EQ(bitmap.Width(), c.Width);
        ASSERT_EQ(bitmap.Height(), c.Height);
        ExpectPixels(bitmap,
                     {{0, 0, KYccQuadrants[c.TopLeft]},
                      {c.Width - 1, 0, KYccQuadrants[c.TopRight]},
                      {0, c.Height - 1, KYccQuadrants[c.BottomLeft]}},
                     2);
    }
}

// ImageMagick codes luma about 1.1 times its RGB level, brighter than
// Kodak's coding, so its pacs decode bright: checked by hue, not level.
void ExpectImageMagickQuadrants(const TBitmap& bitmap)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    const auto channels = [&](int x, int y) {
        const std::uint32_t rgb = bitmap.PixelRGB(x, y);
        return std::array<int, 3>{int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
    };
    // Each sample sits 10 pixels in from a corner. Strong names the channel that must be at least
    // 190, while the other two must be at most 60.
    const struct {
        int X, Y, Strong;
    } primaries[] = {{10, 10, 0}, {w - 10, 10, 1}, {10, h - 10, 2}};
    for (const auto& p : primaries) {
        const auto c = channels(p.X, p.Y);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(i == p.Strong ? c[i] >= 190 : c[i] <= 60) << p.X << "," << p.Y << " channel " << i << " " << c[i];
    }
    // The bottom-right quadrant must still come out exactly white, and the centre must be neutral,
    // with neighbouring channels within 2 of each other.
    ExpectPixels(bitmap, {{w - 10, h - 10, 0xFFFFFF}});
    const auto grey = channels(w / 2, h / 2);
    EXPECT_NEAR(grey[0], grey[1], 2);
    EXPECT_NEAR(grey[1], grey[2], 2);
}

TEST(PhotoCdFormat, ReadsImageMagickPacsUpright)
{
    for (const char* name : {"im-landscape.pcd.gz", "im-portrait.pcd.gz"}) {
        SCOPED_TRACE(name);
        const TBitmap bitmap = DecodeBytes(KFormat, Fixture(name));
        // Portrait pacs must come out 512 wide and 768 high, landscape ones the other way round.
        const bool portrait = std::string(name).find("portrait") != std::string::npos;
        EXPECT_EQ(bitmap.Width(), portrait ? 512 : 768);
        EXPECT_EQ(bitmap.Height(), portrait ? 768 : 512);
        ExpectImageMagickQuadrants(bitmap);
    }
}

TEST(PhotoCdFormat, HeaderGivesFactsOfAPacCutShort)
{
    struct TCase {
        std::vector<std::uint8_t> Bytes;
        int Width, Height;
    };
    // Cut to 0x4000 bytes: past the orientation byte, so the header facts survive but the picture
    // data does not.
    std::vector<std::uint8_t> portrait = Fixture("im-portrait.pcd.gz");
    portrait.resize(0x4000);
    for (const TCase& c : {TCase{Fixture("cut-short.pcd"), 768, 512}, TCase{portrait, 512, 768}}) {
        TImageProperties props;
        ASSERT_TRUE(KFormat.ReadImageProperties(c.Bytes, props));
        EXPECT_EQ(props.Width, c.Width);
        EXPECT_EQ(props.Height, c.Height);
        EXPECT_EQ(props.BitsPerPixel, 24);
        EXPECT_THROW(DecodeBytes(KFormat, c.Bytes), EImageDamaged);
    }
    // Cut to end just before the orientation byte, so the upright width and height can no longer
    // be given and ReadImageProperties must return false.
    std::vector<std::uint8_t> beforeOrientation = portrait;
    beforeOrientation.resize(KOrientation);
    TImageProperties props;
    EXPECT_FALSE(KFormat.ReadImageProperties(beforeOrientation, props));
}

TEST(PhotoCdFormat, ClaimsOnlyItsOwnFixtures)
{
    ExpectClaimsOnlyOwnFixtures(KFormat, "pcd", {"pcd"});
    std::vector<std::uint8_t> unsigned_ = Fixture("ycc.pcd.gz");
    // Changing the byte at 0x800 must make the content test refuse the file and make decoding
    // report damage.
    unsigned_[0x800] = 'X';
    EXPECT_FALSE(KFormat.CanLoad(unsigned_));
    EXPECT_THROW(DecodeBytes(KFormat, unsigned_), EImageDamaged);
}

}  // namespace
}  // namespace qr
