/*
 * Checks the BMP decoder against fixture files of one known picture. Each must be claimed by
 * content, report its width, height and bit depth from the header alone, and decode to the
 * expected pixels. Patched copies then check how damaged, unsupported and too-large input is told
 * apart. Patches go to fixed little-endian offsets: the file header at 0, the info header at 14
 * (width 18, height 22, planes 26, bit count 28, compression 30) and the palette from 54. Packed
 * DIBs without a file header are read through the format registered under the "rle" key instead of
 * Bmp.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uBmpFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

const TBmpFormat Bmp;

// One parameterised case: the file, the bit depth its header must report, the expected picture,
// and the tolerance passed on to ExpectPicture.
struct TBmpCase {
    const char* File;
    int BitsPerPixel;
    TPicture Picture;
    // Zero asks for exact colours. The 555 and 565 fixtures use 8, since 5- and 6-bit channels
    // cannot hold every 8-bit value.
    int Tolerance = 0;
};

class BmpFixture : public ::testing::TestWithParam<TBmpCase> {};

TEST_P(BmpFixture, DecodesTheKnownPictureAndReadsItsHeader)
{
    const TBmpCase& c = GetParam();
    const TFile data = ReadFixture("bmp", c.File);
    EXPECT_TRUE(Bmp.CanLoad(data));
    TImageProperties props;
    ASSERT_TRUE(Bmp.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, PatternWidth);
    EXPECT_EQ(props.Height, PatternHeight);
    EXPECT_EQ(props.BitsPerPixel, c.BitsPerPixel);
    ExpectPicture(DecodeBytes(Bmp, data), c.Picture, c.Tolerance);
}

// The cases cover bottom-up and top-down rows, 4-, 8-, 16-, 24- and 32-bit depths, OS/2 headers,
// RLE8, bit-field layouts and v4 and v5 alpha. All of them must give the same pattern size.
INSTANTIATE_TEST_SUITE_P(Fixtures, BmpFixture,
                         ::testing::Values(TBmpCase{"quad24.bmp", 24, TPicture::Quad},
                                           TBmpCase{"quad24_topdown.bmp", 24, TPicture::Quad},
                                           TBmpCase{"quad8.bmp", 8, TPicture::Quad},
                                           TBmpCase{"quad4.bmp", 4, TPicture::Quad},
                                           TBmpCase{"quad4_im.bmp", 4, TPicture::Quad},
                                           TBmpCase{"quad4_used.bmp", 4, TPicture::Quad},
                                           TBmpCase{"quad8_os2.bmp", 8, TPicture::Quad},
                                           TBmpCase{"quad8_os2v2.bmp", 8, TPicture::Quad},
                                           TBmpCase{"quad8_rle.bmp", 8, TPicture::Quad},
                                           TBmpCase{"quad32.bmp", 32, TPicture::Quad},
                                           TBmpCase{"quad555.bmp", 16, TPicture::Quad, 8},
                                           TBmpCase{"quad565.bmp", 16, TPicture::Quad, 8},
                                           TBmpCase{"quad1010.bmp", 32, TPicture::Quad},
                                           TBmpCase{"quad32_zeroalpha.bmp", 32, TPicture::Quad},
                                           TBmpCase{"quadalpha_v4.bmp", 32, TPicture::QuadAlpha},
                                           TBmpCase{"quadalpha_v5.bmp", 32, TPicture::QuadAlpha}),
                         TFileCaseName());

TEST(Bmp, MonochromeUsesItsTwoColourPalette)
{
    const TFile data = ReadFixture("bmp", "mono1.bmp");
    TImageProperties props;
    ASSERT_TRUE(Bmp.ReadImageProperties(data, props));
    EXPECT_EQ(props.BitsPerPixel, 1);
    ExpectPixels(DecodeBytes(Bmp, data), MonoPixel);
}

TEST(Bmp, Rle4DeltaAndEarlyEndLeaveSkippedPixelsWhite)
{
    // Bottom row full; the next up blue then a delta to (8, third row up);
    // two full rows; the end of the bitmap before the top row.
    ExpectPixels(DecodeBytes(Bmp, ReadFixture("bmp", "quad4_rle.bmp")), [](int x, int y) -> std::uint32_t {
        // With y counted from the top, the pixels the run data never reaches must stay white: the
        // whole top row, row 3 before x 8 and row 4 from x 5 on.
        if (y == 0 || (y == 4 && x >= 5) || (y == 3 && x < 8))
            return 0xFFFFFF;
        return QuadPixel(x, y);
    });
}

TEST(Bmp, PackedDibsDecodeFromMemoryThroughTheRleKey)
{
    // Headerless DIBs cannot be recognised by content, so this format is taken from the registry
    // by its key instead.
    const TImageFormat& format = *TFormatRegistry::Instance().FindByKey("rle")->Format;
    for (const char* file : {"quad8.rle", "quad24.dib", "quad8_os2.dib"}) {
        SCOPED_TRACE(file);
        const TFile data = ReadFixture("rle", file);
        EXPECT_FALSE(format.CanLoad(data));  // no "BM": never claimed by content
        TImageProperties props;
        ASSERT_TRUE(format.ReadImageProperties(data, props));
        EXPECT_EQ(props.Width, PatternWidth);
        EXPECT_EQ(props.Height, PatternHeight);
        ExpectPicture(DecodeBytes(format, data), TPicture::Quad);
    }
}

TEST(Bmp, IndicesPastThePaletteAreBlack)
{
    // quad4_used has 8 colours sorted: blue, green, greys.., red. Keep two.
    TFile data = ReadFixture("bmp", "quad4_used.bmp");
    // Offset 14 + 32 is the info header's colour count. Only two entries, blue and green, remain.
    Put32LE(data, 14 + 32, 2);
    // The pixel offset moves back by the six 4-byte entries that are erased from offset 54 + 8
    // onward.
    Put32LE(data, 10, Get32LE(data, 10) - 6 * 4);
    data.erase(data.begin() + 54 + 2 * 4, data.begin() + 54 + 8 * 4);
    const TBitmap bitmap = DecodeBytes(Bmp, data);
    EXPECT_EQ(bitmap.PixelRGB(0, 5), 0x0000FFu);
    EXPECT_EQ(bitmap.PixelRGB(9, 0), 0x00FF00u);
    // Pixels whose indices were 2 or higher, such as (0, 0) and (7, 5), now point past the palette
    // and must come out black.
    EXPECT_EQ(bitmap.PixelRGB(0, 0), 0u);
    EXPECT_EQ(bitmap.PixelRGB(7, 5), 0u);
}

TEST(Bmp, CutOffPixelDataStillReportsItsHeaderButFailsToDecode)
{
    for (const char* file : {"quad24.bmp", "quad8.bmp", "quad8_rle.bmp", "quad4_rle.bmp", "quad565.bmp"}) {
        SCOPED_TRACE(file);
        const TFile data = ReadFixture("bmp", file);
        TImageProperties props;
        // A length of 14 + 40 covers the file header and a 40-byte info header only. That is
        // enough for the size but not for decoding. Losing just the last 8 bytes of pixel data is
        // damage as well.
        ASSERT_TRUE(Bmp.ReadImageProperties(Cut(data, 14 + 40), props));
        EXPECT_EQ(props.Width, PatternWidth);
        EXPECT_EQ(props.Height, PatternHeight);
        EXPECT_THROW(DecodeBytes(Bmp, Cut(data, data.size() - 8)), EImageDamaged);
        EXPECT_THROW(DecodeBytes(Bmp, Cut(data, 14 + 40)), EImageDamaged);
    }
    // A packed DIB shortened to 100 bytes must be damaged in the same way.
    EXPECT_THROW(DecodeBytes(Bmp, Cut(ReadFixture("rle", "quad8.rle"), 100)), EImageDamaged);
}

TEST(Bmp, RefusesDamagedAndUnsupportedHeaders)
{
    const TFile good = ReadFixture("bmp", "quad8_rle.bmp");
    // Each patch breaks one field of a good RLE8 file and must give EImageDamaged. -6 is a
    // negative height, which means top-down rows. 1078 is the first pixel byte after 54 header
    // bytes and 256 four-byte palette entries, so 0 followed by 250 asks for an absolute run of
    // 250 pixels.
    const std::pair<const char*, std::function<void(TFile&)>> damaged[] = {
        {"zero width", [](TFile& d) { Put32LE(d, 18, 0); }},
        {"zero height", [](TFile& d) { Put32LE(d, 22, 0); }},
        {"bit count 3", [](TFile& d) { Put16LE(d, 28, 3); }},
        {"RLE8 at 4 bits", [](TFile& d) { Put16LE(d, 28, 4); }},
        {"top-down RLE", [](TFile& d) { Put32LE(d, 22, static_cast<std::uint32_t>(-6)); }},
        {"unknown header size", [](TFile& d) { Put32LE(d, 14, 44); }},
        {"bits past the end", [](TFile& d) { Put32LE(d, 10, 0x10000); }},
        {"absolute run past the end", [](TFile& d) { d[1078] = 0; d[1079] = 250; }},
    };
    for (const auto& [what, patch] : damaged) {
        SCOPED_TRACE(what);
        TFile data = good;
        patch(data);
        EXPECT_THROW(DecodeBytes(Bmp, data), EImageDamaged);
    }
    // Compression codes 4, 5 and 9 must count as unsupported rather than damaged.
    for (std::uint32_t compression : {4u, 5u, 9u}) {
        TFile data = good;
        Put32LE(data, 30, compression);
        EXPECT_THROW(DecodeBytes(Bmp, data), EImageUnsupported) << compression;
    }
    // OS/2 2.x: code 3 is Huffman, not bit fields.
    TFile os2 = ReadFixture("bmp", "quad8_os2v2.bmp");
    Put32LE(os2, 30, 3);
    EXPECT_THROW(DecodeBytes(Bmp, os2), EImageUnsupported);
}

TEST(Bmp, HugeClaimsFailBeforeAllocating)
{
    for (const char* file : {"quad24.bmp", "quad8_rle.bmp"}) {
        TFile data = ReadFixture("bmp", file);
        // A 100000 x 100000 claim must be refused by its size, whether the rows are plain or RLE.
        Put32LE(data, 18, 100000);
        Put32LE(data, 22, 100000);
        EXPECT_THROW(DecodeBytes(Bmp, data), EImageTooLarge) << file;
    }
    TFile data = ReadFixture("bmp", "quad24.bmp");
    // 16000 x 16000 gets past the size check and then fails as damaged, because the pixel data is
    // far too short for it.
    Put32LE(data, 18, 16000);
    Put32LE(data, 22, 16000);
    EXPECT_THROW(DecodeBytes(Bmp, data), EImageDamaged);
}

TEST(Bmp, ContentTestWantsBmAndASaneHeader)
{
    const TFile good = ReadFixture("bmp", "quad24.bmp");
    // Each patch alone must fail the content test: a lowercase 'b', header size 41, the width's
    // top byte set so it turns negative, 2 planes, bit count 7, compression 9.
    const std::pair<std::size_t, std::uint8_t> patches[] = {
        {0, 'b'}, {14, 41}, {18 + 3, 0x80} /* negative width */, {26, 2} /* planes */, {28, 7}, {30, 9},
    };
    for (const auto& [at, value] : patches) {
        TFile data = good;
        data[at] = value;
        EXPECT_FALSE(Bmp.CanLoad(data)) << at;
    }
    // Twenty bytes end inside the width field, too short to judge.
    EXPECT_FALSE(Bmp.CanLoad(Cut(good, 20)));
    ExpectClaimsNoOtherFixture(Bmp, "bmp");
}

}  // namespace
}  // namespace qr::test
