// Dr. Halo CUT: run-length lines, the palette file found beside the picture,
// grey levels without one, and a content test strict enough for a format
// without magic.
#include <gtest/gtest.h>

#include <fstream>

#include "render/formats/uHaloCutFormat.h"
#include "render/uImageErrors.h"
#include "render/formats/FormatTestSupport.h"

namespace qr {
namespace {

using namespace qr::test;

// One shared decoder object serves every test in this file. ReadPalette is called on the class
// itself, without it.
const THaloCutFormat KFormat;

std::vector<std::uint8_t> Fixture(const std::string& name) { return ReadFixture("cut", name); }

// The stream is a temporary, so it is closed when the statement ends, before the decoder looks for
// the file.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A folder of its own for one test, removed afterwards.
class TTempFolder {
public:
    // The name joins the run's random seed and the current test's name, so separate tests and
    // separate runs do not share a folder.
    TTempFolder() : FPath(fs::temp_directory_path() / ("qr-cut-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                                           ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // Whatever an earlier run left here is removed first, so a stale palette file cannot be
        // found beside the picture.
        fs::remove_all(FPath);
        fs::create_directories(FPath);
    }
    ~TTempFolder() { fs::remove_all(FPath); }
    const fs::path& Path() const { return FPath; }

private:
    fs::path FPath;
};

TEST(HaloCutFormat, DecodesThroughThePaletteFileBesideIt)
{
    const fs::path file = FixtureDir("cut") / "quad.cut";
    // Passing the fixture's path lets the decoder look for quad.pal in the same folder.
    const TBitmap bitmap = DecodeBytes(KFormat, Fixture("quad.cut"), file.string());
    ASSERT_EQ(bitmap.Width(), 12);
    ASSERT_EQ(bitmap.Height(), 8);
    // Maxima 255, 63, 255; entry 200 lies in the palette's third 512-byte block.
    ExpectPixels(bitmap, {{1, 0, 0xFF0000}, {11, 0, 0x00FF00}, {0, 7, 0x0000FF}, {11, 6, 0xFFFFFF}, {5, 5, 0x8241C2},
                          {2, 1, 0xFF0000}});
}

TEST(HaloCutFormat, FindsThePaletteFileInAnyLetterCase)
{
    struct TCase {
        const char* Palette;  // name of the file beside pic.cut, or nothing
        std::uint32_t TopLeft;
    };
    const std::vector<std::uint8_t> jascText = {'J', 'A', 'S', 'C', '-', 'P', 'A', 'L', '\r', '\n'};
    // A palette only counts when it shares the picture's base name. When none is used, pixel (1,
    // 0) shows its index 1 as grey 0x010101; with quad.pal, entry 1 is red.
    for (const TCase& c : {TCase{"pic.pal", 0xFF0000}, TCase{"pic.PAL", 0xFF0000}, TCase{"pic.Pal", 0xFF0000},
                           TCase{"other.pal", 0x010101}, TCase{nullptr, 0x010101}, TCase{"jasc", 0x010101}}) {
        SCOPED_TRACE(c.Palette ? c.Palette : "none");
        TTempFolder folder;
        const fs::path picture = folder.Path() / "pic.cut";
        WriteFile(picture, Fixture("quad.cut"));
        if (c.Palette && std::string(c.Palette) == "jasc")
            WriteFile(folder.Path() / "pic.pal", jascText);  // another program's palette: ignored
        else if (c.Palette)
            WriteFile(folder.Path() / c.Palette, Fixture("quad.pal"));
        // The bytes come from the fixture, and only the name given decides where the palette is
        // looked for.
        ExpectPixels(DecodeBytes(KFormat, Fixture("quad.cut"), picture.string()), {{1, 0, c.TopLeft}});
    }
}

TEST(HaloCutFormat, IndicesAreGreyLevelsWithoutAPalette)
{
    // No file name is given, so no palette can be found and each index is shown as the grey level
    // equal to it.
    const TBitmap bitmap = DecodeBytes(KFormat, Fixture("grey.cut"));
    ExpectPixels(bitmap, {{0, 0, 0x000000}, {3, 2, 0x3E3E3E}, {11, 7, 0xE3E3E3}});
}

TEST(HaloCutFormat, HeaderGivesFactsOfAPictureCutShort)
{
    std::vector<std::uint8_t> bytes = Fixture("quad.cut");
    // Dropping the last 12 bytes cuts off the final lines. The header still reads and the content
    // test still passes, but decoding must fail.
    bytes.resize(bytes.size() - 12);
    TImageProperties props;
    ASSERT_TRUE(KFormat.ReadImageProperties(bytes, props));
    EXPECT_EQ(props.Width, 12);
    EXPECT_EQ(props.Height, 8);
    EXPECT_EQ(props.BitsPerPixel, 8);
    EXPECT_TRUE(KFormat.CanLoad(bytes));
    EXPECT_THROW(DecodeBytes(KFormat, bytes), EImageDamaged);
    // Five bytes are less than the 6-byte header, which holds width at 0, height at 2 and a
    // reserved word at 4.
    bytes.resize(5);
    EXPECT_FALSE(KFormat.ReadImageProperties(bytes, props));
    EXPECT_THROW(DecodeBytes(KFormat, bytes), EImageDamaged);
}

TEST(HaloCutFormat, ClaimsOnlyItsOwnFixtures) { ExpectClaimsOnlyOwnFixtures(KFormat, "cut", {"cut"}); }

TEST(HaloCutFormat, ContentTestRefusesWhatOnlyLooksLikeACut)
{
    // quad.cut: header, then line 0 at offset 6: length 7, then 01 c8 | 85 01 | 86 02 | 00.
    struct TCase {
        const char* What;
        std::size_t Offset;
        std::uint8_t Value;
    };
    for (const TCase& c : {TCase{"reserved word set", 4, 1}, TCase{"zero width", 0, 0}, TCase{"length word too long", 6, 8},
                           TCase{"line one pixel short", 10, 0x84}, TCase{"line one pixel long", 10, 0x86},
                           TCase{"line without its end", 14, 0x81}}) {
        SCOPED_TRACE(c.What);
        std::vector<std::uint8_t> bytes = Fixture("quad.cut");
        bytes[c.Offset] = c.Value;
        EXPECT_FALSE(KFormat.CanLoad(bytes));
    }
}

TEST(HaloCutFormat, DamagedLinesRaiseDamaged)
{
    std::vector<std::uint8_t> shortLine = Fixture("quad.cut");
    shortLine[10] = 0x84;  // line 0 codes 11 of 12 pixels
    EXPECT_THROW(DecodeBytes(KFormat, shortLine), EImageDamaged);
    // 60000 lines claimed by a file of a few dozen bytes: refused before any allocation.
    std::vector<std::uint8_t> tall = Fixture("quad.cut");
    // The height word at offset 2 is little-endian: 0x60 then 0xEA gives 0xEA60, which is 60000.
    tall[2] = 0x60;
    tall[3] = 0xEA;
    EXPECT_THROW(DecodeBytes(KFormat, tall), EImageDamaged);
}

TEST(HaloCutFormat, PaletteFileProblems)
{
    const std::vector<std::uint8_t> pal = Fixture("quad.pal");
    std::vector<std::uint8_t> hardware = pal;
    // This subtype gives no palette (an empty optional) rather than an error, so decoding falls
    // back to grey levels.
    hardware[7] = 1;  // hardware-specific subtype: no portable colours
    EXPECT_FALSE(THaloCutFormat::ReadPalette(hardware).has_value());
    std::vector<std::uint8_t> noMaximum = pal;
    // A zero maximum leaves no range to scale the entries by, so the palette is reported as
    // damaged instead of skipped.
    noMaximum[14] = noMaximum[15] = 0;  // max red 0
    EXPECT_THROW(THaloCutFormat::ReadPalette(noMaximum), EImageDamaged);
    std::vector<std::uint8_t> cutOff = pal;
    cutOff.resize(600);  // 256 entries claimed, 78 + 14 present
    EXPECT_THROW(THaloCutFormat::ReadPalette(cutOff), EImageDamaged);
}

}  // namespace
}  // namespace qr
