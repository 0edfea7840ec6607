// Autodesk Animator pictures: both layouts decode to the same quadrants
// through their palettes; the header alone gives the facts.
#include <gtest/gtest.h>

#include "render/formats/uAutodeskFormat.h"
#include "render/uImageErrors.h"
#include "render/formats/FormatTestSupport.h"

namespace qr {
namespace {

using namespace qr::test;

// One decoder instance serves every test. It is only read, through CanLoad, ReadImageProperties
// and DecodeBytes.
const TAutodeskFormat KFormat;

std::vector<std::uint8_t> Fixture(const std::string& name) { return ReadFixture("cel", name); }

class AutodeskFixture : public ::testing::TestWithParam<const char*> {};

// Runs once for each layout given at the suite's instantiation. Each must yield the same 12 x 8
// picture with the same corner colours.
TEST_P(AutodeskFixture, DecodesQuadrantsThroughItsPalette)
{
    const TBitmap bitmap = DecodeBytes(KFormat, Fixture(GetParam()));
    ASSERT_EQ(bitmap.Width(), 12);
    ASSERT_EQ(bitmap.Height(), 8);
    // 6-bit (32, 16, 48) scales to (130, 65, 194) at index 200.
    ExpectPixels(bitmap, {{1, 0, 0xFF0000}, {11, 0, 0x00FF00}, {0, 7, 0x0000FF}, {11, 6, 0xFFFFFF}, {5, 5, 0x8241C2}});
}

// Ten bytes off the end leave the header whole, so the facts and the content test still succeed
// while decoding reports damage. Cut to 20 bytes, the facts can no longer be read.
TEST_P(AutodeskFixture, HeaderGivesFactsOfAPictureCutShort)
{
    std::vector<std::uint8_t> bytes = Fixture(GetParam());
    bytes.resize(bytes.size() - 10);
    TImageProperties props;
    ASSERT_TRUE(KFormat.ReadImageProperties(bytes, props));
    EXPECT_EQ(props.Width, 12);
    EXPECT_EQ(props.Height, 8);
    EXPECT_EQ(props.BitsPerPixel, 8);
    EXPECT_TRUE(KFormat.CanLoad(bytes));
    EXPECT_THROW(DecodeBytes(KFormat, bytes), EImageDamaged);

    bytes.resize(20);  // inside either header
    EXPECT_FALSE(KFormat.ReadImageProperties(bytes, props));
    EXPECT_THROW(DecodeBytes(KFormat, bytes), EImageDamaged);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AutodeskFixture, ::testing::Values("quad.cel", "quad-pro.pic"));

TEST(AutodeskFormat, ClaimsOnlyItsOwnFixtures) { ExpectClaimsOnlyOwnFixtures(KFormat, "cel", {"cel", "pic"}); }

TEST(AutodeskFormat, RefusesVariantsItDoesNotRead)
{
    struct TCase {
        const char* What;
        const char* File;
        std::size_t Offset;
        std::uint8_t Value;
    };
    // Each case changes one byte of a good file. The result must be refused as unsupported, not as
    // damaged, and CanLoad must turn it down too.
    for (const TCase& c : {TCase{"4 bits per pixel", "quad.cel", 10, 4}, TCase{"compressed", "quad.cel", 11, 1},
                           TCase{"Pro mask of 1 bit", "quad-pro.pic", 0x12, 1},
                           TCase{"Animator Pro flic", "quad.cel", 0, 0x12}}) {
        SCOPED_TRACE(c.What);
        std::vector<std::uint8_t> bytes = Fixture(c.File);
        bytes[c.Offset] = c.Value;
        EXPECT_FALSE(KFormat.CanLoad(bytes));
        EXPECT_THROW(DecodeBytes(KFormat, bytes), EImageUnsupported);
    }
}

// Both patches keep the file's length and change only a Pro block header, so each failure has to
// come from the block checks.
TEST(AutodeskFormat, ProBlocksThatLieRaiseDamaged)
{
    const std::vector<std::uint8_t> pic = Fixture("quad-pro.pic");
    // Palette block (at 64) of size 2: smaller than its own header.
    std::vector<std::uint8_t> tiny = pic;
    // Bytes 64 to 67 are written as the little-endian 32-bit size 2.
    tiny[64] = 2;
    tiny[65] = tiny[66] = tiny[67] = 0;
    EXPECT_THROW(DecodeBytes(KFormat, tiny), EImageDamaged);
    // Pixel block retyped as a mask block: no pixels at all.
    std::vector<std::uint8_t> noPixels = pic;
    // 64 + 6 + 770 steps past the palette block's header and body to the next block. Four bytes
    // further on, past its size, is its type, set here to 2.
    noPixels[64 + 6 + 770 + 4] = 2;
    EXPECT_THROW(DecodeBytes(KFormat, noPixels), EImageDamaged);
}

}  // namespace
}  // namespace qr
