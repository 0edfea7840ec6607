// GIF, WebP, AVIF, HEIF and JPEG XL: the formats decoded through their own
// libraries, from fixtures made by those libraries' tools (see each
// fixture folder's generate.sh).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/formats/uExifOrientation.h"
#include "render/uImageErrors.h"
#include "render/uImageLoader.h"
#include "uTempFolder.h"

namespace qr::test {
namespace {

const TImageFormat& FormatOf(const std::string& key)
{
    return *TFormatRegistry::Instance().FindByKey(key)->Format;
}

std::uint32_t White(int, int)
{
    return 0xFFFFFF;
}

struct TLibraryCase {
    const char* File;  // key/name
    std::function<std::uint32_t(int, int)> Picture;
    int Tolerance;  // per channel: 0 for lossless coding
    int BitsPerPixel;
};

std::string KeyOf(const std::string& file)
{
    return file.substr(0, file.find('/'));
}
std::string NameOf(const std::string& file)
{
    return file.substr(file.find('/') + 1);
}

class LibraryFormat : public ::testing::TestWithParam<TLibraryCase> {};

// Reads a 24 x 16 grid fixture's header and decodes it: both say 24 x 16.
void DecodeGridFixture(const std::string& file, TBitmap& bitmap)
{
    const TImageFormat& format = FormatOf(KeyOf(file));
    const TFile data = ReadFixture(KeyOf(file), NameOf(file));
    TImageProperties props;
    ASSERT_TRUE(format.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, 24);
    EXPECT_EQ(props.Height, 16);
    bitmap = DecodeBytes(format, data);
    ASSERT_EQ(bitmap.Width(), 24);
    ASSERT_EQ(bitmap.Height(), 16);
}

TEST_P(LibraryFormat, DecodesTheKnownPictureAndReadsItsHeader)
{
    const TLibraryCase& c = GetParam();
    const TImageFormat& format = FormatOf(KeyOf(c.File));
    const TFile data = ReadFixture(KeyOf(c.File), NameOf(c.File));
    EXPECT_EQ(IdentifiedKey(data), KeyOf(c.File));
    TImageProperties props;
    ASSERT_TRUE(format.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, PatternWidth);
    EXPECT_EQ(props.Height, PatternHeight);
    EXPECT_EQ(props.BitsPerPixel, c.BitsPerPixel);
    ExpectPixels(DecodeBytes(format, data), c.Picture, c.Tolerance);
}

std::uint32_t Quad(int x, int y)
{
    return QuadPixel(x, y);
}
std::uint32_t QuadAlpha(int x, int y)
{
    return Expected(TPicture::QuadAlpha, x, y);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LibraryFormat,
    ::testing::Values(TLibraryCase{"gif/quad.gif", Quad, 0, 3}, TLibraryCase{"gif/interlaced.gif", Quad, 0, 3},
                      // The transparent colour (green, top right) comes out white.
                      TLibraryCase{"gif/transparent.gif",
                                   [](int x, int y) { return x >= 5 && y < 3 ? 0xFFFFFF : QuadPixel(x, y); }, 0, 3},
                      TLibraryCase{"gif/animated.gif", Quad, 0, 3},
                      // A 6 x 4 frame at (2, 1): the rest of the screen is white.
                      TLibraryCase{"gif/framed.gif",
                                   [](int x, int y) {
                                       return x >= 2 && x < 8 && y >= 1 && y < 5 ? QuadPixel(x - 2, y - 1)
                                                                                 : White(x, y);
                                   },
                                   0, 2},
                      TLibraryCase{"webp/lossless.webp", Quad, 0, 24},
                      TLibraryCase{"webp/alpha.webp", QuadAlpha, 1, 32},
                      TLibraryCase{"webp/animated.webp", Quad, 0, 24}, TLibraryCase{"avif/lossless.avif", Quad, 0, 24},
                      TLibraryCase{"avif/alpha.avif", QuadAlpha, 1, 32}, TLibraryCase{"jxl/lossless.jxl", Quad, 0, 24},
                      TLibraryCase{"jxl/alpha.jxl", QuadAlpha, 1, 32}, TLibraryCase{"jxl/container.jxl", Quad, 0, 24}),
    [](const auto& param) {
        std::string name = param.param.File;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// The grid of ../orientation.py (24 x 16, solid 8 x 8 blocks) coded lossily,
// chroma subsampled: each block's middle within the codec's tolerance.
constexpr std::uint32_t GridBlocks[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};

class LossyGrid : public ::testing::TestWithParam<const char*> {};

TEST_P(LossyGrid, EachBlockKeepsItsColour)
{
    const std::string file = GetParam();
    EXPECT_EQ(IdentifiedKey(ReadFixture(KeyOf(file), NameOf(file))), KeyOf(file));
    TBitmap bitmap;
    ASSERT_NO_FATAL_FAILURE(DecodeGridFixture(file, bitmap));
    for (int block = 0; block < 6; ++block)
        ExpectPixels(bitmap, {{(block % 3) * 8 + 4, (block / 3) * 8 + 4, GridBlocks[block]}}, 40);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LossyGrid,
                         ::testing::Values("webp/lossy.webp", "avif/lossy.avif", "heif/grid.heic", "jxl/lossy.jxl"));

// HEIF keeps alpha in an auxiliary picture: clear parts come out white.
TEST(LibraryFormats, HeifAlphaIsPutOverWhite)
{
    const TFile data = ReadFixture("heif", "alpha.heic");
    TImageProperties props;
    ASSERT_TRUE(FormatOf("heif").ReadImageProperties(data, props));
    EXPECT_EQ(props.BitsPerPixel, 32);
    const TBitmap bitmap = DecodeBytes(FormatOf("heif"), data);
    ASSERT_EQ(bitmap.Width(), PatternWidth);
    ExpectPixels(bitmap, {{1, 1, 0xFF0000}, {8, 1, 0xFFFFFF}, {1, 4, 0x0000FF}}, 48);
}

// A premultiplied colour goes over white without being darkened again: the
// right half, cyan (60, 210, 210) at alpha 128, gives (157, 232, 232).
TEST(LibraryFormats, HeifPremultipliedAlphaIsPutOverWhiteAsStored)
{
    const TFile data = ReadFixture("heif", "premultiplied.heic");
    const TBitmap bitmap = DecodeBytes(FormatOf("heif"), data);
    ASSERT_EQ(bitmap.Width(), PatternWidth);
    ASSERT_EQ(bitmap.Height(), PatternHeight);
    ExpectPixels(
        bitmap, [](int x, int) { return x < 5 ? Rgb(60, 210, 210) : Rgb(157, 232, 232); }, 1);
}

TEST(LibraryFormats, EachContentTestClaimsItsOwnFilesOnly)
{
    ExpectClaimsOnlyOwnFixtures(FormatOf("gif"), "gif", {"gif"});
    ExpectClaimsOnlyOwnFixtures(FormatOf("webp"), "webp", {"webp"});
    ExpectClaimsOnlyOwnFixtures(FormatOf("avif"), "avif", {"avif"});
    ExpectClaimsOnlyOwnFixtures(FormatOf("heif"), "heif", {"heic"});
    ExpectClaimsOnlyOwnFixtures(FormatOf("jxl"), "jxl", {"jxl"});
}

TEST(LibraryFormats, AreRegisteredAfterTheOthersInOrder)
{
    const auto entries = TFormatRegistry::Instance().Entries();
    ASSERT_EQ(entries.size(), 24u);
    const char* keys[] = {"gif", "webp", "avif", "heif", "jxl"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[19 + static_cast<std::size_t>(i)].Order, 20 + i);
        EXPECT_EQ(entries[19 + static_cast<std::size_t>(i)].Key, keys[i]);
        EXPECT_TRUE(entries[19 + static_cast<std::size_t>(i)].FoundByContent);
    }
    for (const char* ext : {"gif", "WEBP", "avif", "heic", "HEIF", "hif", "jxl"})
        EXPECT_NE(TFormatRegistry::Instance().FindByExtension(ext), nullptr) << ext;
}

// Orientation stored in the file: AVIF's rotation and mirror properties,
// WebP's EXIF chunk, PNG's eXIf chunk. Lossless, so every pixel of the upright grid is exact.
class StoredOrientation : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredOrientation, TurnsThePictureAndItsSizeUpright)
{
    TBitmap bitmap;
    ASSERT_NO_FATAL_FAILURE(DecodeGridFixture(GetParam(), bitmap));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(bitmap.PixelRGB(x, y), GridBlocks[(y / 8) * 3 + x / 8]) << x << "," << y;
}

// AVIF's clean aperture crops a black frame away (cropped6: before its rotation).
INSTANTIATE_TEST_SUITE_P(Fixtures, StoredOrientation,
                         ::testing::Values("avif/orient2.avif", "avif/orient3.avif", "avif/orient4.avif",
                                           "avif/orient5.avif", "avif/orient6.avif", "avif/orient7.avif",
                                           "avif/orient8.avif", "avif/cropped.avif", "avif/cropped6.avif",
                                           "webp/orient6.webp", "png/orient6.png"));

// Content beats the extension; the loader names the file in every error.
TEST(LibraryFormats, LoadByContentWhateverTheNameAndNameTheFileInErrors)
{
    TTempFolder folder;
    const TImageLoader loader;
    for (const char* file : {"gif/quad.gif", "webp/lossless.webp", "avif/lossless.avif", "jxl/lossless.jxl"}) {
        SCOPED_TRACE(file);
        const TFile data = ReadFixture(KeyOf(file), NameOf(file));
        const std::string path = folder.Write("picture.jpg", std::string(data.begin(), data.end()));
        TBitmap bitmap;
        loader.LoadFromFile(bitmap, path);
        ExpectPixels(bitmap, Quad, 0);

        // Cut to half: the format's own error, naming the file.
        const std::string cut =
            folder.Write(std::string("cut.") + KeyOf(file), std::string(data.begin(), data.begin() + data.size() / 2));
        try {
            loader.LoadFromFile(bitmap, cut);
            ADD_FAILURE() << "a cut file loaded";
        } catch (const EImageError& e) {
            EXPECT_EQ(e.FileName(), cut);
            EXPECT_NE(std::string(e.what()).find(cut), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace qr::test
