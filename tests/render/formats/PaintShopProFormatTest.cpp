// Paint Shop Pro: file format versions 3 to 5, the three codings, palettes,
// the composite image and flattened layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "render/formats/uPaintShopProFormat.h"
#include "render/uImageErrors.h"
#include "render/formats/FormatTestSupport.h"

namespace qr {
namespace {

using namespace qr::test;

const TPaintShopProFormat KFormat;

std::vector<std::uint8_t> Fixture(const std::string& name) { return ReadFixture("psp", name); }

struct TFixtureCase {
    const char* File;
    int Width, Height, Bits;
    std::vector<TPixelCheck> Pixels;
};

// Quadrants are red, green, blue and yellow.
const TFixtureCase KFixtures[] = {
    // 50% black over the background where the veil's mask is opaque, the
    // background alone where it is clear; the hidden magenta layer nowhere.
    {"layers-v4-rle.psp", 8, 6, 24,
     {{0, 0, 0xFF0000}, {7, 0, 0x00FF00}, {0, 5, 0x0000FF}, {7, 5, 0xFFFF00}, {2, 1, 0x7F0000}, {3, 2, 0x7F0000},
      {4, 1, 0x00FF00}, {5, 2, 0x00FF00}, {1, 1, 0xFF0000}, {2, 3, 0x0000FF}}},
    // The composite wins over the black layer; the thumbnail is passed over.
    {"composite-v5-lz77.psp", 8, 6, 24, {{0, 0, 0xFF0000}, {7, 0, 0x00FF00}, {0, 5, 0x0000FF}, {7, 5, 0xFFFF00}}},
    {"layer-v3-none.psp", 6, 4, 24, {{0, 0, 0xFF0000}, {5, 0, 0x00FF00}, {0, 3, 0x0000FF}, {5, 3, 0xFFFF00}, {2, 1, 0xFF0000}}},
    {"pal8-v4-rle.psp", 8, 6, 8,
     {{1, 0, 0xFF0000}, {7, 0, 0x00FF00}, {0, 5, 0x0000FF}, {7, 5, 0xFFFF00}, {3, 3, 0x8241C2}}},
    {"pal4-v4-lz77.psp", 8, 6, 4,
     {{1, 0, 0xFF0000}, {7, 0, 0x00FF00}, {0, 5, 0x0000FF}, {7, 5, 0xFFFF00}, {3, 3, 0x0A141E}}},
    {"pal1-v4-none.psp", 9, 3, 1, {{0, 0, 0x000080}, {1, 0, 0xFFA500}, {8, 2, 0x000080}, {7, 2, 0xFFA500}}},
    {"grey8-v4-lz77.psp", 5, 3, 8, {{0, 0, 0x000000}, {3, 2, 0x989898}, {4, 0, 0xC8C8C8}}},
};

class PaintShopProFixture : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(PaintShopProFixture, Decodes)
{
    const TFixtureCase& c = GetParam();
    const TBitmap bitmap = DecodeBytes(KFormat, Fixture(c.File));
    ASSERT_EQ(bitmap.Width(), c.Width);
    ASSERT_EQ(bitmap.Height(), c.Height);
    for (const TPixelCheck& p : c.Pixels)
        ExpectPixels(bitmap, {p}, 1);
}

TEST_P(PaintShopProFixture, HeaderGivesFactsOfAFileCutShort)
{
    const TFixtureCase& c = GetParam();
    std::vector<std::uint8_t> bytes = Fixture(c.File);
    bytes.resize(bytes.size() * 2 / 3);
    TImageProperties props;
    ASSERT_TRUE(KFormat.ReadImageProperties(bytes, props));
    EXPECT_EQ(props.Width, c.Width);
    EXPECT_EQ(props.Height, c.Height);
    EXPECT_EQ(props.BitsPerPixel, c.Bits);
    EXPECT_THROW(DecodeBytes(KFormat, bytes), EImageDamaged);
}

INSTANTIATE_TEST_SUITE_P(Files, PaintShopProFixture, ::testing::ValuesIn(KFixtures),
                         [](const ::testing::TestParamInfo<TFixtureCase>& param) {
                             std::string name = fs::path(param.param.File).stem().string();
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(PaintShopProFormat, ClaimsOnlyItsOwnFixtures) { ExpectClaimsOnlyOwnFixtures(KFormat, "psp", {"psp"}); }

// Offsets in layer-v3-none.psp: file header 36 bytes, then the attribute
// block: "~BK\0" at 36, id, initial length, body length (14 bytes), body at 50
// holding width, height, resolution, metric, compression at 67, bit depth 69.
TEST(PaintShopProFormat, RefusesWhatItDoesNotRead)
{
    struct TCase {
        const char* What;
        std::size_t Offset;
        std::uint8_t Value;
    };
    for (const TCase& c : {TCase{"file format version 2", 32, 2}, TCase{"16 bits per pixel", 69, 16},
                           TCase{"JPEG coded layers", 67, 3}}) {
        SCOPED_TRACE(c.What);
        std::vector<std::uint8_t> bytes = Fixture("layer-v3-none.psp");
        bytes[c.Offset] = c.Value;
        EXPECT_THROW(DecodeBytes(KFormat, bytes), EImageUnsupported);
    }
}

TEST(PaintShopProFormat, DamagedStructureRaisesDamaged)
{
    const std::vector<std::uint8_t> v3 = Fixture("layer-v3-none.psp");
    std::vector<std::uint8_t> badMagic = v3;
    badMagic[36 + 1] = 'X';
    EXPECT_THROW(DecodeBytes(KFormat, badMagic), EImageDamaged);
    TImageProperties props;
    EXPECT_FALSE(KFormat.ReadImageProperties(badMagic, props));

    std::vector<std::uint8_t> huge = v3;  // 60000 x 60000 claimed by a few hundred bytes
    huge[50] = huge[54] = 0x60;
    huge[51] = huge[55] = 0xEA;
    EXPECT_THROW(DecodeBytes(KFormat, huge), EImageDamaged);

    // The first chunk of a version 4 file stating a length below its own.
    std::vector<std::uint8_t> chunk = Fixture("pal8-v4-rle.psp");
    chunk[46] = 2;
    chunk[47] = chunk[48] = chunk[49] = 0;
    EXPECT_THROW(DecodeBytes(KFormat, chunk), EImageDamaged);

    // Corrupt deflate data inside the grey LZ77 channel (its last bytes).
    std::vector<std::uint8_t> lz77 = Fixture("grey8-v4-lz77.psp");
    for (std::size_t i = lz77.size() - 12; i < lz77.size() - 4; ++i)
        lz77[i] ^= 0x5A;
    EXPECT_THROW(DecodeBytes(KFormat, lz77), EImageDamaged);
}

TEST(PaintShopProFormat, NoCompositeAndNoLayersIsDamaged)
{
    // The attribute block alone.
    std::vector<std::uint8_t> bytes = Fixture("layer-v3-none.psp");
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 36 + 10, 4);
    bytes.resize(50 + length);
    EXPECT_THROW(DecodeBytes(KFormat, bytes), EImageDamaged);
}

}  // namespace
}  // namespace qr
