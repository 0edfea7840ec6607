/*
 * Tests the PBM, PGM and PPM decoder. Fixtures in raw and plain form are decoded against the
 * shared patterns, or against a checker of bits for PBM. Hand-written texts check maxval scaling,
 * samples above maxval, the single separator before a raw raster, truncation, malformed headers
 * and samples, refused PAM and oversized pictures, and what the content test accepts.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uPortableMapFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

const TPortableMapFormat Pnm;

TFile Text(const std::string& s) { return {s.begin(), s.end()}; }

// Black on every third diagonal: (1, 2) gives 3 % 3 = 0, so black, and (1, 1) is white.
bool BitBlack(int x, int y) { return (x + y) % 3 == 0; }

// Picture selects which expected image a fixture is checked against: a shared pattern, or the
// BitBlack checker.
struct TPnmCase {
    const char* File;
    int BitsPerPixel;
    enum { Quad, Grey, Bits } Picture;
};

class PortableMapFixture : public ::testing::TestWithParam<TPnmCase> {};

TEST_P(PortableMapFixture, DecodesTheKnownPictureAndReadsItsHeader)
{
    const TPnmCase& c = GetParam();
    const TBitmap bitmap = DecodeKnownFixture(Pnm, "pnm", c.File, c.BitsPerPixel);
    // The bit fixtures are checked pixel by pixel over the whole pattern, not through a shared
    // picture.
    if (c.Picture == TPnmCase::Bits) {
        ASSERT_EQ(bitmap.Width(), PatternWidth);
        for (int y = 0; y < PatternHeight; ++y)
            for (int x = 0; x < PatternWidth; ++x)
                EXPECT_EQ(bitmap.PixelRGB(x, y), BitBlack(x, y) ? 0u : 0xFFFFFFu) << x << "," << y;
    } else {
        ExpectPicture(bitmap, c.Picture == TPnmCase::Quad ? TPicture::Quad : TPicture::Grey);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PortableMapFixture,
                         ::testing::Values(TPnmCase{"quad.ppm", 24, TPnmCase::Quad},
                                           TPnmCase{"quad_plain.ppm", 24, TPnmCase::Quad},
                                           TPnmCase{"quad16.ppm", 48, TPnmCase::Quad},
                                           TPnmCase{"multi.ppm", 24, TPnmCase::Quad},
                                           TPnmCase{"grey.pgm", 8, TPnmCase::Grey},
                                           TPnmCase{"grey_plain.pgm", 8, TPnmCase::Grey},
                                           TPnmCase{"grey16.pgm", 16, TPnmCase::Grey},
                                           TPnmCase{"bits.pbm", 1, TPnmCase::Bits},
                                           TPnmCase{"bits_plain.pbm", 1, TPnmCase::Bits},
                                           TPnmCase{"bits_dense.pbm", 1, TPnmCase::Bits}),
                         TFileCaseName());

TEST(PortableMap, ScalesSamplesOfASmallMaxval)
{
    // quad100.ppm: 100 -> 255, 50 -> 128, 0 -> 0
    const TBitmap bitmap = DecodeBytes(Pnm, ReadFixture("pnm", "quad100.ppm"));
    EXPECT_EQ(bitmap.PixelRGB(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(bitmap.PixelRGB(9, 5), GreyRgb(128));
}

TEST(PortableMap, RawSamplesAboveMaxvalReadAsFull)
{
    // Maxval is 100 and the raw samples are 100 and 200, so both must read as full white.
    const TBitmap bitmap = DecodeBytes(Pnm, Text("P5 2 1 100\n\x64\xC8"));
    EXPECT_EQ(bitmap.PixelRGB(0, 0), GreyRgb(255));
    EXPECT_EQ(bitmap.PixelRGB(1, 0), GreyRgb(255));
}

TEST(PortableMap, RasterBytesThatLookLikeWhitespaceAreSamples)
{
    // One separator after maxval, then the raster starts with a newline byte.
    const TBitmap bitmap = DecodeBytes(Pnm, Text("P5\n2 1\n255\n\n "));
    EXPECT_EQ(bitmap.PixelRGB(0, 0), GreyRgb(10));
    EXPECT_EQ(bitmap.PixelRGB(1, 0), GreyRgb(32));
}

TEST(PortableMap, CutOffRasterStillReportsItsHeaderButFailsToDecode)
{
    for (const char* file : {"quad.ppm", "quad16.ppm", "grey.pgm", "bits.pbm", "quad_plain.ppm", "bits_plain.pbm"}) {
        SCOPED_TRACE(file);
        TFile data = ReadFixture("pnm", file);
        // Seven bytes off the end cut into the raster but leave the header, so the header can
        // still be read while decoding fails.
        data.resize(data.size() - 7);
        TImageProperties props;
        ASSERT_TRUE(Pnm.ReadImageProperties(data, props));
        EXPECT_EQ(props.Width, PatternWidth);
        EXPECT_EQ(props.Height, PatternHeight);
        EXPECT_THROW(DecodeBytes(Pnm, data), EImageDamaged);
    }
}

TEST(PortableMap, RejectsDamagedData)
{
    // Each text must fail as damaged. This includes the two 16000 by 16000 claims, which are
    // within the size limit but far beyond what their few bytes can hold.
    const char* cases[] = {
        "P2 2 1 15 3 16",          // sample above maxval
        "P2 2 1 15 3 1x",          // stray character after a sample
        "P3 1 1 255 1 2",          // too few samples
        "P1 2 1 02",               // a bit that is neither 0 nor 1
        "P5 2 1 0\n\x01\x02",      // maxval 0
        "P5 2 1 65536\n\x01\x02",  // maxval above 16 bits
        "P6 0 1 255\n",            // no width
        "P6 3 -1 255\n",           // sign before a number
        "P6 3",                    // header cut off
        "P6 3 1 255x\x01",         // maxval runs into the raster
        "P1 16000 16000\n0",       // claims far more than the data can hold
        "P2 16000 16000 255\n0 0 0",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(DecodeBytes(Pnm, Text(text)), EImageDamaged);
    }
}

TEST(PortableMap, RefusesPamAndOversizedPictures)
{
    // P7 (PAM) is refused as unsupported, not as damaged.
    EXPECT_THROW(DecodeBytes(Pnm, Text("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nENDHDR\nabc")), EImageUnsupported);
    EXPECT_THROW(DecodeBytes(Pnm, Text("P6 70000 70000 255\n")), EImageTooLarge);
    // A width too long for any integer must also be reported as too large rather than as damage.
    EXPECT_THROW(DecodeBytes(Pnm, Text("P6 99999999999999999999999 2 255\n")), EImageTooLarge);
}

TEST(PortableMap, ContentTestWantsMagicAndWhitespace)
{
    EXPECT_TRUE(Pnm.CanLoad(Text("P1\n")));
    EXPECT_TRUE(Pnm.CanLoad(Text("P6 ")));
    // The magic must be an upper-case P with a digit from 1 to 6, followed by whitespace, so a
    // digit, another character or the end of data right after it is refused.
    for (const char* text : {"P7\n", "P0 ", "P6", "P6x", "p6 ", "P61"})
        EXPECT_FALSE(Pnm.CanLoad(Text(text))) << text;
    ExpectClaimsNoOtherFixture(Pnm, "pnm");
}

}  // namespace
}  // namespace qr::test
