/*
 * Checks the SGI decoder on RLE and verbatim fixtures of the known picture, on a one-row file, and
 * on copies with header fields, row tables or packed bytes altered. Damage must raise
 * EImageDamaged, and colour maps or more than four channels EImageUnsupported. Each broken header
 * field must be refused by both CanLoad and ReadImageProperties.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uSgiFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

const TSgiFormat Sgi;

struct TSgiCase {
    const char* File;
    int BitsPerPixel;
    TPicture Picture;
};

class SgiFixture : public ::testing::TestWithParam<TSgiCase> {};

TEST_P(SgiFixture, DecodesTheKnownPictureAndReadsItsHeader)
{
    const TSgiCase& c = GetParam();
    ExpectPicture(DecodeKnownFixture(Sgi, "sgi", c.File, c.BitsPerPixel), c.Picture);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SgiFixture,
                         ::testing::Values(TSgiCase{"rgb_rle.sgi", 24, TPicture::Quad},
                                           TSgiCase{"rgb_verbatim.sgi", 24, TPicture::Quad},
                                           TSgiCase{"rgb16_rle.sgi", 48, TPicture::Quad},
                                           TSgiCase{"rgb16_verbatim.sgi", 48, TPicture::Quad},
                                           TSgiCase{"rgba_rle.sgi", 32, TPicture::QuadAlpha},
                                           TSgiCase{"grey_rle.sgi", 8, TPicture::Grey},
                                           TSgiCase{"grey_verbatim.sgi", 8, TPicture::Grey},
                                           TSgiCase{"greyalpha_rle.sgi", 16, TPicture::GreyAlpha}),
                         TFileCaseName());

TEST(Sgi, OneDimensionalPictureIsOneRow)
{
    const TFile data = ReadFixture("sgi", "row.sgi");
    TImageProperties props;
    ASSERT_TRUE(Sgi.ReadImageProperties(data, props));
    EXPECT_EQ(props.Height, 1);
    // row.sgi holds the bottom row of the grey picture, so pixel x must equal GreyValue(x, 5): 100
    // on the left half and the ramp on the right.
    const TBitmap bitmap = DecodeBytes(Sgi, data);
    ASSERT_EQ(bitmap.Height(), 1);
    for (int x = 0; x < PatternWidth; ++x)
        EXPECT_EQ(bitmap.PixelRGB(x, 0), GreyRgb(GreyValue(x, 5)));
}

TEST(Sgi, CutOffPixelDataStillReportsItsHeaderButFailsToDecode)
{
    for (const char* file : {"rgb_rle.sgi", "rgb_verbatim.sgi", "rgb16_rle.sgi"}) {
        SCOPED_TRACE(file);
        TFile data = ReadFixture("sgi", file);
        // Removing 20 bytes cuts into the pixel data but leaves the header readable.
        data.resize(data.size() - 20);
        TImageProperties props;
        ASSERT_TRUE(Sgi.ReadImageProperties(data, props));
        EXPECT_EQ(props.Width, PatternWidth);
        EXPECT_EQ(props.Height, PatternHeight);
        EXPECT_THROW(DecodeBytes(Sgi, data), EImageDamaged);
    }
}

// rgb_rle.sgi: 18 rows (6 x 3 channels); starts at 512, lengths at 512 + 72.
constexpr std::size_t Starts = 512;
// Eighteen four-byte starts fill 72 bytes, so the lengths begin at 584.
constexpr std::size_t Lengths = 512 + 4 * 18;

TEST(Sgi, RejectsDamagedRleRows)
{
    const TFile original = ReadFixture("sgi", "rgb_rle.sgi");
    // The first start entry, where the first stored row's packed bytes lie.
    const std::size_t firstRow = Get32(original, Starts);
    // Offsets 6 and 8 hold the width and height. A height of 60000 makes the two tables alone
    // larger than the file. The first packed byte is a count: 0x7F asks for a run and 0xFF for a
    // literal of 127 pixels, both more than a row of ten, while 0 ends the row before it is full.
    const std::pair<const char*, std::function<void(TFile&)>> cases[] = {
        {"row starts past the end", [](TFile& d) { Put32(d, Starts, static_cast<std::uint32_t>(d.size())); }},
        {"row length past the end", [](TFile& d) { Put32(d, Lengths + 4, 0x7FFFFFFF); }},
        {"row too short to fill", [](TFile& d) { Put32(d, Lengths, 1); }},
        {"run longer than the row", [&](TFile& d) { d[firstRow] = 0x7F; }},
        {"literal longer than the row", [&](TFile& d) { d[firstRow] = 0xFF; }},
        {"row ends early", [&](TFile& d) { d[firstRow] = 0; }},
        {"offset tables cut off", [](TFile& d) { Put16(d, 8, 60000); }},
        {"not positive", [](TFile& d) { Put16(d, 6, 0); }},
    };
    for (const auto& [what, patch] : cases) {
        SCOPED_TRACE(what);
        TFile data = original;
        patch(data);
        EXPECT_THROW(DecodeBytes(Sgi, data), EImageDamaged);
    }
}

TEST(Sgi, RowsMaySharePackedBytesWithinReason)
{
    // Every row of every channel points at the first stored row, the red of
    // the bottom row (0 under the blue half, then the ramp): a grey picture.
    const TFile original = ReadFixture("sgi", "rgb_rle.sgi");
    const std::uint32_t start = Get32(original, Starts);
    const std::uint32_t length = Get32(original, Lengths);
    // The copy keeps the header and both tables, 656 bytes, and appends one packed row right after
    // them. All 18 entries then point at offset 656 and carry that row's length.
    TFile shared(original.begin(), original.begin() + Lengths + 4 * 18);
    shared.insert(shared.end(), original.begin() + start, original.begin() + start + length);
    for (int i = 0; i < 18; ++i) {
        Put32(shared, Starts + 4 * i, static_cast<std::uint32_t>(Lengths + 4 * 18));
        Put32(shared, Lengths + 4 * i, length);
    }
    // Too little data to have stored the rows even once each.
    EXPECT_THROW(DecodeBytes(Sgi, shared), EImageDamaged);

    // 64 more bytes are enough to pass that check. Every channel then repeats the shared row, so
    // (0, 0) is black and (9, 0) is grey Ramp(9) = 220.
    shared.resize(shared.size() + 64);
    const TBitmap bitmap = DecodeBytes(Sgi, shared);
    EXPECT_EQ(bitmap.PixelRGB(0, 0), GreyRgb(0));
    EXPECT_EQ(bitmap.PixelRGB(9, 0), GreyRgb(Ramp(9)));
}

TEST(Sgi, HugeVerbatimClaimFailsBeforeAllocating)
{
    TFile data = ReadFixture("sgi", "rgb_verbatim.sgi");
    // The 16000 x 16000 verbatim claim needs far more bytes than the file holds and must be
    // refused as damaged.
    Put16(data, 6, 16000);
    Put16(data, 8, 16000);
    EXPECT_THROW(DecodeBytes(Sgi, data), EImageDamaged);
}

TEST(Sgi, RefusesColourMapsAndMoreThanFourChannels)
{
    TFile mapped = ReadFixture("sgi", "rgb_verbatim.sgi");
    // Offset 104 holds the colour map field, and a value of 3 must be refused as unsupported.
    Put32(mapped, 104, 3);
    EXPECT_THROW(DecodeBytes(Sgi, mapped), EImageUnsupported);

    TFile five = ReadFixture("sgi", "rgb_verbatim.sgi");
    // Offset 10 holds the channel count; five channels must fail both the content test and the
    // decode.
    Put16(five, 10, 5);
    EXPECT_FALSE(Sgi.CanLoad(five));
    EXPECT_THROW(DecodeBytes(Sgi, five), EImageUnsupported);
}

TEST(Sgi, ContentTestChecksEveryHeaderField)
{
    const TFile good = ReadFixture("sgi", "rgb_rle.sgi");
    // Each patch sets one byte: 1 is the second magic byte, 5 the low byte of the dimension and 11
    // the low byte of the channel count. Dimensions 4 and 0 must both be refused.
    const std::pair<std::size_t, std::uint8_t> patches[] = {
        {1, 0xDB},  // magic
        {2, 2},     // storage
        {3, 3},     // bytes per channel
        {5, 4},     // dimension
        {5, 0},
        {11, 0},    // no channels
    };
    for (const auto& [at, value] : patches) {
        TFile data = good;
        data[at] = value;
        EXPECT_FALSE(Sgi.CanLoad(data)) << at;
        TImageProperties props;
        EXPECT_FALSE(Sgi.ReadImageProperties(data, props)) << at;
    }
    // A copy of only the first eight bytes must not be claimed.
    EXPECT_FALSE(Sgi.CanLoad(TFile(good.begin(), good.begin() + 8)));
    ExpectClaimsNoOtherFixture(Sgi, "sgi");
}

}  // namespace
}  // namespace qr::test
