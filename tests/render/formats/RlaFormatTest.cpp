/*
 * Checks the RLA decoder on fixture files of the known 10 x 6 picture, on copies with their
 * scanline data cut short, and on copies with single header or scanline fields patched. Damage
 * must raise EImageDamaged and two colour channels EImageUnsupported. Each incoherent header must
 * be refused by CanLoad alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uRlaFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

const TRlaFormat Rla;

struct TRlaCase {
    const char* File;
    int BitsPerPixel;
    TPicture Picture;
};

class RlaFixture : public ::testing::TestWithParam<TRlaCase> {};

TEST_P(RlaFixture, DecodesTheKnownPictureAndReadsItsHeader)
{
    const TRlaCase& c = GetParam();
    // The whole decoded bitmap must match, exactly, the TPicture the case names.
    ExpectPicture(DecodeKnownFixture(Rla, "rla", c.File, c.BitsPerPixel), c.Picture);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RlaFixture,
                         ::testing::Values(TRlaCase{"rgb.rla", 24, TPicture::Quad},
                                           TRlaCase{"rgba.rla", 32, TPicture::QuadAlpha},
                                           TRlaCase{"greyalpha.rla", 16, TPicture::GreyAlpha},
                                           TRlaCase{"rgba16.rla", 64, TPicture::QuadAlpha},
                                           TRlaCase{"rgba_float.rpf", 128, TPicture::QuadAlpha}),
                         TFileCaseName());

TEST(Rla, CutOffScanlinesStillReportTheHeaderButFailToDecode)
{
    for (const char* file : {"rgb.rla", "rgba16.rla", "rgba_float.rpf"}) {
        SCOPED_TRACE(file);
        TFile data = ReadFixture("rla", file);
        // Scanline data starts at 764, the 740-byte header plus six four-byte row offsets, and a
        // third of what follows is removed. For example, with 300 bytes past 764, the last 100 go.
        data.resize(data.size() - (data.size() - 764) / 3);  // the last third of the scanlines
        TImageProperties props;
        ASSERT_TRUE(Rla.ReadImageProperties(data, props));
        EXPECT_EQ(props.Width, PatternWidth);
        EXPECT_EQ(props.Height, PatternHeight);
        EXPECT_THROW(DecodeBytes(Rla, data), EImageDamaged);
    }
}

// The offset table follows the 740-byte header; the bottom row comes first.
constexpr std::size_t Offsets = 740;

TEST(Rla, RejectsDamagedScanlines)
{
    struct TDamage {
        const char* What;
        const char* File;
        std::function<void(TFile&, std::size_t)> Patch;  // row: where the bottom row starts
    };
    // Each patch is given the offset of the bottom row, read from the first entry of the offset
    // table. A channel there begins with a two-byte length. The byte after it is the first count,
    // where 0x7F asks for a run and 0x80 for a literal, each longer than the ten-pixel row.
    const TDamage cases[] = {
        {"row offset past the end", "rgb.rla", [](TFile& d, std::size_t) { Put32(d, Offsets, 0x7FFFFFF0); }},
        {"channel longer than the file", "rgb.rla", [](TFile& d, std::size_t row) { Put16(d, row, 0xFFFF); }},
        {"channel ends before the row is full", "rgb.rla", [](TFile& d, std::size_t row) { Put16(d, row, 1); }},
        {"run past the end of the row", "rgb.rla", [](TFile& d, std::size_t row) { d[row + 2] = 0x7F; }},
        {"literal past the end of the row", "rgb.rla", [](TFile& d, std::size_t row) { d[row + 2] = 0x80; }},
        {"float channel of the wrong length", "rgba_float.rpf", [](TFile& d, std::size_t row) { Put16(d, row, 36); }},
        {"offset table past the end", "rgb.rla", [](TFile& d, std::size_t) { Put16(d, 14, 30000); }},
        {"empty active window", "rgb.rla", [](TFile& d, std::size_t) { Put16(d, 10, 0xFFFF); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TFile data = ReadFixture("rla", c.File);
        // The bottom-row offset is read from the unpatched copy, before the patch changes
        // anything.
        c.Patch(data, Get32(data, Offsets));
        EXPECT_THROW(DecodeBytes(Rla, data), EImageDamaged);
    }
}

TEST(Rla, RefusesTwoColourChannels)
{
    TFile data = ReadFixture("rla", "rgb.rla");
    // Offset 20 holds the colour channel count, the same field the content test below sets to 0.
    Put16(data, 20, 2);
    EXPECT_THROW(DecodeBytes(Rla, data), EImageUnsupported);
}

TEST(Rla, ContentTestInsistsOnACoherentHeader)
{
    const TFile good = ReadFixture("rla", "rgba.rla");
    // Each patch leaves a copy of the RGBA file whose header contradicts itself or names a channel
    // type or width the decoder does not take, and CanLoad must refuse each one.
    const std::pair<std::size_t, std::uint16_t> patches[] = {
        {26, 0xFFFF},  // revision
        {0, 20},       // window left past its right
        {12, 9},       // active bottom above its top
        {18, 3},       // colour channel type
        {20, 0},       // no colour channels
        {22, 0xFFFF},  // negative matte count
        {658, 40},     // colour channel bits
        {660, 9},      // matte channel type
    };
    for (const auto& [at, value] : patches) {
        TFile data = good;
        Put16(data, at, value);
        EXPECT_FALSE(Rla.CanLoad(data)) << at;
    }
    // 739 bytes is one short of the 740-byte header.
    EXPECT_FALSE(Rla.CanLoad(TFile(good.begin(), good.begin() + 739)));
    ExpectClaimsNoOtherFixture(Rla, "rla");
}

}  // namespace
}  // namespace qr::test
