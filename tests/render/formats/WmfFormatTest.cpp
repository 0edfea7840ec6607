/*
 * Tests the WMF decoder on fixture files and on metafiles built in memory by TWmfWriter. The
 * writer collects records as 16-bit little-endian words, each headed by its size in words and its
 * function number. Bytes() then adds an optional 22-byte placeable header, the 18-byte standard
 * header, the records and the end record. The tests check drawn pixels, sizes from either header,
 * damaged records, size and work limits, and the object table with saved states.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "render/formats/MetafileTestSupport.h"
#include "render/formats/uMetafileFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

// One decoder object serves every test.
const TWmfFormat Wmf;

std::vector<std::uint8_t> Fixture(const std::string& name) { return ReadFixture("wmf", name); }

// A metafile written in the test: standard header, records of 16-bit words, end record.
class TWmfWriter {
public:
    // The size is counted in 16-bit words: two for the size itself, one for the function, and one
    // per parameter. Record(0x020C, {10, 10}) is 5 words, or 10 bytes. It returns *this so records
    // can be chained.
    TWmfWriter& Record(std::uint16_t function, std::initializer_list<int> words)
    {
        Put32(static_cast<std::uint32_t>(3 + words.size()));
        Put16(function);
        for (int w : words)
            Put16(static_cast<std::uint16_t>(w));
        return *this;
    }
    // placeableSide 0 leaves out the placeable header.
    std::vector<std::uint8_t> Bytes(int placeableSide = 0) const
    {
        std::vector<std::uint8_t> out;
        auto put16 = [&](int v) { out.push_back(static_cast<std::uint8_t>(v)); out.push_back(static_cast<std::uint8_t>(v >> 8)); };
        if (placeableSide) {
            // The placeable key, a zero handle, a box from (0, 0) to (side, side), 96 units per
            // inch, and zeroed reserved and checksum words: 22 bytes in all.
            for (int v : {0xCDD7, 0x9AC6, 0, 0, 0, placeableSide, placeableSide, 96, 0, 0, 0})
                put16(v);
        }
        // Type 1, a header of 9 words, version 0x300, a zero file size, 8 objects, a zero largest
        // record and no parameters: 18 bytes.
        for (int v : {1, 9, 0x300, 0, 0, 8, 0, 0, 0})
            put16(v);
        out.insert(out.end(), FBody.begin(), FBody.end());
        // The end record: a size of 3 words and function 0.
        for (int v : {3, 0, 0})
            put16(v);
        return out;
    }

private:
    void Put16(std::uint16_t v) { FBody.push_back(static_cast<std::uint8_t>(v)); FBody.push_back(static_cast<std::uint8_t>(v >> 8)); }
    void Put32(std::uint32_t v) { Put16(static_cast<std::uint16_t>(v)); Put16(static_cast<std::uint16_t>(v >> 16)); }
    std::vector<std::uint8_t> FBody;
};

class WmfFixture : public ::testing::TestWithParam<TMetafileCase> {};

// ExpectDrawsCase decodes the named fixture and checks the size and pixel lists of the case.
TEST_P(WmfFixture, DrawsTheKnownShapesAtTheHeaderSize) { ExpectDrawsCase(Wmf, "wmf", GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Fixtures, WmfFixture,
    ::testing::Values(
        TMetafileCase{"shapes.wmf", 80, 40,
                 {{10, 10, Red}, {0, 0, Red}, {19, 19, Red}, {20, 10, White}, {40, 10, Blue}, {31, 1, White},
                  {20, 30, Green}, {20, 29, Green}, {20, 31, Green}, {20, 27, White}, {20, 34, White},
                  {62, 10, Black}, {70, 10, White}, {62, 30, Black}, {70, 30, Black}, {79, 39, Black},
                  {55, 10, White}, {45, 35, White}},
                 {{40, 0, Blue}, {30, 10, Blue}}},
        TMetafileCase{"window.wmf", 40, 30,
                 {{10, 10, Black}, {29, 19, Black}, {9, 10, White}, {30, 19, White}, {20, 20, White}, {20, 9, White}},
                 {}},
        TMetafileCase{"flipped.wmf", 40, 30, {{5, 25, Red}, {5, 20, Red}, {5, 29, Red}, {5, 19, White}, {5, 5, White}}, {}},
        TMetafileCase{"arcs.wmf", 80, 40,
                 {{28, 12, Red}, {21, 2, Red}, {38, 19, Red}, {12, 12, White}, {12, 28, White}, {28, 28, White},
                  {60, 20, Blue}, {46, 20, Blue}, {60, 6, Blue}, {45, 5, White}, {74, 34, White}, {44, 20, White}},
                 {}}),
    TMetafileCaseName());

TEST(Wmf, EmbeddedBitmapIsDecodedAndStretched)
{
    // Needs the bitmap decoder behind the "rle" key.
    const TBitmap bitmap = DecodeBytes(Wmf, Fixture("dib.wmf"));
    ASSERT_EQ(bitmap.Width(), 20);
    ASSERT_EQ(bitmap.Height(), 10);
    // The embedded bitmap is stretched to 20 x 10.
    ExpectPixels(bitmap, {{2, 2, Red}, {17, 2, 0x00FF00}, {2, 7, Blue}, {17, 7, White}, {9, 4, Red}, {10, 5, White}});
}

TEST(Wmf, ContentTestClaimsOnlyMetafiles)
{
    // The decoder must claim its own fixtures and no other fixture files.
    ExpectClaimsOnlyOwnFixtures(Wmf, "wmf", {"wmf"});
    std::vector<std::uint8_t> data = Fixture("window.wmf");
    for (std::size_t at : {0u, 2u, 4u}) {
        std::vector<std::uint8_t> bad = data;
        bad[at] = 7;  // type, header size, version
        EXPECT_FALSE(Wmf.CanLoad(bad)) << at;
    }
}

TEST(Wmf, HeaderAloneGivesThePlaceableSize)
{
    std::vector<std::uint8_t> data = Fixture("shapes.wmf");
    // 22 bytes of placeable header plus 18 of standard header, with no records.
    data.resize(22 + 18);
    TImageProperties props;
    ASSERT_TRUE(Wmf.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, 80);
    EXPECT_EQ(props.Height, 40);
    // Without the placeable header the size comes from the records.
    std::vector<std::uint8_t> bare = Fixture("window.wmf");
    bare.resize(18);
    // Without a placeable header the size comes from the records, and they have been cut away.
    EXPECT_FALSE(Wmf.ReadImageProperties(bare, props));
    EXPECT_THROW(DecodeBytes(Wmf, bare), EImageDamaged);
}

TEST(Wmf, PlaceableSizeRoundsAndIsAtLeastOnePixel)
{
    TImageProperties props;
    // 10 units at 1440 per inch: 0.67 pixels, rounded to 1; 1000 units: 66.7, rounded to 67.
    std::vector<std::uint8_t> data = Fixture("shapes.wmf");
    // Bytes 10 to 13 are the box's right and bottom, here 10 and 0x03E8 = 1000 units, and the
    // fixture gives 1440 units per inch.
    data[10] = 10, data[11] = 0, data[12] = 0xE8, data[13] = 3;
    ASSERT_TRUE(Wmf.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, 1);
    EXPECT_EQ(props.Height, 67);
}

TEST(Wmf, RefusesDamagedRecords)
{
    // Sets a window, then draws a rectangle. The fault cases below are built from this file or
    // from the same first record.
    const std::vector<std::uint8_t> good = TWmfWriter().Record(0x020C, {10, 10}).Record(0x041B, {8, 8, 2, 2}).Bytes();
    EXPECT_NO_THROW(DecodeBytes(Wmf, good));
    struct TCase {
        const char* What;
        std::vector<std::uint8_t> Data;
    };
    std::vector<TCase> damaged;
    {
        std::vector<std::uint8_t> d = good;
        // 18 header bytes plus the 10-byte first record puts the second record's size field at
        // offset 28.
        d[18 + 10] = 0, d[18 + 11] = 0, d[18 + 12] = 0, d[18 + 13] = 0;  // second record: size 0
        damaged.push_back({"record size 0", d});
        d = good;
        // A size of 0x7FFF words is far longer than the file.
        d[18 + 10] = 0xFF, d[18 + 11] = 0x7F;
        damaged.push_back({"record past the end", d});
        d = good;
        // Removes the 6-byte end record and the last 2 bytes of the 14-byte rectangle.
        d.resize(good.size() - 8);
        damaged.push_back({"cut inside a record", d});
    }
    damaged.push_back({"polygon claims more points",
                       TWmfWriter().Record(0x020C, {10, 10}).Record(0x0324, {5, 0, 0, 8, 0, 8, 8}).Bytes()});
    damaged.push_back({"negative point count", TWmfWriter().Record(0x020C, {10, 10}).Record(0x0325, {-1}).Bytes()});
    damaged.push_back({"poly-polygon counts past the record",
                       TWmfWriter().Record(0x020C, {10, 10}).Record(0x0538, {2, 3, 300, 0, 0, 5, 0, 5, 5}).Bytes()});
    damaged.push_back({"rectangle without its corners", TWmfWriter().Record(0x020C, {10, 10}).Record(0x041B, {8}).Bytes()});
    damaged.push_back({"placeable header with zero units per inch", [] {
                           std::vector<std::uint8_t> d = Fixture("shapes.wmf");
                           // Bytes 14 and 15 are the placeable units per inch; zero would divide
                           // the box.
                           d[14] = d[15] = 0;
                           return d;
                       }()});
    damaged.push_back({"placeable header without a metafile header", [] {
                           std::vector<std::uint8_t> d = Fixture("shapes.wmf");
                           // Byte 22 is the first byte after the placeable header, where the
                           // standard header's type word begins.
                           d[22] = 9;
                           return d;
                       }()});
    for (const TCase& c : damaged) {
        SCOPED_TRACE(c.What);
        EXPECT_THROW(DecodeBytes(Wmf, c.Data), EImageDamaged);
    }
}

TEST(Wmf, HugeClaimsFailBeforeAllocating)
{
    std::vector<std::uint8_t> placeable = Fixture("shapes.wmf");
    placeable[10] = placeable[12] = 0xFF, placeable[11] = placeable[13] = 0x7F;  // 32767 units
    placeable[14] = 1, placeable[15] = 0;                                         // at 1 per inch
    TImageProperties props;
    ASSERT_TRUE(Wmf.ReadImageProperties(placeable, props));
    // 32767 units at 1 unit per inch is 32767 inches, or 3145632 pixels at 96 each.
    EXPECT_EQ(props.Width, 32767 * 96);
    EXPECT_THROW(DecodeBytes(Wmf, placeable), EImageTooLarge);
    // Without a placeable header, a 30000 x 30000 window sets the size, which must also be
    // refused.
    EXPECT_THROW(DecodeBytes(Wmf, TWmfWriter().Record(0x020C, {30000, 30000}).Bytes()), EImageTooLarge);
}

TEST(Wmf, DrawingBeyondItsWorkBudgetIsRefused)
{
    // 100 x 100 pixels: a score of full-picture rectangles is a drawing; thousands
    // are a file built to keep the decoder busy.
    auto rectangles = [](int count) {
        TWmfWriter w;
        // 0x020C takes height, then width, and the 0x041B rectangles take bottom, right, top and
        // left.
        w.Record(0x020C, {100, 100});
        for (int i = 0; i < count; ++i)
            w.Record(0x041B, {100, 100, 0, 0});
        return w.Bytes();
    };
    EXPECT_NO_THROW(DecodeBytes(Wmf, rectangles(20)));
    // Refused as unsupported rather than damaged.
    EXPECT_THROW(DecodeBytes(Wmf, rectangles(5000)), EImageUnsupported);
}

TEST(Wmf, WindowSetByTheRecordsFillsThePlaceablePicture)
{
    // A 40-pixel placeable box whose records draw in a 10-unit window: 4 pixels a unit.
    const std::vector<std::uint8_t> data =
        TWmfWriter().Record(0x020C, {10, 10}).Record(0x012D, {0}).Record(0x041B, {5, 5, 0, 0}).Bytes(40);
    const TBitmap bitmap = DecodeBytes(Wmf, data);
    ASSERT_EQ(bitmap.Width(), 40);
    // The default pen outlines the default white brush: black on rows and columns 0 and 19.
    ExpectPixels(bitmap, {{0, 10, Black}, {19, 10, Black}, {10, 19, Black}, {10, 10, White}, {25, 10, White}}, 0);
}

TEST(Wmf, ObjectTableAndSavedStates)
{
    // Slot 0 a red brush, slot 1 a font; the brush is deleted and a blue one takes slot 0.
    // A saved state keeps the red brush; restoring brings it back.
    TWmfWriter w;
    // The window is 10 high and 30 wide, so the three rectangles fill the thirds from x 0 to 10,
    // 10 to 20 and 20 to 30. The brush colours are little-endian colour values: 0x000000FF for red
    // and 0x00FF0000 for blue.
    w.Record(0x020C, {10, 30})
        .Record(0x02FC, {0, 0x00FF, 0, 0})
        .Record(0x02FB, {-12, 0, 0, 0, 400, 0, 0, 0, 0})
        .Record(0x012D, {0})
        .Record(0x001E, {})
        .Record(0x01F0, {0})
        .Record(0x02FC, {0, 0, 0x00FF, 0})
        .Record(0x012D, {0})
        .Record(0x041B, {10, 10, 0, 0})
        .Record(0x0127, {-1})
        .Record(0x041B, {10, 20, 0, 10})
        .Record(0x012D, {1})  // the font: the brush stays
        .Record(0x041B, {10, 30, 0, 20});
    const TBitmap bitmap = DecodeBytes(Wmf, w.Bytes());
    // Pixel 5 is inside the first rectangle, 15 the second and 25 the third.
    ExpectPixels(bitmap, {{5, 5, Blue}, {15, 5, Red}, {25, 5, Red}});
}

}  // namespace
}  // namespace qr::test
