/*
 * Tests the enhanced-metafile renderer on fixture files and on files built in place by TEmfWriter.
 * The writer lays out an 88-byte header record, then the records added through chained Record
 * calls, then a 20-byte end record. Header fields are patched at fixed offsets: bounds at 8, frame
 * at 24, signature at 40, reference-device pixels at 72 and millimetres at 80. The cases cover the
 * picture size taken from the frame and device, map modes and arc direction, records whose sizes
 * or counts overrun their bytes, the size and work limits, and hostile transforms and handles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "render/formats/MetafileTestSupport.h"
#include "render/formats/uMetafileFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

const TEmfFormat Emf;

std::vector<std::uint8_t> Fixture(const std::string& name) { return ReadFixture("emf", name); }

// An enhanced metafile written in the test: the header of a width x height
// picture at 4 pixels a millimetre, records of 32-bit fields, the end record.
class TEmfWriter {
public:
    // The size is only stored here. Bytes uses it for the header's bounds and frame.
    TEmfWriter(int width, int height) : FWidth(width), FHeight(height) {}
    // Appends one record: its type, its byte size of 8 + 4 per field, then each field as a
    // little-endian 32-bit word. Returns the writer so calls chain. The header and end record are
    // added only by Bytes.
    TEmfWriter& Record(std::uint32_t type, std::initializer_list<std::uint32_t> fields)
    {
        Put(type);
        Put(static_cast<std::uint32_t>(8 + 4 * fields.size()));
        for (std::uint32_t f : fields)
            Put(f);
        return *this;
    }
    // Gives the bits of a float as one 32-bit field, for records that carry floating-point values
    // such as transforms.
    static std::uint32_t F(float f)
    {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    }
    std::vector<std::uint8_t> Bytes() const
    {
        // A separate writer builds the header record, so the body's own records start at byte 88
        // of the output.
        TEmfWriter head(0, 0);
        const std::uint32_t w = static_cast<std::uint32_t>(FWidth), h = static_cast<std::uint32_t>(FHeight);
        // These 20 fields make an 88-byte record: bounds 0..w-1 and 0..h-1 inclusive, a frame of
        // 25 hundredths of a millimetre a pixel, zero byte and record counts, 4 handles, and a
        // reference device of 1000 pixels over 250 millimetres, which is 4 pixels a millimetre.
        head.Record(1, {0, 0, w - 1, h - 1, 0, 0, w * 25, h * 25, 0x464D4520, 0x10000, 0, 0, 4, 0, 0, 0, 1000, 1000,
                        250, 250});
        std::vector<std::uint8_t> out = head.FBody;
        out.insert(out.end(), FBody.begin(), FBody.end());
        // The end record has three fields, 20 bytes in all, which is why tests strip or insert at
        // size - 20.
        const std::vector<std::uint8_t> end = TEmfWriter(0, 0).Record(14, {0, 16, 20}).FBody;
        out.insert(out.end(), end.begin(), end.end());
        return out;
    }

private:
    // Writes v low byte first.
    void Put(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            FBody.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    int FWidth, FHeight;
    std::vector<std::uint8_t> FBody;
};

class EmfFixture : public ::testing::TestWithParam<TMetafileCase> {};

TEST_P(EmfFixture, DrawsTheKnownShapesAtTheFrameSize) { ExpectDrawsCase(Emf, "emf", GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EmfFixture,
    ::testing::Values(
        TMetafileCase{"shapes.emf", 80, 40,
                 {{10, 10, Red}, {0, 0, Red}, {19, 19, Red}, {20, 10, White}, {40, 10, Blue}, {31, 1, White},
                  {20, 30, Green}, {20, 29, Green}, {20, 31, Green}, {20, 27, White}, {20, 34, White},
                  {62, 10, Black}, {70, 10, White}, {62, 30, Black}, {70, 30, Black}, {79, 39, Black}},
                 {{40, 0, Blue}, {30, 10, Blue}}},
        TMetafileCase{"transform.emf", 40, 30,
                 {{20, 15, Black}, {10, 5, Black}, {29, 24, Black}, {9, 15, White}, {30, 15, White},
                  {35, 5, Red}, {30, 0, Red}, {39, 9, Red}, {35, 10, White},
                  {8, 25, Blue}, {6, 20, Blue}, {9, 29, Blue}, {5, 25, White}, {8, 18, White}},
                 {}},
        TMetafileCase{"paths.emf", 40, 30,
                 {{10, 10, Green}, {17, 10, Green}, {25, 10, Blue}, {20, 19, Blue}, {29, 0, Blue}, {35, 5, Green},
                  {35, 15, White}, {10, 22, White}, {20, 25, Red}, {0, 25, Red}, {20, 28, White}},
                 {{20, 24, 0xFF8080}, {20, 26, 0xFF8080}}}),
    TMetafileCaseName());

TEST(Emf, EmbeddedBitmapIsDecodedAndStretched)
{
    // Needs the bitmap decoder behind the "rle" key.
    const TBitmap bitmap = DecodeBytes(Emf, Fixture("dib.emf"));
    ASSERT_EQ(bitmap.Width(), 20);
    ASSERT_EQ(bitmap.Height(), 10);
    ExpectPixels(bitmap, {{2, 2, Red}, {17, 2, 0x00FF00}, {2, 7, Blue}, {17, 7, White}, {9, 4, Red}, {10, 5, White}});
}

TEST(Emf, ContentTestClaimsOnlyEnhancedMetafiles)
{
    ExpectClaimsOnlyOwnFixtures(Emf, "emf", {"emf"});
    std::vector<std::uint8_t> data = Fixture("shapes.emf");
    // Byte 41 lies inside the signature at offsets 40 to 43. Byte 0 is the low byte of the first
    // record's type, which has to be the header's 1.
    data[41] = 'X';
    EXPECT_FALSE(Emf.CanLoad(data));
    data = Fixture("shapes.emf");
    data[0] = 2;
    EXPECT_FALSE(Emf.CanLoad(data));
}

TEST(Emf, HeaderAloneGivesTheSize)
{
    std::vector<std::uint8_t> data = Fixture("shapes.emf");
    // 108 bytes still hold the whole header, while 60 stop inside it, before the device and
    // millimetre fields.
    data.resize(108);
    TImageProperties props;
    ASSERT_TRUE(Emf.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, 80);
    EXPECT_EQ(props.Height, 40);
    data.resize(60);
    EXPECT_FALSE(Emf.ReadImageProperties(data, props));
    EXPECT_THROW(DecodeBytes(Emf, data), EImageDamaged);
}

TEST(Emf, SizeFollowsTheReferenceDeviceAndFallsBackToTheBounds)
{
    // The same frame on a device of 2 pixels a millimetre is half the size; the
    // records, in device pixels, keep their scale, so less of the drawing shows.
    std::vector<std::uint8_t> data = Fixture("shapes.emf");
    // Offsets 80 and 84 hold the reference size in millimetres. Set to 500 each, the device gives
    // 2 pixels a millimetre instead of 4, so the 80 x 40 frame comes out 40 x 20.
    Put32LE(data, 80, 500);
    Put32LE(data, 84, 500);
    TImageProperties props;
    ASSERT_TRUE(Emf.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, 40);
    EXPECT_EQ(props.Height, 20);
    const TBitmap half = DecodeBytes(Emf, data);
    ExpectPixels(half, {{5, 5, Red}, {20, 5, White}, {35, 5, Blue}});

    // No frame: the bounds (inclusive device pixels).
    data = Fixture("shapes.emf");
    // Zeroes the four frame fields at offsets 24 to 39, so the size has to come from the bounds.
    for (std::size_t at = 24; at < 40; at += 4)
        Put32LE(data, at, 0);
    ASSERT_TRUE(Emf.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, 80);
    EXPECT_EQ(props.Height, 40);
    ExpectPixels(DecodeBytes(Emf, data), {{10, 10, Red}, {40, 10, Blue}});
}

TEST(Emf, MapModes)
{
    // Isotropic: window 100 x 50 onto viewport 10 x 10 keeps the aspect, 0.1 each way.
    const std::uint32_t blackBrush = 0x80000004, nullPen = 0x80000008;
    // Selects the black stock brush and the null pen, sets map mode 7, then the window and
    // viewport extents, and fills the rectangle 0,0,100,50. At 0.1 a unit it covers 10 x 5 pixels,
    // so (9, 4) is black while (12, 2) and (5, 7) are white.
    const TBitmap iso = DecodeBytes(Emf, TEmfWriter(20, 20)
                                             .Record(37, {blackBrush}).Record(37, {nullPen})
                                             .Record(17, {7}).Record(9, {100, 50}).Record(11, {10, 10})
                                             .Record(43, {0, 0, 100, 50}).Bytes());
    ExpectPixels(iso, {{5, 2, Black}, {9, 4, Black}, {5, 7, White}, {12, 2, White}});
    // Low metric: 0.1 mm a unit, y up; at 4 pixels a millimetre 0.4 pixels a unit.
    const TBitmap metric = DecodeBytes(Emf, TEmfWriter(30, 20)
                                                .Record(37, {blackBrush}).Record(37, {nullPen})
                                                .Record(17, {2}).Record(43, {0, 0, 50, static_cast<std::uint32_t>(-25)})
                                                .Bytes());
    // The 50 by -25 unit rectangle spans 20 x 10 pixels down from the top-left corner, leaving
    // (22, 5) and (10, 12) white.
    ExpectPixels(metric, {{10, 5, Black}, {19, 9, Black}, {10, 12, White}, {22, 5, White}});
}

TEST(Emf, ArcDirectionChoosesTheSlice)
{
    // A pie from the ray to the right to the ray upwards, box 0..40: counter-clockwise
    // it is the top-right quarter, clockwise the other three.
    auto pie = [](std::uint32_t direction) {
        // Record 57 sets the arc direction and record 47 draws the pie in box 0,0,40,40, from the
        // point (40, 20) on the right to (20, 0) at the top.
        return DecodeBytes(Emf, TEmfWriter(40, 40)
                                    .Record(37, {0x80000004}).Record(37, {0x80000008}).Record(57, {direction})
                                    .Record(47, {0, 0, 40, 40, 40, 20, 20, 0}).Bytes());
    };
    ExpectPixels(pie(1), {{28, 12, Black}, {12, 12, White}, {12, 28, White}, {28, 28, White}});
    ExpectPixels(pie(2), {{28, 12, White}, {12, 12, Black}, {12, 28, Black}, {28, 28, Black}});
}

TEST(Emf, RefusesDamagedRecords)
{
    // Each writer copied from base starts with base's empty body, so every case is a single record
    // between a fresh header and the end record.
    const TEmfWriter base(10, 10);
    const std::vector<std::uint8_t> good = TEmfWriter(base).Record(43, {2, 2, 8, 8}).Bytes();
    EXPECT_NO_THROW(DecodeBytes(Emf, good));
    struct TCase {
        const char* What;
        std::vector<std::uint8_t> Data;
    };
    std::vector<TCase> damaged;
    {
        std::vector<std::uint8_t> d = good;
        // 88 + 4 is the size field of the rectangle record that follows the 88-byte header.
        Put32LE(d, 88 + 4, 0);
        damaged.push_back({"record size 0", d});
        d = good;
        Put32LE(d, 88 + 4, 4);
        damaged.push_back({"record size below its own fields", d});
        d = good;
        Put32LE(d, 88 + 4, 0x7FFFFFF0);
        damaged.push_back({"record past the end", d});
        d = good;
        // Dropping 24 bytes removes the 20-byte end record and the rectangle's last 4 bytes.
        d.resize(d.size() - 24);
        damaged.push_back({"cut inside a record", d});
        d = good;
        // Offset 4 is the header record's own size.
        Put32LE(d, 4, 40);
        damaged.push_back({"header record shorter than a header", d});
    }
    // The count claims 1000 points where two follow. The 16-bit polyline claims 3 points but
    // carries one word, which is a single point.
    damaged.push_back({"polygon claims more points", TEmfWriter(base).Record(3, {0, 0, 9, 9, 1000, 0, 0, 5, 5}).Bytes()});
    damaged.push_back({"16-bit polyline claims more points", TEmfWriter(base).Record(87, {0, 0, 9, 9, 3, 0}).Bytes()});
    // Polygons of 3 and 1 points add up to 4, more than the stated total of 3.
    damaged.push_back({"poly-polygon counts exceed the points",
                       TEmfWriter(base).Record(8, {0, 0, 9, 9, 2, 3, 3, 1, 0, 0, 5, 0, 5, 5}).Bytes()});
    // Counts for 0x40000000 polygons could not fit in a record of this size.
    damaged.push_back({"poly-polygon with more polygons than the record holds",
                       TEmfWriter(base).Record(91, {0, 0, 9, 9, 0x40000000, 0}).Bytes()});
    damaged.push_back({"rectangle without its corners", TEmfWriter(base).Record(43, {2, 2}).Bytes()});
    // The 18 fields make an 80-byte record, yet the bitmap header is placed at offset 80 and its
    // bits at 120, both at or past the record's end.
    damaged.push_back({"bitmap outside its record",
                       TEmfWriter(base).Record(81, {0, 0, 9, 9, 0, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0xCC0020, 10, 10})
                           .Bytes()});
    for (const TCase& c : damaged) {
        SCOPED_TRACE(c.What);
        EXPECT_THROW(DecodeBytes(Emf, c.Data), EImageDamaged);
    }
}

TEST(Emf, HugeFrameFailsBeforeAllocating)
{
    std::vector<std::uint8_t> data = Fixture("shapes.emf");
    // Offsets 32 and 36 are the frame's right and bottom edges. 0x7FFFFFFF hundredths of a
    // millimetre is far beyond the size limit.
    Put32LE(data, 32, 0x7FFFFFFF);
    Put32LE(data, 36, 0x7FFFFFFF);
    EXPECT_THROW(DecodeBytes(Emf, data), EImageTooLarge);
    data = Fixture("shapes.emf");
    // 100000 * 25 hundredths of a millimetre is 100000 pixels at 4 a millimetre. The size is still
    // reported, but decoding refuses it.
    Put32LE(data, 32, 100000 * 25);
    Put32LE(data, 36, 100000 * 25);
    TImageProperties props;
    ASSERT_TRUE(Emf.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, 100000);
    EXPECT_THROW(DecodeBytes(Emf, data), EImageTooLarge);
}

TEST(Emf, DrawingBeyondItsWorkBudgetIsRefused)
{
    // Each rectangle covers the whole 100 x 100 picture. Twenty fit the work budget; 5000 exceed
    // it and must be refused as unsupported.
    auto rectangles = [](int count) {
        TEmfWriter w(100, 100);
        for (int i = 0; i < count; ++i)
            w.Record(43, {0, 0, 100, 100});
        return w.Bytes();
    };
    EXPECT_NO_THROW(DecodeBytes(Emf, rectangles(20)));
    EXPECT_THROW(DecodeBytes(Emf, rectangles(5000)), EImageUnsupported);
    // One wide polyline of many points costs its pieces, bounded the same way.
    TEmfWriter w(100, 100);
    // Record 95 creates pen 1 with width 200 and record 37 selects it, so every piece of the
    // polyline below is drawn wide.
    w.Record(95, {1, 0, 0, 0, 0, 0x10000, 200, 0, 0, 0, 0}).Record(37, {1});
    std::vector<std::uint8_t> data = w.Bytes();
    // Builds a 16-bit polyline record of 20000 points. The writer's header and end record are cut
    // away, and the size is set to 28 bytes of type, size, bounds and count plus 4 bytes a point.
    std::vector<std::uint8_t> poly = TEmfWriter(0, 0).Record(87, {0, 0, 99, 99, 20000}).Bytes();
    poly.erase(poly.begin(), poly.begin() + 88);                   // the record alone
    poly.resize(poly.size() - 20);                                 // without the end record
    Put32LE(poly, 4, static_cast<std::uint32_t>(28 + 20000 * 4));
    // The points zigzag between x 10 and x 90 while y steps through 0 to 99.
    for (int i = 0; i < 20000; ++i)
        for (std::uint8_t b : {std::uint8_t(i % 2 ? 90 : 10), std::uint8_t(0), std::uint8_t(i % 100), std::uint8_t(0)})
            poly.push_back(b);
    // The record goes in just before the 20-byte end record.
    data.insert(data.end() - 20, poly.begin(), poly.end());
    EXPECT_THROW(DecodeBytes(Emf, data), EImageUnsupported);
}

TEST(Emf, HostileTransformsAndHandlesAreHarmless)
{
    const float inf = INFINITY;
    const std::uint32_t big = TEmfWriter::F(3e38f), nan = TEmfWriter::F(NAN);
    // These files hold world transforms whose values overflow or are NaN and infinite, extreme
    // line and arc coordinates under map mode 8, out-of-range object handles and restore levels,
    // and path records in an odd order.
    std::vector<std::vector<std::uint8_t>> files = {
        TEmfWriter(20, 20).Record(35, {big, 0, 0, big, big, 0}).Record(42, {0, 0, 10, 10}).Record(43, {0xFFFFFFFB, 0xFFFFFFFB, 5, 5}).Bytes(),
        TEmfWriter(20, 20).Record(35, {nan, 0, 0, TEmfWriter::F(inf), 0, 0}).Record(42, {0, 0, 10, 10}).Bytes(),
        TEmfWriter(20, 20).Record(36, {big, 0, 0, big, 0, 0, 3}).Record(36, {big, 0, 0, big, 0, 0, 3})
            .Record(54, {0x7FFFFFFF, 0x80000000}).Bytes(),
        TEmfWriter(20, 20).Record(17, {8}).Record(9, {1, 1}).Record(11, {0x7FFFFFFF, 0x7FFFFFFF})
            .Record(45, {0x80000000, 0x80000000, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 5, 5}).Bytes(),
        TEmfWriter(20, 20).Record(39, {0xFFFFFFFF, 0, 0, 0}).Record(37, {0xFFFFFFFF}).Record(40, {0x7FFFFFFF})
            .Record(37, {0x80000000 | 12345}).Record(34, {0x80000000}).Record(34, {5}).Bytes(),
        TEmfWriter(20, 20).Record(60, {}).Record(62, {0, 0, 0, 0}).Record(61, {}).Record(59, {}).Record(59, {}).Bytes(),
    };
    // A file passes if it either raises an EImageError or decodes to the 20-pixel width its header
    // gives. Any other exception, a crash or a hang fails it.
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        TBitmap bitmap;
        try {
            bitmap = DecodeBytes(Emf, files[i]);
        } catch (const EImageError&) {
            continue;
        }
        EXPECT_EQ(bitmap.Width(), 20);
    }
}

}  // namespace
}  // namespace qr::test
