/*
 * Checks the Photoshop decoder against fixture files of one known 10 x 6 picture and against
 * patched copies of them. Each parameterised case decodes a file and compares every pixel to an
 * expected-colour function, within a per-channel tolerance. The other tests edit header fields or
 * image data in a fresh copy of a fixture. They then expect a particular exception, or a refusal
 * from CanLoad and ReadImageProperties. Offsets written with Put16 and Put32 are big-endian, as in
 * the file format.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uPsdFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

// One const decoder instance serves every test, which call only its const members.
const TPsdFormat Psd;

std::uint32_t QuadExpected(int x, int y) { return QuadPixel(x, y); }
std::uint32_t GreyExpected(int x, int y) { return GreyRgb(GreyValue(x, y)); }
// The alpha expectations blend the picture over white, so a clear pixel reads white and a
// half-clear one lies about midway between its colour and white.
std::uint32_t QuadAlphaExpected(int x, int y) { return Expected(TPicture::QuadAlpha, x, y); }
std::uint32_t GreyAlphaExpected(int x, int y) { return Expected(TPicture::GreyAlpha, x, y); }
// The grey picture thresholded at half: 0 and 100 black, the rest white.
std::uint32_t BitmapExpected(int x, int) { return x < 5 ? 0 : 0xFFFFFF; }
// Multichannel shows its first channel, here the red of the quad picture.
std::uint32_t FirstChannelExpected(int x, int y) { return GreyRgb(QuadPixel(x, y) >> 16); }

// One fixture file with its expected bits per pixel, the colour function its pixels must match,
// and the largest per-channel difference allowed, where 0 means exact.
struct TPsdCase {
    const char* File;
    int BitsPerPixel;
    std::uint32_t (*Expect)(int, int);
    int Tolerance;
};

class PsdFixture : public ::testing::TestWithParam<TPsdCase> {};

TEST_P(PsdFixture, DecodesTheKnownPictureAndReadsItsHeader)
{
    const TPsdCase& c = GetParam();
    ExpectPixels(DecodeKnownFixture(Psd, "psd", c.File, c.BitsPerPixel), c.Expect, c.Tolerance);
}

// Test names come from the file names with every non-alphanumeric character turned into '_', so
// rgb_rle.psd runs as rgb_rle_psd. Sixteen-bit RGB expects 48 bits per pixel and bitmap mode 1.
// Only cmyk.psd (1) and lab.psd (12) allow any difference.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PsdFixture,
    ::testing::Values(TPsdCase{"rgb_rle.psd", 24, QuadExpected, 0}, TPsdCase{"rgb_raw.psd", 24, QuadExpected, 0},
                      TPsdCase{"rgb_zip.psd", 24, QuadExpected, 0},
                      TPsdCase{"rgb_zip_predicted.psd", 24, QuadExpected, 0},
                      TPsdCase{"rgb16_zip_predicted.psd", 48, QuadExpected, 0},
                      TPsdCase{"rgb16_rle.psd", 48, QuadExpected, 0},
                      TPsdCase{"rgba_rle.psd", 32, QuadAlphaExpected, 0},
                      TPsdCase{"grey_rle.psd", 8, GreyExpected, 0},
                      TPsdCase{"grey16_raw.psd", 16, GreyExpected, 0},
                      TPsdCase{"greyalpha_raw.psd", 16, GreyAlphaExpected, 0},
                      TPsdCase{"duotone.psd", 8, GreyExpected, 0},
                      TPsdCase{"multichannel.psd", 24, FirstChannelExpected, 0},
                      TPsdCase{"indexed.psd", 8, QuadExpected, 0}, TPsdCase{"cmyk.psd", 32, QuadExpected, 1},
                      TPsdCase{"bitmap.psd", 1, BitmapExpected, 0},
                      // Lab quantised to bytes: near the gamut edge a step in a or b moves a
                      // dark sRGB channel by several levels.
                      TPsdCase{"lab.psd", 24, QuadExpected, 12},
                      TPsdCase{"quad.psb", 24, QuadExpected, 0}),
    TFileCaseName());

// Twelve bytes off the end lie within the image data. The header must still give the 10 x 6 size,
// while the full decode must throw EImageDamaged, for raw, RLE, zip and the large-document file
// alike.
TEST(Psd, CutOffImageDataStillReportsItsHeaderButFailsToDecode)
{
    for (const char* file : {"rgb_raw.psd", "rgb_rle.psd", "rgb_zip.psd", "quad.psb"}) {
        SCOPED_TRACE(file);
        TFile data = ReadFixture("psd", file);
        data.resize(data.size() - 12);
        TImageProperties props;
        ASSERT_TRUE(Psd.ReadImageProperties(data, props));
        EXPECT_EQ(props.Width, PatternWidth);
        EXPECT_EQ(props.Height, PatternHeight);
        EXPECT_THROW(DecodeBytes(Psd, data), EImageDamaged);
    }
}

// Fixtures written by our own writer have empty sections: the image data
// starts at 26 + 3 * 4, its compression first.
constexpr std::size_t OwnImageData = 38;

TEST(Psd, RejectsDamagedData)
{
    struct TDamage {
        const char* What;
        const char* File;
        std::function<void(TFile&)> Patch;
    };
    // With the sections empty, offset 30 holds the resources length. Offsets 12, 14, 18 and 24
    // hold the channel count, height, width and colour mode. A 16000 x 16000 claim here must count
    // as damaged data, not as too large, unlike the 100000 x 100000 claim further down.
    const TDamage cases[] = {
        {"resources longer than the file", "rgb_raw.psd", [](TFile& d) { Put32(d, 30, 0xFFFFFFF0); }},
        {"unknown compression", "rgb_zip.psd", [](TFile& d) { Put16(d, OwnImageData, 7); }},
        {"corrupt deflate stream", "rgb_zip.psd", [](TFile& d) { d[OwnImageData + 2] ^= 0xFF; d[OwnImageData + 3] ^= 0x55; }},
        {"too few channels for RGB", "rgb_raw.psd", [](TFile& d) { Put16(d, 12, 2); }},
        {"indexed without a palette", "rgb_raw.psd", [](TFile& d) { Put16(d, 24, 2); }},
        {"picture larger than the data", "rgb_raw.psd", [](TFile& d) { Put32(d, 14, 16000); Put32(d, 18, 16000); }},
        {"deflate too short for the picture", "rgb_zip.psd", [](TFile& d) { Put32(d, 14, 16000); Put32(d, 18, 16000); }},
    };
    // Each case patches its own fresh copy, so no patch carries over into the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TFile data = ReadFixture("psd", c.File);
        c.Patch(data);
        EXPECT_THROW(DecodeBytes(Psd, data), EImageDamaged);
    }
}

TEST(Psd, RejectsBadRowByteCounts)
{
    // Past the three sections (mode data, resources, layers) come the
    // compression word and 3 x 6 row byte counts.
    const TFile original = ReadFixture("psd", "rgb_rle.psd");
    // Each section starts with a four-byte length, so the walk adds 4 plus that length three
    // times. With all sections empty this lands on 26 + 12 = 38, the same offset as OwnImageData.
    std::size_t at = 26;
    for (int section = 0; section < 3; ++section)
        at += 4 + Get32(original, at);
    // The low byte of the compression word must be 1, the RLE case, for row byte counts to follow
    // it.
    ASSERT_EQ(original.at(at + 1), 1);
    const std::size_t counts = at + 2;
    // Counts are two bytes each in a PSD file, so counts + 4 is the third one, the third row of
    // the first channel. Zero, one and 60000 must each be refused as damage.
    for (std::uint16_t bad : {0, 1, 60000}) {
        TFile data = original;
        Put16(data, counts + 4, bad);
        EXPECT_THROW(DecodeBytes(Psd, data), EImageDamaged) << bad;
    }
}

TEST(Psd, RefusesUnsupportedVariants)
{
    TFile deep = ReadFixture("psd", "rgb_raw.psd");
    // Offset 22 is the depth. A copy claiming 32 bits must be refused as unsupported rather than
    // as damaged.
    Put16(deep, 22, 32);
    EXPECT_THROW(DecodeBytes(Psd, deep), EImageUnsupported);

    TFile wideBitmap = ReadFixture("psd", "grey_rle.psd");
    // Colour mode 0 on an 8-bit grey file claims a bitmap with more than one bit per pixel.
    Put16(wideBitmap, 24, 0);
    EXPECT_THROW(DecodeBytes(Psd, wideBitmap), EImageUnsupported);

    TFile huge = ReadFixture("psd", "quad.psb");
    // The claim must give EImageTooLarge even though the data is also far too short for it.
    Put32(huge, 14, 100000);
    Put32(huge, 18, 100000);
    EXPECT_THROW(DecodeBytes(Psd, huge), EImageTooLarge);
}

TEST(Psd, ContentTestChecksTheHeaderFields)
{
    const TFile good = ReadFixture("psd", "rgb_raw.psd");
    // Each patch breaks one header field and leaves the rest valid. CanLoad and
    // ReadImageProperties must both say no, and the offset is streamed so failures can be told
    // apart.
    const std::pair<std::size_t, std::uint16_t> patches[] = {
        {0, 0x3843},  // signature
        {4, 3},       // version
        {8, 1},       // reserved bytes
        {12, 0},      // channels
        {12, 57},
        {22, 7},      // depth
        {24, 5},      // colour mode
    };
    for (const auto& [at, value] : patches) {
        TFile data = good;
        Put16(data, at, value);
        EXPECT_FALSE(Psd.CanLoad(data)) << at;
        TImageProperties props;
        EXPECT_FALSE(Psd.ReadImageProperties(data, props)) << at;
    }
    // Twenty bytes stop short of the 26-byte header.
    EXPECT_FALSE(Psd.CanLoad(TFile(good.begin(), good.begin() + 20)));
    // Last, no fixture of any other format may be claimed by this content test.
    ExpectClaimsNoOtherFixture(Psd, "psd");
}

}  // namespace
}  // namespace qr::test
