/*
 * Tests the PNG decoder. A table of fixtures over the bit depths, colour types, interlacing and
 * transparency is decoded and compared with a per-pixel colour function. Other tests patch chunk
 * bytes and recompute their CRCs with zlib's crc32, so that only the intended fault remains. They
 * cover damage, files cut short, Adam7 with empty passes, an added gAMA chunk, oversized headers
 * and the signature check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <zlib.h>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uPngFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

const TPngFormat Png;

// Grey levels of the 1, 2 and 4-bit fixtures: (x + y) mod 2^depth, scaled.
std::function<std::uint32_t(int, int)> Levels(int depth)
{
    return [depth](int x, int y) {
        const int max = (1 << depth) - 1;
        return GreyRgb(static_cast<std::uint32_t>(((x + y) % (max + 1)) * 255 / max));
    };
}

std::function<std::uint32_t(int, int)> Picture(TPicture picture)
{
    return [picture](int x, int y) { return Expected(picture, x, y); };
}

struct TPngCase {
    const char* File;
    int BitsPerPixel;
    std::function<std::uint32_t(int, int)> Pixel;
};

class PngFixture : public ::testing::TestWithParam<TPngCase> {};

TEST_P(PngFixture, DecodesTheKnownPictureAndReadsItsHeader)
{
    const TPngCase& c = GetParam();
    ExpectPixels(DecodeKnownFixture(Png, "png", c.File, c.BitsPerPixel), c.Pixel);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PngFixture,
    ::testing::Values(TPngCase{"grey1.png", 1, Levels(1)}, TPngCase{"grey2.png", 2, Levels(2)},
                      TPngCase{"grey2_interlaced.png", 2, Levels(2)}, TPngCase{"grey4.png", 4, Levels(4)},
                      TPngCase{"grey8.png", 8, Picture(TPicture::Grey)},
                      TPngCase{"grey16.png", 16, Picture(TPicture::Grey)},
                      TPngCase{"greyalpha8.png", 16, Picture(TPicture::GreyAlpha)},
                      TPngCase{"rgb8.png", 24, Picture(TPicture::Quad)},
                      TPngCase{"rgb16.png", 48, Picture(TPicture::Quad)},
                      TPngCase{"rgb8_interlaced_im.png", 24, Picture(TPicture::Quad)},
                      TPngCase{"rgb8_trns.png", 24,
                               [](int x, int y) { return y < 3 && x >= 5 ? 0xFFFFFFu : QuadPixel(x, y); }},
                      TPngCase{"rgba8.png", 32, Picture(TPicture::QuadAlpha)},
                      TPngCase{"rgba16_interlaced.png", 64, Picture(TPicture::QuadAlpha)},
                      TPngCase{"palette_trns.png", 4, Picture(TPicture::QuadAlpha)}),
    TFileCaseName());

// Chunk layout of the python-written fixtures: signature, IHDR at 8 (data at
// 16, CRC at 29), then the next chunk at 33.
constexpr std::size_t IhdrData = 16;
constexpr std::size_t IhdrCrc = 29;

// The IHDR CRC covers the 4-byte type at 12 plus the 13 data bytes, 17 in all. Every IHDR patch
// must call this, or the decoder fails on the CRC and not on the fault being tested.
void FixIhdrCrc(TFile& data)
{
    Put32(data, IhdrCrc, static_cast<std::uint32_t>(crc32(0, data.data() + 12, 17)));
}

TEST(Png, TruncatedFilesAreDamagedButKeepTheirHeader)
{
    for (const char* file : {"rgb8.png", "rgba16_interlaced.png", "palette_trns.png", "rgb8_interlaced_im.png"}) {
        SCOPED_TRACE(file);
        const TFile full = ReadFixture("png", file);
        // The last two lengths keep the whole IHDR with nothing after it (33), and IHDR without
        // its CRC (29). Even so, the width must still be readable from what remains.
        for (std::size_t keep : {full.size() - 4, full.size() - 12, full.size() - 30, std::size_t{IhdrCrc + 4},
                                 std::size_t{IhdrCrc}}) {
            const TFile cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(keep));
            EXPECT_THROW(DecodeBytes(Png, cut), EImageDamaged) << keep;
            TImageProperties props;
            ASSERT_TRUE(Png.ReadImageProperties(cut, props)) << keep;
            EXPECT_EQ(props.Width, PatternWidth);
        }
        // Cutting at 24 ends right after the width and height, before the rest of IHDR, so no
        // properties can be read.
        const TFile beforeIhdrEnd(full.begin(), full.begin() + 24);
        TImageProperties props;
        EXPECT_FALSE(Png.ReadImageProperties(beforeIhdrEnd, props));
        EXPECT_THROW(DecodeBytes(Png, beforeIhdrEnd), EImageDamaged);
    }
}

TEST(Png, DamagedChunksAreDamaged)
{
    const TFile original = ReadFixture("png", "rgb8.png");
    const std::pair<const char*, std::function<void(TFile&)>> cases[] = {
        {"IHDR CRC", [](TFile& d) { d[IhdrCrc] ^= 0x55; }},
        {"IDAT CRC", [](TFile& d) { d[d.size() - 13] ^= 0x55; }},
        {"deflate stream", [](TFile& d) {
             // The first IDAT: a bad block type, its CRC made good again.
             const std::uint32_t length = Get32(d, 33);
             // IDAT data starts at 41; skipping the 2-byte zlib header reaches the first deflate
             // block header. Setting bits 1 and 2 makes its block type 3, which deflate reserves.
             d[33 + 8 + 2] |= 0x06;
             // Recomputes the CRC over the type and data, from offset 37, and stores it right
             // after the data.
             Put32(d, 33 + 8 + length, static_cast<std::uint32_t>(crc32(0, d.data() + 37, 4 + length)));
         }},
        {"colour type 5", [](TFile& d) { d[IhdrData + 9] = 5; FixIhdrCrc(d); }},
        {"grey at depth 3", [](TFile& d) { d[IhdrData + 8] = 3; d[IhdrData + 9] = 0; FixIhdrCrc(d); }},
        {"zero width", [](TFile& d) { Put32(d, IhdrData, 0); FixIhdrCrc(d); }},
        {"IHDR not first", [](TFile& d) { d[12] = 'X'; }},
        {"signature", [](TFile& d) { d[1] = 'p'; }},
    };
    // Each patch is applied to a fresh copy of rgb8.png, and every one must end in EImageDamaged.
    for (const auto& [what, patch] : cases) {
        SCOPED_TRACE(what);
        TFile data = original;
        patch(data);
        EXPECT_THROW(DecodeBytes(Png, data), EImageDamaged);
    }
}

TEST(Png, InterlacedPicturesWithEmptyPasses)
{
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {2, 9}}) {
        const std::string file = "tiny_" + std::to_string(w) + "x" + std::to_string(h) + "_interlaced.png";
        SCOPED_TRACE(file);
        const TBitmap bitmap = DecodeBytes(Png, ReadFixture("png", file));
        ASSERT_EQ(bitmap.Width(), w);
        ASSERT_EQ(bitmap.Height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(bitmap.PixelRGB(x, y), GreyRgb(static_cast<std::uint32_t>(x * 50 + y * 20))) << x << "," << y;
    }
}

TEST(Png, GammaChunkDoesNotChangeCompositing)
{
    // Most encoders write gAMA; without a screen gamma of ours the samples are
    // used as stored, and transparency still goes over plain white.
    TFile data = ReadFixture("png", "rgba8.png");
    // A 16-byte gAMA chunk: length 4, type, 4 data bytes, and a zero CRC filled in on the next
    // line. That CRC is computed over the 8 bytes of type and data.
    const std::uint8_t gama[] = {0, 0, 0, 4, 'g', 'A', 'M', 'A', 0, 0, 0xB1, 0x8F, 0, 0, 0, 0};
    TFile chunk(std::begin(gama), std::end(gama));
    Put32(chunk, 12, static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, 8)));
    // Inserted at 33, directly after IHDR, where the fixtures' next chunk begins.
    data.insert(data.begin() + 33, chunk.begin(), chunk.end());
    ExpectPicture(DecodeBytes(Png, data), TPicture::QuadAlpha);
}

TEST(Png, HugeHeaderFailsBeforeAllocating)
{
    TFile data = ReadFixture("png", "rgb8.png");
    Put32(data, IhdrData, 100000);
    Put32(data, IhdrData + 4, 100000);
    FixIhdrCrc(data);
    // Decoding must refuse the size, yet the header still reports it in full.
    EXPECT_THROW(DecodeBytes(Png, data), EImageTooLarge);
    TImageProperties props;
    ASSERT_TRUE(Png.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, 100000);
    EXPECT_EQ(props.BitsPerPixel, 24);

    // Each side within limits, their product not.
    Put32(data, IhdrData, 60000);
    Put32(data, IhdrData + 4, 60000);
    FixIhdrCrc(data);
    EXPECT_THROW(DecodeBytes(Png, data), EImageTooLarge);
}

TEST(Png, ContentTestIsTheSignature)
{
    const TFile data = ReadFixture("png", "grey8.png");
    // The 8-byte signature alone is enough for the content test; 7 bytes are not.
    EXPECT_TRUE(Png.CanLoad(TFile(data.begin(), data.begin() + 8)));
    EXPECT_FALSE(Png.CanLoad(TFile(data.begin(), data.begin() + 7)));
    ExpectClaimsNoOtherFixture(Png, "png");
}

}  // namespace
}  // namespace qr::test
