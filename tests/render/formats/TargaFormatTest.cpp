/*
 * Checks the Targa decoder on true-colour, grey and colour-mapped fixtures, raw and RLE, some with
 * alpha. It also checks copies with header bytes, the map origin, extension attributes or sizes
 * patched. The header is little-endian, hence Put16LE. Expected colours are a std::function, so a
 * case can take either a TPicture or a hand-written function.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uTargaFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

const TTargaFormat Targa;

// The top-right quadrant is white and the rest is the quad picture. With one alpha bit, the clear
// top right vanishes against white, while the half-clear bottom right counts as opaque.
std::uint32_t QuadCornerWhite(int x, int y) { return x >= 5 && y < 3 ? 0xFFFFFF : QuadPixel(x, y); }

struct TTargaCase {
    const char* File;
    int BitsPerPixel;
    std::function<std::uint32_t(int, int)> Expected;
    // The largest per-channel difference, 0 unless a case sets it. The 16-bit file needs 8, since
    // each of its channels keeps only five bits.
    int Tolerance = 0;
};

std::function<std::uint32_t(int, int)> Picture(TPicture picture)
{
    return [picture](int x, int y) { return Expected(picture, x, y); };
}

class TargaFixture : public ::testing::TestWithParam<TTargaCase> {};

TEST_P(TargaFixture, DecodesTheKnownPictureAndReadsItsHeader)
{
    const TTargaCase& c = GetParam();
    ExpectPixels(DecodeKnownFixture(Targa, "tga", c.File, c.BitsPerPixel, 18), c.Expected, c.Tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, TargaFixture,
    ::testing::Values(TTargaCase{"quad24.tga", 24, Picture(TPicture::Quad)},
                      TTargaCase{"quad24_rle.tga", 24, Picture(TPicture::Quad)},
                      TTargaCase{"quad24_netpbm.tga", 24, Picture(TPicture::Quad)},
                      TTargaCase{"quad24_rle_netpbm.tga", 24, Picture(TPicture::Quad)},
                      TTargaCase{"grey_rle_netpbm.tga", 8, Picture(TPicture::Grey)},
                      TTargaCase{"quad24_rtl.tga", 24, Picture(TPicture::Quad)},
                      TTargaCase{"quadalpha.tga", 32, Picture(TPicture::QuadAlpha)},
                      TTargaCase{"quadalpha_rle.tga", 32, Picture(TPicture::QuadAlpha)},
                      TTargaCase{"quad32_undefined_alpha.tga", 32, Picture(TPicture::Quad)},
                      TTargaCase{"quad16_alpha1.tga", 16, QuadCornerWhite, 8},
                      TTargaCase{"mapped.tga", 8, Picture(TPicture::Quad)},
                      TTargaCase{"mapped_rle_netpbm.tga", 8, Picture(TPicture::Quad)},
                      TTargaCase{"mapped_rle_topleft.tga", 8, Picture(TPicture::Quad), 8},
                      TTargaCase{"grey.tga", 8, Picture(TPicture::Grey)},
                      TTargaCase{"grey_rle.tga", 8, Picture(TPicture::Grey)}),
    TFileCaseName());

TEST(Targa, CutOffDataFailsToDecode)
{
    for (const char* file : {"quad24.tga", "quad24_rle.tga", "mapped_rle_topleft.tga", "quadalpha_rle.tga"}) {
        SCOPED_TRACE(file);
        const TFile data = ReadFixture("tga", file);
        // Cutting four bytes reaches into the pixel data or RLE packets, and a 20-byte copy keeps
        // little past the 18-byte header. Both must throw EImageDamaged.
        const TFile cut = Cut(data, data.size() - 4);
        EXPECT_THROW(DecodeBytes(Targa, cut), EImageDamaged);
        EXPECT_THROW(DecodeBytes(Targa, Cut(data, 20)), EImageDamaged);
    }
}

TEST(Targa, IndicesOutsideTheColourMapAreBlack)
{
    // mapped_rle_topleft maps indices 5..12; move the map up by four.
    TFile data = ReadFixture("tga", "mapped_rle_topleft.tga");
    // Offsets 3 and 4 hold the little-endian index of the first map entry.
    Put16LE(data, 3, 9);
    // Stored indices 5..12 (blue, green, greys 140..220, red) now meet
    // entries from index 9 on: 5..8 are below the map, 9 shows blue, 12 grey 160.
    const TBitmap bitmap = DecodeBytes(Targa, data);
    EXPECT_EQ(bitmap.PixelRGB(0, 5), 0u);
    EXPECT_EQ(bitmap.PixelRGB(9, 0), 0u);
    EXPECT_EQ(bitmap.PixelRGB(6, 5), 0u);
    EXPECT_EQ(bitmap.PixelRGB(7, 5), 0x0000FFu);
    EXPECT_EQ(bitmap.PixelRGB(0, 0), 0xA5A5A5u);
}

TEST(Targa, ExtensionAreaDecidesWhetherTheAlphaCounts)
{
    // quad32_undefined_alpha: 240 bytes of pixels, then the extension area
    // whose attributes type sits at 494.
    const TFile original = ReadFixture("tga", "quad32_undefined_alpha.tga");
    // 18 header bytes plus 10 x 6 x 4 = 240 pixel bytes, then 494 into the extension area: byte
    // 752.
    const std::size_t attributes = 18 + 240 + 494;
    TFile data = original;
    data[attributes] = 3;  // useful alpha
    ExpectPicture(DecodeBytes(Targa, data), TPicture::QuadAlpha);
    data[attributes] = 4;  // premultiplied: colour plus the white left uncovered
    // Premultiplied colour is not divided back. Instead the uncovered share 255 - alpha is added
    // and capped, so the clear top right turns white, and grey 220 at (9, 4) with alpha 128
    // becomes 220 + 127, capped at 255.
    ExpectPixels(DecodeBytes(Targa, data), [](int x, int y) -> std::uint32_t {
        const std::uint32_t white = 255u - AlphaValue(x, y);
        const std::uint32_t c = QuadPixel(x, y);
        auto add = [&](int shift) { return std::min(255u, ((c >> shift) & 255) + white) << shift; };
        return add(16) | add(8) | add(0);
    });
    data[attributes] = 0;  // no alpha
    ExpectPicture(DecodeBytes(Targa, data), TPicture::Quad);
    data[attributes] = 3;
    data[17] = 0x20;  // the descriptor counts no alpha bits: the extension cannot add them
    ExpectPicture(DecodeBytes(Targa, data), TPicture::Quad);
}

TEST(Targa, HugeClaimsFailBeforeAllocating)
{
    TFile data = ReadFixture("tga", "quad24_rle.tga");
    // Offsets 12 and 14 hold the width and height. A 65535-square picture is refused as too large
    // outright, while a 16000-square one is expected to fail only as damaged data.
    Put16LE(data, 12, 65535);
    Put16LE(data, 14, 65535);
    EXPECT_THROW(DecodeBytes(Targa, data), EImageTooLarge);
    Put16LE(data, 12, 16000);
    Put16LE(data, 14, 16000);
    EXPECT_THROW(DecodeBytes(Targa, data), EImageDamaged);
}

TEST(Targa, ContentTestChecksEveryHeaderField)
{
    const TFile good = ReadFixture("tga", "mapped_rle_topleft.tga");
    const TFile truecolour = ReadFixture("tga", "quad24.tga");
    // Each patch breaks the mapped file's header. CanLoad must refuse it, and a decode must still
    // throw some EImageError.
    const std::pair<std::size_t, std::uint8_t> patches[] = {
        {1, 2},     // colour map type
        {1, 0},     // mapped picture without a map
        {2, 4},     // image type
        {2, 32},    // Huffman: not read
        {7, 8},     // map entry size
        {16, 16},   // index depth
        {17, 0x60}, // interleaving
        {12, 0},    // width
    };
    for (const auto& [at, value] : patches) {
        TFile data = good;
        data[at] = value;
        // Clearing byte 13 as well makes the whole little-endian width zero.
        if (at == 12)
            data[13] = 0;
        EXPECT_FALSE(Targa.CanLoad(data)) << at;
        EXPECT_THROW(DecodeBytes(Targa, data), EImageError) << at;
    }
    TFile zeroMap = good;
    // A mapped picture whose map has no entries.
    Put16LE(zeroMap, 5, 0);
    EXPECT_FALSE(Targa.CanLoad(zeroMap));
    // On the true-colour file, these set pixel depths of 8 and 12, alpha bits in the descriptor of
    // a 24-bit picture, and a map length on a file without a map.
    for (const auto& [at, value] : std::initializer_list<std::pair<std::size_t, std::uint8_t>>{
             {16, 8}, {16, 12}, {17, 0x08}, {5, 3}}) {
        TFile data = truecolour;
        data[at] = value;
        EXPECT_FALSE(Targa.CanLoad(data)) << "true colour " << at;
    }
    // A copy one byte short of the full file must also be refused by CanLoad.
    EXPECT_FALSE(Targa.CanLoad(Cut(truecolour, truecolour.size() - 1)));
    // Seventeen bytes stop one short of the 18-byte header.
    EXPECT_THROW(DecodeBytes(Targa, Cut(truecolour, 17)), EImageDamaged);
    ExpectClaimsNoOtherFixture(Targa, "tga");
}

}  // namespace
}  // namespace qr::test
