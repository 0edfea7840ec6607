/*
 * Tests the EPS decoder, which shows a file through its preview. The preview is either a TIFF
 * section found through the binary header's offset and length fields, or an EPSI hex preview
 * inside the PostScript text. Fixtures must decode to known pictures. Files with only a metafile
 * preview or none are claimed but unsupported. Patched section fields, damaged or oversize
 * previews and cut headers check how damaged, unsupported and too-large input is told apart. The
 * header reader must still get the size when the preview's pixel data is spoiled or cut off.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uEpsFormat.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

const TEpsFormat Eps;

// The file, the bit depth its header must report, and the expected colour at each pixel.
struct TEpsCase {
    const char* File;
    int BitsPerPixel;
    std::function<std::uint32_t(int, int)> Pixel;
};

class EpsFixture : public ::testing::TestWithParam<TEpsCase> {};

TEST_P(EpsFixture, DecodesThePreviewAndReadsItsHeader)
{
    const TEpsCase& c = GetParam();
    ExpectPixels(DecodeKnownFixture(Eps, "eps", c.File, c.BitsPerPixel), c.Pixel);
}

// The bilevel preview is black where exactly one of x < 5 and y < 3 holds.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, EpsFixture,
    ::testing::Values(TEpsCase{"tiff_preview.eps", 24, [](int x, int y) { return QuadPixel(x, y); }},
                      TEpsCase{"epsi_grey8.eps", 8, [](int x, int y) { return GreyRgb(GreyValue(x, y)); }},
                      TEpsCase{"epsi_bilevel1.eps", 1,
                               [](int x, int y) { return (x < 5) != (y < 3) ? 0x000000u : 0xFFFFFFu; }}),
    TFileCaseName());

// Binary header fields: PostScript at 4, metafile at 12, TIFF at 20 (offset, length).
constexpr std::size_t TiffOffset = 20;
// These are the byte offsets, within the binary header, of the TIFF section's offset and length
// fields.
constexpr std::size_t TiffLength = 24;

TEST(Eps, WithoutAPictureToShowIsUnsupported)
{
    // Both files are claimed by content yet have nothing to show. The message must tell a
    // metafile-only preview, the file starting with 'w', apart from no preview at all.
    for (const char* file : {"wmf_preview.eps", "plain.eps"}) {
        SCOPED_TRACE(file);
        const TFile data = ReadFixture("eps", file);
        EXPECT_TRUE(Eps.CanLoad(data));
        TImageProperties props;
        EXPECT_FALSE(Eps.ReadImageProperties(data, props));
        try {
            DecodeBytes(Eps, data);
            FAIL() << "decoded";
        } catch (const EImageUnsupported& e) {
            EXPECT_NE(std::string(e.what()).find(file[0] == 'w' ? "no TIFF preview" : "without a preview"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(Eps, SectionsMustLieInsideTheFile)
{
    const TFile original = ReadFixture("eps", "tiff_preview.eps");
    // An offset of 0xFFFFFFF0 plus any length overflows 32 bits. Offset 4 overlaps the header. A
    // section moved by one byte no longer starts with a TIFF header. Cutting to 29 bytes stops
    // inside the 30-byte binary header.
    const std::pair<const char*, std::function<void(TFile&)>> cases[] = {
        {"TIFF past the end", [](TFile& d) { Put32LE(d, TiffLength, Get32LE(d, TiffLength) + 1); }},
        {"TIFF offset wraps", [](TFile& d) { Put32LE(d, TiffOffset, 0xFFFFFFF0); }},
        {"TIFF inside the header", [](TFile& d) { Put32LE(d, TiffOffset, 4); }},
        {"PostScript past the end", [](TFile& d) { Put32LE(d, 8, 0x7FFFFFFF); }},
        {"TIFF section is not TIFF", [](TFile& d) { Put32LE(d, TiffOffset, Get32LE(d, TiffOffset) + 1); Put32LE(d, TiffLength, Get32LE(d, TiffLength) - 1); }},
        {"TIFF data cut short", [](TFile& d) {
             // Halves both the stated length and the file, so the section fits but the TIFF inside
             // it is short.
             const std::uint32_t cut = Get32LE(d, TiffLength) / 2;
             Put32LE(d, TiffLength, cut);
             d.resize(Get32LE(d, TiffOffset) + cut);
         }},
        {"header cut short", [](TFile& d) { d.resize(29); }},
    };
    for (const auto& [what, patch] : cases) {
        SCOPED_TRACE(what);
        TFile data = original;
        patch(data);
        EXPECT_THROW(DecodeBytes(Eps, data), EImageDamaged);
    }
}

TEST(Eps, HeaderReaderReadsTheTiffHeaderAlone)
{
    // ImageMagick writes the TIFF directory after its strips: cut into the
    // strips only, the header still tells the size.
    TFile data = ReadFixture("eps", "tiff_preview.eps");
    const std::uint32_t tiffAt = Get32LE(data, TiffOffset);
    data[tiffAt + 8] ^= 0xFF;  // inside the first strip
    TImageProperties props;
    ASSERT_TRUE(Eps.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, PatternWidth);

    TFile cut = ReadFixture("eps", "epsi_grey8.eps");
    // Half the EPSI file keeps the preview's header line, so the size is known while decoding
    // finds the hex data short.
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(Eps.ReadImageProperties(cut, props));
    EXPECT_EQ(props.Height, PatternHeight);
    EXPECT_THROW(DecodeBytes(Eps, cut), EImageDamaged);
}

TEST(Eps, DamagedPreviewsAreDamaged)
{
    const TFile original = ReadFixture("eps", "epsi_bilevel1.eps");
    const std::string text(original.begin(), original.end());
    // Returns the fixture with the first occurrence of from replaced by to.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return TFile(t.begin(), t.end());
    };
    // The preview header gives width, height, depth and line count. Removing the last hex line, or
    // claiming 7 rows, leaves rows missing; width 0 is also damage, while depth 3 is unsupported.
    EXPECT_THROW(DecodeBytes(Eps, replaced("% F800\n%%EndPreview", "%%EndPreview")), EImageDamaged);
    EXPECT_THROW(DecodeBytes(Eps, replaced("10 6 1 6", "10 7 1 7")), EImageDamaged);
    EXPECT_THROW(DecodeBytes(Eps, replaced("10 6 1 6", "0 6 1 6")), EImageDamaged);
    EXPECT_THROW(DecodeBytes(Eps, replaced("10 6 1 6", "10 6 3 6")), EImageUnsupported);
}

TEST(Eps, HugePreviewsFailBeforeAllocating)
{
    const TFile epsi = ReadFixture("eps", "epsi_grey8.eps");
    std::string text(epsi.begin(), epsi.end());
    // Width and height of 100000 in the EPSI header must be refused for their size.
    text.replace(text.find("10 6 8 6"), 8, "100000 100000 8 6");
    EXPECT_THROW(DecodeBytes(Eps, TFile(text.begin(), text.end())), EImageTooLarge);

    // The TIFF preview's width and length, found through its directory.
    TFile binary = ReadFixture("eps", "tiff_preview.eps");
    const std::uint32_t tiffAt = Get32LE(binary, TiffOffset);
    // The first directory's offset, stored 4 bytes into the TIFF, counts from the TIFF's own
    // start.
    const std::uint32_t ifd = tiffAt + Get32LE(binary, tiffAt + 4);
    const std::size_t entries = binary.at(ifd) | (binary.at(ifd + 1) << 8);
    for (std::size_t i = 0; i < entries; ++i) {
        // Each 12-byte entry is tag, type, count and value. Tags 256 and 257 are width and length,
        // rewritten here as LONG values of 100000.
        const std::size_t at = ifd + 2 + 12 * i;
        const int tag = binary.at(at) | (binary.at(at + 1) << 8);
        if (tag == 256 || tag == 257) {
            binary.at(at + 2) = 4;  // LONG
            Put32LE(binary, at + 8, 100000);
        }
    }
    EXPECT_THROW(DecodeBytes(Eps, binary), EImageTooLarge);
}

TEST(Eps, ContentTestKnowsBothForms)
{
    const auto text = [](const char* s) { return TFile(s, s + std::strlen(s)); };
    // The first line must carry EPSF. A plain PostScript document, or EPSF on a later line, is not
    // claimed, and a binary header cut to 29 bytes is too short to judge.
    EXPECT_TRUE(Eps.CanLoad(text("%!PS-Adobe-3.0 EPSF-3.0\n")));
    EXPECT_FALSE(Eps.CanLoad(text("%!PS-Adobe-3.0\n%%Pages: 2\n")));  // a PostScript document, not EPS
    EXPECT_FALSE(Eps.CanLoad(text("%!PS-Adobe-3.0\nEPSF")));
    TFile binary = ReadFixture("eps", "tiff_preview.eps");
    binary.resize(29);
    EXPECT_FALSE(Eps.CanLoad(binary));
    ExpectClaimsNoOtherFixture(Eps, "eps");
}

}  // namespace
}  // namespace qr::test
