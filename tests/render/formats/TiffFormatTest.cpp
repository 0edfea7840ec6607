/*
 * Tests the TIFF decoder on stored fixture files, on copies patched through their first directory,
 * and on files built in memory. FindTag locates a tag's 12-byte entry in a little-endian classic
 * file, and the damage and size tests rewrite values through it with Put32LE. WriteTiff lays out
 * an 8-byte header, one 11-entry directory, the bit-depth and strip tables, and then the strip
 * data. TiffLarge uses WriteTiff to check all eight orientations for both strip layouts. The
 * remaining tests cover header-only reads, concurrent decoding and the content test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uTiffFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

// One decoder object serves every test, including both threads of TwoThreadsKeepTheirOwnErrors.
const TTiffFormat Tiff;

using TExpected = std::function<std::uint32_t(int, int)>;

// Captures the picture by value, so the returned function can outlive the argument.
TExpected Picture(TPicture picture)
{
    return [picture](int x, int y) { return Expected(picture, x, y); };
}

// Black where exactly one of x < 5 and y < 3 holds, which gives two black and two white quadrants:
// (6, 1) is black because only y < 3 holds, and (0, 0) is white because both hold.
std::uint32_t Bilevel(int x, int y) { return (x < 5) != (y < 3) ? 0x000000 : 0xFFFFFF; }

// One parameterised case: the fixture file, the bit depth its header must report, the expected
// colour of each pixel, and the tolerance passed to ExpectPixels.
struct TTiffCase {
    const char* File;
    int BitsPerPixel;
    TExpected Pixel;
    // Nonzero only for the CMYK and RGBA fixtures below.
    int Tolerance = 0;
};

class TiffFixture : public ::testing::TestWithParam<TTiffCase> {};

TEST_P(TiffFixture, DecodesTheKnownPictureAndReadsItsHeader)
{
    const TTiffCase& c = GetParam();
    // DecodeKnownFixture gets the expected bit depth along with the file; the bitmap it returns is
    // compared pixel by pixel within the case's tolerance.
    ExpectPixels(DecodeKnownFixture(Tiff, "tiff", c.File, c.BitsPerPixel), c.Pixel, c.Tolerance);
}

// Covers no compression, LZW, deflate, CCITT G3/G4 and a raw fax file, along with tiled and planar
// layouts, BigTIFF, big-endian byte order, palette, CMYK, 16-bit samples, alpha, orientation and a
// MacBinary wrapper.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, TiffFixture,
    ::testing::Values(TTiffCase{"rgb_none.tif", 24, Picture(TPicture::Quad)},
                      TTiffCase{"rgb_lzw.tif", 24, Picture(TPicture::Quad)},
                      TTiffCase{"rgb_deflate.tif", 24, Picture(TPicture::Quad)},
                      TTiffCase{"rgb_tiled.tif", 24, Picture(TPicture::Quad)},
                      TTiffCase{"rgb_planar.tif", 24, Picture(TPicture::Quad)},
                      TTiffCase{"rgb_bigtiff.tif", 24, Picture(TPicture::Quad)},
                      TTiffCase{"rgb_motorola.tif", 24, Picture(TPicture::Quad)},
                      TTiffCase{"rgb16.tif", 48, Picture(TPicture::Quad)},
                      TTiffCase{"palette.tif", 4, Picture(TPicture::Quad)},
                      TTiffCase{"cmyk.tif", 32, Picture(TPicture::Quad), 1},
                      TTiffCase{"grey16.tif", 16, Picture(TPicture::Grey)},
                      TTiffCase{"rgba_unassociated.tif", 32, Picture(TPicture::QuadAlpha), 1},
                      TTiffCase{"rgba_associated.tif", 32, Picture(TPicture::QuadAlpha), 1},
                      TTiffCase{"bilevel_g3.tif", 1, Bilevel}, TTiffCase{"bilevel_g4.tif", 1, Bilevel},
                      TTiffCase{"bilevel_g3.fax", 1, Bilevel},
                      TTiffCase{"bottom_up.tif", 24, Picture(TPicture::Quad)},
                      TTiffCase{"turned.tif", 24, Picture(TPicture::Quad)},
                      TTiffCase{"macbinary.tif", 24, Picture(TPicture::Quad)}),
    TFileCaseName());

// JPEG compression is lossy, so each 8-bit channel may be up to 16 away from the reference.
TEST(Tiff, JpegCompressedYCbCrComesOutClose)
{
    const TFile data = ReadFixture("tiff", "ycbcr_jpeg.tif");
    const TBitmap bitmap = DecodeBytes(Tiff, data);
    ASSERT_EQ(bitmap.Width(), PatternWidth);
    ASSERT_EQ(bitmap.Height(), PatternHeight);
    // Chroma is shared by 2 x 2 pixels and bleeds across the small quadrants:
    // look at the outer corners only.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {8, 0}, {9, 0}, {0, 5}, {1, 5}})
        for (int shift : {0, 8, 16}) {
            // Shifts 0, 8 and 16 pick the low, middle and high byte of the 0xRRGGBB value.
            const int got = static_cast<int>((bitmap.PixelRGB(x, y) >> shift) & 255);
            const int want = static_cast<int>((QuadPixel(x, y) >> shift) & 255);
            EXPECT_LE(std::abs(got - want), 16) << x << "," << y;
        }
}

// The entry of tag in the first directory, or npos.
std::size_t FindTag(const TFile& d, std::uint16_t tag)
{
    // Reads the directory offset at byte 4 as little-endian, so the file must be a little-endian
    // classic TIFF; a big-endian or BigTIFF file would be misread.
    const std::size_t ifd = Get32LE(d, 4);
    // The directory starts with a 16-bit entry count, and its entries follow at ifd + 2, 12 bytes
    // each: with the directory at 8, entry i is at 10 + 12 * i.
    const std::size_t count = d.at(ifd) | (d.at(ifd + 1) << 8);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = ifd + 2 + 12 * i;
        // The first two bytes of an entry are its tag; std::vector::at throws instead of reading
        // past the end if an offset is bad.
        if ((d.at(at) | (d.at(at + 1) << 8)) == tag)
            return at;
    }
    return std::string::npos;
}

TEST(Tiff, TruncatedAndDamagedDataIsDamaged)
{
    // Covers a strip file and a tiled file, plus LZW, deflate, G4 and JPEG data.
    for (const char* file : {"rgb_lzw.tif", "rgb_deflate.tif", "bilevel_g4.tif", "rgb_tiled.tif", "ycbcr_jpeg.tif"}) {
        SCOPED_TRACE(file);
        const TFile full = ReadFixture("tiff", file);
        // libtiff's tools put the directory last: cut the strips short instead.
        const std::size_t offsets = FindTag(full, 273);
        const std::size_t tiles = FindTag(full, 324);
        ASSERT_TRUE(offsets != std::string::npos || tiles != std::string::npos);
        TFile data = full;
        // Point every strip or tile past the end of the file.
        const std::size_t entry = offsets != std::string::npos ? offsets : tiles;
        // Bytes 4 to 7 of an entry hold its value count, and bytes 8 to 11 hold the value itself
        // when it fits, or else the offset of the value array. A single offset therefore sits in
        // the entry.
        const std::uint32_t count = Get32LE(data, entry + 4);
        if (count == 1) {
            // 100 bytes past the end, so no read of that strip can land inside the file.
            Put32LE(data, entry + 8, static_cast<std::uint32_t>(data.size() + 100));
        } else {
            const std::uint32_t table = Get32LE(data, entry + 8);
            for (std::uint32_t i = 0; i < count; ++i)
                Put32LE(data, table + 4 * i, static_cast<std::uint32_t>(data.size() + 100));
        }
        EXPECT_THROW(DecodeBytes(Tiff, data), EImageDamaged);

        // Only the 8-byte header is kept, so the directory offset it holds points outside the
        // data.
        const TFile headerOnly(full.begin(), full.begin() + 8);
        EXPECT_THROW(DecodeBytes(Tiff, headerOnly), EImageDamaged);
    }
    // A little-endian header whose directory offset, 0xFFFF, lies far past the 8-byte file.
    EXPECT_THROW(DecodeBytes(Tiff, TFile{'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0}), EImageDamaged);
    // Three bytes, shorter than any header.
    EXPECT_THROW(DecodeBytes(Tiff, TFile{'M', 'M', 0}), EImageDamaged);
}

TEST(Tiff, GarbledCompressedStripIsDamaged)
{
    TFile data = ReadFixture("tiff", "rgb_deflate.tif");
    // The code goes through the offsets table, so this fixture must have more than one strip.
    const std::size_t entry = FindTag(data, 273);
    const std::uint32_t table = Get32LE(data, entry + 8);
    const std::uint32_t first = Get32LE(data, table);
    // Byte first + 2 is the first deflate byte after the two-byte zlib header. Bits 1 and 2 of
    // that byte hold the block type, and setting both gives type 3.
    data.at(first + 2) |= 0x06;  // a reserved deflate block type
    EXPECT_THROW(DecodeBytes(Tiff, data), EImageDamaged);
}

TEST(Tiff, HeaderReaderReadsTheDirectoryAlone)
{
    // Our writer puts the directory first: keep it and lose the pixels.
    TFile data = ReadFixture("tiff", "bottom_up.tif");
    // The decoder must still report the header fields, but a full decode must fail with the pixels
    // gone.
    data.resize(data.size() - 150);
    TImageProperties props;
    ASSERT_TRUE(Tiff.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, PatternWidth);
    EXPECT_EQ(props.Height, PatternHeight);
    EXPECT_EQ(props.BitsPerPixel, 24);
    EXPECT_THROW(DecodeBytes(Tiff, data), EImageDamaged);
}

TEST(Tiff, HugeHeaderFailsBeforeAllocating)
{
    TFile data = ReadFixture("tiff", "rgba_associated.tif");
    // 256 and 257 are the width and length tags, and their values sit inline at entry + 8. 100000
    // x 100000 is ten billion pixels, so the size check must throw before any pixel buffer is
    // made.
    Put32LE(data, FindTag(data, 256) + 8, 100000);
    Put32LE(data, FindTag(data, 257) + 8, 100000);
    EXPECT_THROW(DecodeBytes(Tiff, data), EImageTooLarge);
}

// A little-endian RGB TIFF of stored rows (width x height), rowsPerStrip rows
// a strip, with the given orientation tag; uncompressed, or PackBits (each
// row as literal runs), which libtiff does not cut into smaller strips.
TFile WriteTiff(std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip, std::uint16_t orientation,
                const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& stored, bool packBits = false)
{
    // The strips are built first so their byte counts are known before the directory is laid out.
    std::vector<TFile> strips;
    for (std::uint32_t first = 0; first < height; first += rowsPerStrip) {
        TFile strip;
        // The last strip may be short: with height 25 and 10 rows a strip, the strips hold rows
        // 0-9, 10-19 and 20-24.
        for (std::uint32_t r = first; r < std::min(height, first + rowsPerStrip); ++r) {
            TFile row;
            for (std::uint32_t c = 0; c < width; ++c) {
                // Bytes go out in R, G, B order, taken from the high, middle and low byte of the
                // 0xRRGGBB value.
                const std::uint32_t rgb = stored(c, r);
                row.insert(row.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                       static_cast<std::uint8_t>(rgb)});
            }
            if (!packBits) {
                strip.insert(strip.end(), row.begin(), row.end());
                continue;
            }
            // Each PackBits literal run is a header byte n - 1 (0 to 127) followed by n bytes.
            // Runs never cross a row: a 2200-pixel row of 6600 bytes gives 51 runs of 128 and one
            // of 72.
            for (std::size_t at = 0; at < row.size(); at += 128) {
                const std::size_t n = std::min<std::size_t>(128, row.size() - at);
                strip.push_back(static_cast<std::uint8_t>(n - 1));
                strip.insert(strip.end(), row.begin() + static_cast<std::ptrdiff_t>(at),
                             row.begin() + static_cast<std::ptrdiff_t>(at + n));
            }
        }
        strips.push_back(std::move(strip));
    }
    const auto count = static_cast<std::uint32_t>(strips.size());
    // 2 + 12 * 11 + 4 = 138 bytes of directory. The last 4 bytes are the next-directory offset,
    // which stays zero and ends the chain.
    const std::uint32_t entries = 11;
    const std::uint32_t ifdSize = 2 + 12 * entries + 4;
    // With the directory at 8, the three 16-bit bit depths start at 146 and the offset table at
    // 152. With 100 strips the count table starts at 552 and the data at 952.
    const std::uint32_t bitsAt = 8 + ifdSize, offsetsAt = bitsAt + 6, countsAt = offsetsAt + 4 * count;
    std::uint32_t dataAt = countsAt + 4 * count;
    // The buffer is zero-filled up to dataAt, so the reserved and unused bytes stay zero and
    // d.size() equals dataAt before the strips go in.
    TFile d(dataAt);
    // 'II' means little-endian, 42 marks classic TIFF, and the directory follows the header at 8.
    d[0] = d[1] = 'I';
    d[2] = 42;
    Put32LE(d, 4, 8);
    d[8] = entries;
    std::size_t at = 10;
    // Writes only the low byte of the type; the high byte stays zero. The calls below add tags in
    // ascending order, as a TIFF directory needs.
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t n, std::uint32_t value) {
        d[at] = static_cast<std::uint8_t>(tag);
        d[at + 1] = static_cast<std::uint8_t>(tag >> 8);
        d[at + 2] = static_cast<std::uint8_t>(type);
        Put32LE(d, at + 4, n);
        Put32LE(d, at + 8, value);
        at += 12;
    };
    // Type 3 is SHORT and type 4 is LONG. Put32LE writes a SHORT's value into the first two bytes
    // of the value field, which is where a little-endian reader looks.
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    // Three 16-bit values need 6 bytes, more than the 4-byte field, so the entry points to bitsAt.
    entry(258, 3, 3, bitsAt);
    // 32773 selects PackBits and 1 selects no compression; 262 = 2 is RGB, 277 = 3 samples and 284
    // = 1 is interleaved samples.
    entry(259, 3, 1, packBits ? 32773 : 1);
    entry(262, 3, 1, 2);
    // A single strip's offset and byte count fit inline; more than one strip points to the tables.
    entry(273, 4, count, count == 1 ? dataAt : offsetsAt);
    entry(274, 3, 1, orientation);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, rowsPerStrip);
    entry(279, 4, count, count == 1 ? static_cast<std::uint32_t>(strips[0].size()) : countsAt);
    entry(284, 3, 1, 1);
    for (int i = 0; i < 3; ++i)
        d[bitsAt + 2 * i] = 8;
    // dataAt advances by each strip's size as the strip is appended, so every offset written is
    // where that strip lands.
    for (std::uint32_t i = 0; i < count; ++i) {
        Put32LE(d, offsetsAt + 4 * i, dataAt);
        Put32LE(d, countsAt + 4 * i, static_cast<std::uint32_t>(strips[i].size()));
        dataAt += static_cast<std::uint32_t>(strips[i].size());
        d.insert(d.end(), strips[i].begin(), strips[i].end());
    }
    return d;
}

// Each pixel gets a distinct colour up to 256 in x and y. The third value separates a position
// from its transpose: (1, 2) gives Rgb(1, 2, 13) and (2, 1) gives Rgb(2, 1, 17).
std::uint32_t Signature(std::uint32_t x, std::uint32_t y) { return Rgb(x & 255, y & 255, (x * 7 + y * 3) & 255); }

// Every orientation, through both ways of reading: 600 x 1000 in strips of 10
// rows, read in several bands with the last one short; and 2200 x 2000 in one
// PackBits strip, too tall for a band, read row by row.
class TiffLarge : public ::testing::TestWithParam<bool> {};

TEST_P(TiffLarge, DecodesEveryOrientation)
{
    const bool oneStrip = GetParam();
    // 2200 x 2000 in a single strip, or 600 x 1000 in 100 strips of 10 rows.
    const std::uint32_t W = oneStrip ? 2200 : 600, H = oneStrip ? 2000 : 1000;
    struct TCase {
        std::uint16_t Orientation;
        bool Turned;
        // stored (c, r) -> picture (x, y)
        std::function<std::pair<std::uint32_t, std::uint32_t>(std::uint32_t, std::uint32_t)> Place;
    };
    // The writer stores the Signature of Place(c, r) at stored (c, r), so a correct decoder shows
    // Signature(x, y) at every (x, y). For orientation 6 with W = 600 and H = 1000, stored (0, 0)
    // becomes picture (999, 0) in a picture 1000 wide.
    const TCase cases[] = {
        {1, false, [&](std::uint32_t c, std::uint32_t r) { return std::pair{c, r}; }},
        {2, false, [&](std::uint32_t c, std::uint32_t r) { return std::pair{W - 1 - c, r}; }},
        {3, false, [&](std::uint32_t c, std::uint32_t r) { return std::pair{W - 1 - c, H - 1 - r}; }},
        {4, false, [&](std::uint32_t c, std::uint32_t r) { return std::pair{c, H - 1 - r}; }},
        // Turned: stored W x H, picture H x W.
        {5, true, [&](std::uint32_t c, std::uint32_t r) { return std::pair{r, c}; }},
        {6, true, [&](std::uint32_t c, std::uint32_t r) { return std::pair{H - 1 - r, c}; }},
        {7, true, [&](std::uint32_t c, std::uint32_t r) { return std::pair{H - 1 - r, W - 1 - c}; }},
        {8, true, [&](std::uint32_t c, std::uint32_t r) { return std::pair{r, W - 1 - c}; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Orientation);
        const TFile data = WriteTiff(
            W, H, oneStrip ? H : 10, c.Orientation,
            [&](std::uint32_t col, std::uint32_t row) {
                const auto [x, y] = c.Place(col, row);
                return Signature(x, y);
            },
            oneStrip);
        TImageProperties props;
        // The directory-only read must report the same, already turned, size as the full decode.
        ASSERT_TRUE(Tiff.ReadImageProperties(data, props));
        const TBitmap bitmap = DecodeBytes(Tiff, data);
        ASSERT_EQ(bitmap.Width(), static_cast<int>(c.Turned ? H : W));
        ASSERT_EQ(bitmap.Height(), static_cast<int>(c.Turned ? W : H));
        EXPECT_EQ(props.Width, bitmap.Width());
        EXPECT_EQ(props.Height, bitmap.Height());
        // Every mismatch is counted, but only the first three are reported.
        int wrong = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                if (bitmap.PixelRGB(x, y) != Signature(x, y) && ++wrong < 4)
                    ADD_FAILURE() << "(" << x << "," << y << ") " << std::hex << bitmap.PixelRGB(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Strips, TiffLarge, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "OneTallStrip" : "ManyStrips"; });

TEST(Tiff, TwoThreadsKeepTheirOwnErrors)
{
    // Each of two threads decodes 300 times: one the intact file, the other a copy cut in half. A
    // fault is a good decode that throws or gives the wrong top-left pixel, or a cut decode that
    // succeeds.
    const TFile good = ReadFixture("tiff", "rgb_lzw.tif");
    TFile bad = good;
    bad.resize(bad.size() / 2);
    std::atomic<int> faults{0};
    auto run = [&](const TFile& data, bool expectGood) {
        for (int i = 0; i < 300; ++i) {
            try {
                const TBitmap bitmap = DecodeBytes(Tiff, data);
                if (!expectGood || bitmap.PixelRGB(0, 0) != 0xFF0000)
                    ++faults;
            } catch (const EImageError&) {
                if (expectGood)
                    ++faults;
            }
        }
    };
    // std::cref lets both threads read the test's own vectors.
    std::thread a(run, std::cref(good), true), b(run, std::cref(bad), false);
    a.join();
    b.join();
    EXPECT_EQ(faults, 0);
}

TEST(Tiff, ContentTestKnowsClassicBigAndMacBinaryForms)
{
    // 42 marks classic TIFF and 43 BigTIFF, and the marker must follow the byte order: 42, 0 after
    // 'II' and 0, 42 after 'MM'.
    EXPECT_TRUE(Tiff.CanLoad(TFile{'I', 'I', 42, 0}));
    EXPECT_TRUE(Tiff.CanLoad(TFile{'M', 'M', 0, 42}));
    EXPECT_TRUE(Tiff.CanLoad(TFile{'I', 'I', 43, 0}));
    EXPECT_TRUE(Tiff.CanLoad(TFile{'M', 'M', 0, 43}));
    EXPECT_FALSE(Tiff.CanLoad(TFile{'I', 'I', 0, 42}));
    EXPECT_FALSE(Tiff.CanLoad(TFile{'M', 'M', 42, 0}));

    // Changing any one of these bytes of the MacBinary copy must stop the claim. Byte 1 gets 64
    // and the others get 1; byte 129 lies inside the TIFF header that follows the 128-byte
    // MacBinary header.
    const TFile mac = ReadFixture("tiff", "macbinary.tif");
    for (std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{74}, std::size_t{82}, std::size_t{129}}) {
        TFile bad = mac;
        bad[at] = at == 1 ? 64 : 1;
        EXPECT_FALSE(Tiff.CanLoad(bad)) << at;
    }
    // None of the other formats' fixture files may be claimed as TIFF.
    ExpectClaimsNoOtherFixture(Tiff, "tiff");
}

}  // namespace
}  // namespace qr::test
