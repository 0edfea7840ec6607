/*
 * Checks the JPEG decoder on 16 x 16 four-quadrant fixtures: baseline 4:2:0 and 4:4:4,
 * progressive, CMYK and greyscale. It does so within a tolerance, because the format is lossy. The
 * other tests find the frame header with FindMarker and patch its fields. Those fields are the
 * length at sof + 2, precision at + 4, height at + 5, width at + 7 and component sampling from +
 * 11. The patches test header-only reading, damaged and unsupported headers, and the size limits
 * applied before allocation. Repeating progressive scans tests the limit on endless refinement
 * passes.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uJpegFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

const TJpegFormat Jpeg;

// The fixtures are 16 x 16 in four solid 8 x 8 quadrants (see generate.sh).
struct TJpegCase {
    const char* File;
    // Expected colour of each quadrant, in the order top left, top right, bottom left, bottom
    // right.
    std::uint32_t Quadrants[4];  // top left, top right, bottom left, bottom right
};

constexpr std::uint32_t QuadColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};

class JpegFixture : public ::testing::TestWithParam<TJpegCase> {};

TEST_P(JpegFixture, DecodesTheKnownPictureAndReadsItsHeader)
{
    const TJpegCase& c = GetParam();
    const TFile data = ReadFixture("jpeg", c.File);
    EXPECT_TRUE(Jpeg.CanLoad(data));

    TImageProperties props;
    ASSERT_TRUE(Jpeg.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, 16);
    EXPECT_EQ(props.Height, 16);
    EXPECT_EQ(props.BitsPerPixel, 24);

    const TBitmap bitmap = DecodeBytes(Jpeg, data);
    ASSERT_EQ(bitmap.Width(), 16);
    ASSERT_EQ(bitmap.Height(), 16);
    // Lossy: each quadrant's corners and middle, within a tolerance.
    for (int q = 0; q < 4; ++q)
        for (int dx : {1, 3, 6})
            for (int dy : {1, 4, 6}) {
                const int x = (q % 2) * 8 + dx, y = (q / 2) * 8 + dy;
                const std::uint32_t got = bitmap.PixelRGB(x, y);
                for (int shift : {0, 8, 16}) {
                    const int d = static_cast<int>((got >> shift) & 255) -
                                  static_cast<int>((c.Quadrants[q] >> shift) & 255);
                    EXPECT_LE(std::abs(d), 24) << "(" << x << "," << y << ") " << std::hex << got;
                }
            }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, JpegFixture,
    ::testing::Values(TJpegCase{"colour420.jpg", {QuadColours[0], QuadColours[1], QuadColours[2], QuadColours[3]}},
                      TJpegCase{"colour444.jpg", {QuadColours[0], QuadColours[1], QuadColours[2], QuadColours[3]}},
                      TJpegCase{"progressive.jpg", {QuadColours[0], QuadColours[1], QuadColours[2], QuadColours[3]}},
                      TJpegCase{"cmyk.jpg", {QuadColours[0], QuadColours[1], QuadColours[2], QuadColours[3]}},
                      TJpegCase{"grey.jpg", {GreyRgb(0), GreyRgb(255), GreyRgb(100), GreyRgb(200)}}),
    TFileCaseName());

// Offset of the first marker FF code at or after from, or npos.
std::size_t FindMarker(const TFile& data, std::uint8_t code, std::size_t from = 2)
{
    // The search starts at 2, so the start-of-image marker is skipped. Stopping at i + 1 < size
    // keeps the code byte readable. It returns the first match, even a byte pair that lies inside
    // entropy-coded data.
    for (std::size_t i = from; i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == code)
            return i;
    return std::string::npos;
}

TEST(Jpeg, GreyscaleComesOutAsExactGreyRgb)
{
    const TBitmap bitmap = DecodeBytes(Jpeg, ReadFixture("jpeg", "grey.jpg"));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t p = bitmap.PixelRGB(x, y);
            EXPECT_EQ(p, GreyRgb(p & 0xFF)) << x << "," << y;
        }
}

TEST(Jpeg, TruncatedDataIsDamagedNotGrey)
{
    for (const char* file : {"colour420.jpg", "progressive.jpg", "cmyk.jpg", "grey.jpg"}) {
        SCOPED_TRACE(file);
        const TFile full = ReadFixture("jpeg", file);
        for (std::size_t keep : {full.size() - 8, full.size() / 2, std::size_t{40}, std::size_t{3}}) {
            const TFile cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(keep));
            EXPECT_THROW(DecodeBytes(Jpeg, cut), EImageDamaged) << keep;
        }
    }
}

TEST(Jpeg, HeaderReaderNeedsOnlyTheFrameHeader)
{
    const TFile full = ReadFixture("jpeg", "colour444.jpg");
    const std::size_t sof = FindMarker(full, 0xC0);
    ASSERT_NE(sof, std::string::npos);
    // The two marker bytes plus a 17-byte frame segment for three components: 2 length, 1
    // precision, 2 height, 2 width, 1 count and 3 × 3 component bytes.
    const TFile cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(sof + 2 + 17));
    TImageProperties props;
    ASSERT_TRUE(Jpeg.ReadImageProperties(cut, props));
    EXPECT_EQ(props.Width, 16);
    EXPECT_EQ(props.Height, 16);

    const TFile beforeFrame(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(sof));
    EXPECT_FALSE(Jpeg.ReadImageProperties(beforeFrame, props));
    EXPECT_FALSE(Jpeg.ReadImageProperties(TFile{0x89, 'P', 'N', 'G'}, props));
}

TEST(Jpeg, DamagedAndUnsupportedHeaders)
{
    const TFile original = ReadFixture("jpeg", "colour444.jpg");
    const std::size_t sof = FindMarker(original, 0xC0);
    ASSERT_NE(sof, std::string::npos);
    {
        TFile zeroWidth = original;
        // The width field, at sof + 7, becomes 0.
        Put16(zeroWidth, sof + 7, 0);
        EXPECT_THROW(DecodeBytes(Jpeg, zeroWidth), EImageDamaged);
    }
    {
        TFile badLength = original;
        // A segment length of 3 is too short to hold the frame fields.
        Put16(badLength, sof + 2, 3);
        EXPECT_THROW(DecodeBytes(Jpeg, badLength), EImageDamaged);
    }
    {
        TFile noImage = original;
        // The second byte is changed so the file starts with an end-of-image marker instead of
        // start-of-image.
        noImage[1] = 0xD9;
        EXPECT_THROW(DecodeBytes(Jpeg, noImage), EImageDamaged);
    }
    {
        TFile twelveBit = original;
        // A precision of 12 bits is a header the decoder reports as unsupported, not as damaged.
        twelveBit[sof + 4] = 12;
        EXPECT_THROW(DecodeBytes(Jpeg, twelveBit), EImageUnsupported);
    }
    EXPECT_THROW(DecodeBytes(Jpeg, TFile{}), EImageDamaged);
    EXPECT_THROW(DecodeBytes(Jpeg, TFile{'h', 'e', 'l', 'l', 'o'}), EImageDamaged);
}

TEST(Jpeg, ErrorsCarryTheLibraryText)
{
    TFile data = ReadFixture("jpeg", "colour444.jpg");
    data.resize(data.size() / 2);
    try {
        DecodeBytes(Jpeg, data);
        FAIL() << "decoded a truncated file";
    } catch (const EImageDamaged& e) {
        // The damaged error must carry the decoding library's own message about the premature end.
        EXPECT_NE(std::string(e.what()).find("Premature end of JPEG file"), std::string::npos) << e.what();
    }
}

TEST(Jpeg, HugeFrameFailsBeforeAllocating)
{
    TFile data = ReadFixture("jpeg", "colour444.jpg");
    const std::size_t sof = FindMarker(data, 0xC0);
    // Height and width both become 60000, which the decoder must reject as too large before it
    // allocates.
    Put16(data, sof + 5, 60000);
    Put16(data, sof + 7, 60000);
    EXPECT_THROW(DecodeBytes(Jpeg, data), EImageTooLarge);
    TImageProperties props;
    // The header reader still reports the patched size, because only decoding enforces the limit.
    ASSERT_TRUE(Jpeg.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, 60000);
}

TEST(Jpeg, ProgressiveFrameTooBigForItsDataIsRefusedBeforeItsBuffers)
{
    // 16000 x 16000 is within the bitmap limit, but its coefficients (1.5 GB)
    // cannot come from a few hundred bytes.
    TFile data = ReadFixture("jpeg", "progressive.jpg");
    const std::size_t sof = FindMarker(data, 0xC2);
    ASSERT_NE(sof, std::string::npos);
    // The size is 16000 x 16000, below the bitmap limit. The refusal must instead come from
    // comparing the frame against the few hundred bytes of data that follow.
    Put16(data, sof + 5, 16000);
    Put16(data, sof + 7, 16000);
    try {
        DecodeBytes(Jpeg, data);
        FAIL() << "decoded";
    } catch (const EImageDamaged& e) {
        EXPECT_NE(std::string(e.what()).find("too little data"), std::string::npos) << e.what();
    }
}

// 16384 x 16384 is the largest picture allowed, but as a progressive file of
// full-size colour its coefficients alone take 1.5 GB. Neither decoding it
// whole nor fitting it on the way may take more than the largest bitmap.
TEST(Jpeg, ProgressiveCoefficientsStayWithinTheDecodeLimit)
{
    TFile data = ReadFixture("jpeg", "progressive.jpg");
    const std::size_t sof = FindMarker(data, 0xC2);
    ASSERT_NE(sof, std::string::npos);
    Put16(data, sof + 5, 16384);
    Put16(data, sof + 7, 16384);
    // The first component's sampling byte changes from 2 x 2 to 1 x 1, so the brightness is stored
    // at full size like the two colour components.
    ASSERT_EQ(data[sof + 11], 0x22);  // the brightness's sampling: made full size, as the colours'
    data[sof + 11] = 0x11;
    // This padding of 2 MiB gets past the too-little-data check, so the memory limit is what
    // fails.
    data.resize(data.size() + 2 * 1024 * 1024);  // enough bytes to pass for such a picture
    const TImageSource source{data, "huge.jpg"};
    const auto fit = [](int, int) { return std::optional<TScreenSize>(TScreenSize{1920, 1080}); };
    // Both ways of decoding must refuse, and neither may leave a partly filled bitmap.
    for (bool resampled : {false, true}) {
        TBitmap out;
        try {
            if (resampled)
                Jpeg.DecodeResampled(source, fit, out);
            else
                Jpeg.Decode(source, out);
            FAIL() << "decoded";
        } catch (const EImageTooLarge& e) {
            // The coefficients, and the whole picture when it is not resampled.
            const std::string needs = resampled ? "needs 1536 MB" : "needs 2304 MB";
            // Worked numbers: 16384 × 16384 pixels × 3 components × 2 bytes per coefficient = 1536
            // MiB. Decoding whole adds the 3-byte-per-pixel bitmap, 768 MiB, for 2304 MiB in
            // total.
            EXPECT_NE(std::string(e.what()).find("16384 x 16384 pixels " + needs + " to decode"), std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(out.Empty());
    }
}

TEST(Jpeg, EndlessProgressiveScansAreRefused)
{
    // The last refinement scan repeated hundreds of times: harmless to the
    // picture, but each repeat is another pass over every block.
    const TFile original = ReadFixture("jpeg", "progressive.jpg");
    std::size_t lastScan = std::string::npos;
    // Walks every start-of-scan marker and keeps the last one. In the progressive fixture, that
    // last scan runs up to the end-of-image marker.
    for (std::size_t at = FindMarker(original, 0xDA); at != std::string::npos; at = FindMarker(original, 0xDA, at + 2))
        lastScan = at;
    ASSERT_NE(lastScan, std::string::npos);
    const std::size_t end = original.size() - 2;  // the EOI marker
    TFile data(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(end));
    // Appends the last scan 400 more times before closing the file with a new end-of-image marker,
    // which must count as damaged.
    for (int i = 0; i < 400; ++i)
        data.insert(data.end(), original.begin() + static_cast<std::ptrdiff_t>(lastScan),
                    original.begin() + static_cast<std::ptrdiff_t>(end));
    data.insert(data.end(), {0xFF, 0xD9});
    EXPECT_THROW(DecodeBytes(Jpeg, data), EImageDamaged);

    // A few repeats are tolerated as the quirk they are.
    TFile few(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(end));
    // Three repeats stay below the limit and still decode the full 16-pixel-wide picture.
    for (int i = 0; i < 3; ++i)
        few.insert(few.end(), original.begin() + static_cast<std::ptrdiff_t>(lastScan),
                   original.begin() + static_cast<std::ptrdiff_t>(end));
    few.insert(few.end(), {0xFF, 0xD9});
    EXPECT_EQ(DecodeBytes(Jpeg, few).Width(), 16);
}

TEST(Jpeg, ContentTestLooksForTheStartOfImageMarker)
{
    // The content test needs FF D8 followed by a third byte FF. Two bytes alone, or a third byte
    // that is not FF, are refused.
    EXPECT_TRUE(Jpeg.CanLoad(TFile{0xFF, 0xD8, 0xFF}));
    EXPECT_FALSE(Jpeg.CanLoad(TFile{0xFF, 0xD8}));
    EXPECT_FALSE(Jpeg.CanLoad(TFile{0xFF, 0xD8, 0x00, 0xE0}));
    ExpectClaimsNoOtherFixture(Jpeg, "jpeg");
}

}  // namespace
}  // namespace qr::test
