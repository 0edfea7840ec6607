/*
 * Tests the PCX decoder. A table of fixtures is decoded through the shared known-fixture check and
 * compared with a per-pixel colour function. Each fixture pairs the file with the bits per pixel
 * passed along with it. Further tests build or patch bytes by hand to cover an added all-zero
 * fourth plane, data cut short, oversized header claims and the header checks behind the content
 * test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uPcxFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

const TPcxFormat Pcx;

// four: top half red | green, bottom half blue | white.
std::uint32_t FourPixel(int x, int y)
{
    // Rows 0 to 2 are the top half and columns 0 to 4 the left half, so (6, 1) is green and (2, 4)
    // is blue.
    if (y < 3)
        return x < 5 ? 0xFF0000 : 0x00FF00;
    return x < 5 ? 0x0000FF : 0xFFFFFF;
}

// The EGA's own red, green and blue are not full strength.
std::uint32_t EgaFourPixel(int x, int y)
{
    // White stays at full strength; only the three primaries drop to 0xAA.
    if (y < 3)
        return x < 5 ? 0xAA0000 : 0x00AA00;
    return x < 5 ? 0x0000AA : 0xFFFFFF;
}

// Expected maps (x, y) to the 0xRRGGBB colour that pixel must decode to.
struct TPcxCase {
    const char* File;
    int BitsPerPixel;
    std::function<std::uint32_t(int, int)> Expected;
};

// Wraps a shared TPicture pattern so it fits the same std::function field as hand-written
// functions such as FourPixel; the picture is captured by value, so the lambda outlives this call.
std::function<std::uint32_t(int, int)> Picture(TPicture picture)
{
    return [picture](int x, int y) { return Expected(picture, x, y); };
}

class PcxFixture : public ::testing::TestWithParam<TPcxCase> {};

TEST_P(PcxFixture, DecodesTheKnownPictureAndReadsItsHeader)
{
    const TPcxCase& c = GetParam();
    ExpectPixels(DecodeKnownFixture(Pcx, "pcx", c.File, c.BitsPerPixel, 128), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PcxFixture,
                         ::testing::Values(TPcxCase{"quad24.pcx", 24, Picture(TPicture::Quad)},
                                           TPcxCase{"quad24_netpbm.pcx", 24, Picture(TPicture::Quad)},
                                           TPcxCase{"quad8.pcx", 8, Picture(TPicture::Quad)},
                                           TPcxCase{"quad_ega_netpbm.pcx", 4, Picture(TPicture::Quad)},
                                           TPcxCase{"quad_packed_netpbm.pcx", 4, Picture(TPicture::Quad)},
                                           TPcxCase{"quadalpha.pcx", 32, Picture(TPicture::QuadAlpha)},
                                           TPcxCase{"grey_im.pcx", 24, Picture(TPicture::Grey)},
                                           TPcxCase{"grey8_netpbm.pcx", 8, Picture(TPicture::Grey)},
                                           TPcxCase{"grey_nopalette.pcx", 8, Picture(TPicture::Grey)},
                                           TPcxCase{"mono_netpbm.pcx", 1, MonoPixel},
                                           TPcxCase{"four_cga.pcx", 2, FourPixel},
                                           TPcxCase{"four_ega_v3.pcx", 4, EgaFourPixel},
                                           TPcxCase{"four_3planes_raw.pcx", 3, FourPixel}),
                         TFileCaseName());

TEST(Pcx, AllZeroFourthPlaneIsOpaque)
{
    // quad24.pcx as four planes, the fourth all zero: runs of 0xC0|10, 0.
    const TFile rgb = ReadFixture("pcx", "quad24.pcx");
    // Keeps the 128-byte header and rebuilds the raster after it.
    TFile rgba(rgb.begin(), rgb.begin() + 128);
    // Byte 65 is the plane count, raised from 3 to 4.
    rgba[65] = 4;
    TFile scan;
    for (std::size_t pos = 128; pos < rgb.size();) {
        // Copy one scanline's three planes of RLE data, then add the zero plane.
        std::size_t filled = 0;
        // Each plane line here is 10 bytes, so 30 covers the three colour planes of one scanline.
        // A byte with both top bits set is a run count in its low six bits followed by the value
        // to repeat; for example 0xC5, 0xFF fills 5 bytes. Any other byte is a single literal.
        while (filled < 30) {
            const std::uint8_t c = rgb[pos++];
            rgba.push_back(c);
            if ((c & 0xC0) == 0xC0) {
                rgba.push_back(rgb[pos++]);
                filled += c & 0x3F;
            } else {
                ++filled;
            }
        }
        // 0xCA is 0xC0 | 10, a run of ten zero bytes: the whole fourth-plane line.
        rgba.push_back(0xCA);
        rgba.push_back(0);
    }
    // Expecting the opaque Quad picture shows that an alpha plane of all zeros is not taken as
    // fully transparent.
    ExpectPicture(DecodeBytes(Pcx, rgba), TPicture::Quad);
}

TEST(Pcx, CutOffDataFailsToDecode)
{
    for (const char* file : {"quad24.pcx", "quad8.pcx", "four_3planes_raw.pcx", "grey_nopalette.pcx"}) {
        SCOPED_TRACE(file);
        const TFile data = ReadFixture("pcx", file);
        // Three cut points: just short of the end, a little way past the 128-byte header, and
        // inside the header itself.
        EXPECT_THROW(DecodeBytes(Pcx, Cut(data, data.size() - 3)), EImageDamaged);
        EXPECT_THROW(DecodeBytes(Pcx, Cut(data, 150)), EImageDamaged);
        EXPECT_THROW(DecodeBytes(Pcx, Cut(data, 100)), EImageDamaged);
    }
}

TEST(Pcx, HugeClaimsFailBeforeAllocating)
{
    TFile data = ReadFixture("pcx", "quad24.pcx");
    // Offsets 8, 10 and 66 are xmax, ymax and bytes per line; values near 65535 must be refused as
    // too large.
    Put16LE(data, 8, 65534);
    Put16LE(data, 10, 65534);
    Put16LE(data, 66, 65535);
    EXPECT_THROW(DecodeBytes(Pcx, data), EImageTooLarge);
    // A size within the limits that the few data bytes cannot fill must be reported as damage
    // instead.
    Put16LE(data, 8, 15999);
    Put16LE(data, 10, 15999);
    Put16LE(data, 66, 16000);
    EXPECT_THROW(DecodeBytes(Pcx, data), EImageDamaged);
}

TEST(Pcx, ContentTestChecksTheHeader)
{
    const TFile good = ReadFixture("pcx", "quad8.pcx");
    const std::pair<std::size_t, std::uint8_t> patches[] = {
        {0, 0x0B},  // manufacturer
        {1, 1},     // version
        {1, 6},
        {2, 2},     // encoding
        {3, 3},     // bits
        {65, 2},    // 8 bits in 2 planes
        {65, 0},    // no planes
        {66, 9},    // bytes per line short of the width
    };
    // Each patch is applied alone to a fresh copy. It must make the content test refuse the file
    // and make decoding throw some EImageError.
    for (const auto& [at, value] : patches) {
        TFile data = good;
        data[at] = value;
        EXPECT_FALSE(Pcx.CanLoad(data)) << at;
        EXPECT_THROW(DecodeBytes(Pcx, data), EImageError) << at;
    }
    TFile reversed = good;
    Put16LE(reversed, 4, 10);  // xmin past xmax
    EXPECT_FALSE(Pcx.CanLoad(reversed));
    // Two bits in four planes is a layout the decoder must refuse as unsupported, as opposed to
    // damaged.
    TFile unsupported = good;
    unsupported[3] = 2;
    unsupported[65] = 4;
    EXPECT_THROW(DecodeBytes(Pcx, unsupported), EImageUnsupported);
    ExpectClaimsNoOtherFixture(Pcx, "pcx");
}

}  // namespace
}  // namespace qr::test
