// Truncated, lying and hostile files of the formats decoded through their own
// libraries: a clean EImageError every time, never a crash, a hang or an
// allocation past the picture size limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "render/formats/FormatTestSupport.h"
#include "render/uImageErrors.h"

namespace qr::test {
namespace {

const TImageFormat& FormatOf(const std::string& key) { return *TFormatRegistry::Instance().FindByKey(key)->Format; }

std::string KeyOf(const std::string& file) { return file.substr(0, file.find('/')); }
std::string NameOf(const std::string& file) { return file.substr(file.find('/') + 1); }

// Offset of the first occurrence of text in data.
std::size_t Find(const TFile& data, std::string_view text)
{
    const auto at = std::search(data.begin(), data.end(), text.begin(), text.end());
    EXPECT_NE(at, data.end()) << text;
    return static_cast<std::size_t>(at - data.begin());
}

// Every cut of every fixture either decodes to the picture's own size (a cut
// that loses only what follows the picture) or fails cleanly; cuts before the
// middle always fail.
TEST(LibraryFormatsBadInput, TruncatedFilesFailCleanly)
{
    for (const char* key : {"gif", "webp", "avif", "heif", "jxl"}) {
        const TImageFormat& format = FormatOf(key);
        for (const auto& entry : std::filesystem::directory_iterator(FixtureDir(key))) {
            if (!entry.is_regular_file() || !IsPicture(entry.path()))
                continue;  // huge/: declared sizes, in LibraryFormatsMemoryTest
            const TFile whole = ReadFixture(entry.path());
            TImageProperties props;
            ASSERT_TRUE(format.ReadImageProperties(whole, props)) << entry.path();
            for (std::size_t size = 0; size < whole.size(); size += std::max<std::size_t>(1, whole.size() / 40)) {
                SCOPED_TRACE(entry.path().string() + " cut to " + std::to_string(size));
                const TFile cut = Cut(whole, size);
                TImageProperties ignored;
                format.ReadImageProperties(cut, ignored);
                TBitmap bitmap;
                try {
                    format.Decode(TImageSource{cut, {}}, bitmap);
                    EXPECT_GE(size, whole.size() / 2);
                    EXPECT_EQ(bitmap.Width(), props.Width);
                    EXPECT_EQ(bitmap.Height(), props.Height);
                } catch (const EImageError&) {
                }
            }
        }
    }
}

// NoCrash: the libraries accept some damage silently; the picture then has
// whatever size it decodes to, or fails cleanly.
enum class TFailure { TooLarge, Damaged, AnyImageError, NoCrash };

struct THostileCase {
    const char* Name;
    const char* File;
    std::function<void(TFile&)> Patch;
    TFailure Failure;
};

class LibraryFormatsHostile : public ::testing::TestWithParam<THostileCase> {};

TEST_P(LibraryFormatsHostile, FailsBeforeAllocatingThePicture)
{
    const THostileCase& c = GetParam();
    TFile data = ReadFixture(KeyOf(c.File), NameOf(c.File));
    c.Patch(data);
    const TImageFormat& format = FormatOf(KeyOf(c.File));
    TImageProperties props;
    format.ReadImageProperties(data, props);
    TBitmap bitmap;
    switch (c.Failure) {
    case TFailure::TooLarge: EXPECT_THROW(format.Decode(TImageSource{data, {}}, bitmap), EImageTooLarge); break;
    case TFailure::Damaged: EXPECT_THROW(format.Decode(TImageSource{data, {}}, bitmap), EImageDamaged); break;
    case TFailure::AnyImageError: EXPECT_THROW(format.Decode(TImageSource{data, {}}, bitmap), EImageError); break;
    case TFailure::NoCrash:
        try {
            format.Decode(TImageSource{data, {}}, bitmap);
            EXPECT_TRUE(TBitmap::SizeAllowed(bitmap.Width(), bitmap.Height()));
        } catch (const EImageError&) {
        }
        break;
    }
}

// Every ispe (image spatial extents): version and flags, then width and height.
void PatchIspe(TFile& data, std::uint32_t width, std::uint32_t height)
{
    const std::string_view ispe = "ispe";
    for (auto at = data.begin(); (at = std::search(at, data.end(), ispe.begin(), ispe.end())) != data.end(); ++at) {
        const auto offset = static_cast<std::size_t>(at - data.begin()) + 8;
        Put32(data, offset, width);
        Put32(data, offset + 4, height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryFormatsHostile,
    ::testing::Values(
        // GIF: the screen or the frame claims more than the limit.
        THostileCase{"GifHugeScreen", "gif/quad.gif", [](TFile& d) { Put16LE(d, 6, 65535), Put16LE(d, 8, 65535); },
                     TFailure::TooLarge},
        THostileCase{"GifEmptyScreen", "gif/quad.gif", [](TFile& d) { Put16LE(d, 6, 0); }, TFailure::Damaged},
        THostileCase{"GifHugeFrame", "gif/quad.gif",
                     [](TFile& d) {
                         const std::size_t at = Find(d, ",");  // the image descriptor
                         Put16LE(d, at + 5, 65535), Put16LE(d, at + 7, 65535);
                     },
                     TFailure::Damaged},
        THostileCase{"GifNoPicture", "gif/quad.gif",
                     [](TFile& d) { d.resize(Find(d, ",")), d.push_back(';'); }, TFailure::Damaged},
        // WebP: the extended header's canvas is 20000 x 20000, or 2^24 x 2^24.
        THostileCase{"WebpHugeCanvas", "webp/animated.webp",
                     [](TFile& d) {
                         const std::size_t at = Find(d, "VP8X") + 12;
                         for (std::size_t i : {at, at + 3})
                             d.at(i) = 19999 & 0xFF, d.at(i + 1) = 19999 >> 8, d.at(i + 2) = 0;
                     },
                     TFailure::TooLarge},
        THostileCase{"WebpLargestCanvas", "webp/animated.webp",
                     [](TFile& d) {
                         const std::size_t at = Find(d, "VP8X") + 12;
                         for (int i = 0; i < 6; ++i)
                             d.at(at + static_cast<std::size_t>(i)) = 0xFF;
                     },
                     TFailure::AnyImageError},
        THostileCase{"WebpRiffSizeLies", "webp/lossless.webp", [](TFile& d) { Put32LE(d, 4, 0x7FFFFFF0); },
                     TFailure::AnyImageError},
        THostileCase{"WebpGarbageAfterHeader", "webp/lossy.webp",
                     [](TFile& d) { std::fill(d.begin() + 40, d.end(), std::uint8_t{0xA5}); },
                     TFailure::NoCrash},
        // AVIF and HEIF: the picture's extents are past the limit.
        THostileCase{"AvifHugeExtents", "avif/lossless.avif", [](TFile& d) { PatchIspe(d, 65536, 65536); },
                     TFailure::AnyImageError},
        THostileCase{"AvifZeroExtents", "avif/lossless.avif", [](TFile& d) { PatchIspe(d, 0, 6); },
                     TFailure::AnyImageError},
        THostileCase{"AvifExtentsLie", "avif/lossless.avif", [](TFile& d) { PatchIspe(d, 12, 6); },
                     TFailure::NoCrash},
        THostileCase{"HeifHugeExtents", "heif/grid.heic", [](TFile& d) { PatchIspe(d, 0xFFFFFFF0, 0xFFFFFFF0); },
                     TFailure::AnyImageError},
        THostileCase{"HeifWideExtents", "heif/grid.heic", [](TFile& d) { PatchIspe(d, 60000, 60000); },
                     TFailure::AnyImageError},
        THostileCase{"HeifExtentsLie", "heif/grid.heic", [](TFile& d) { PatchIspe(d, 80, 80); }, TFailure::NoCrash},
        THostileCase{"HeifCodedDataGone", "heif/grid.heic",
                     [](TFile& d) {
                         const std::size_t at = Find(d, "mdat") + 4;
                         std::fill(d.begin() + static_cast<std::ptrdiff_t>(at), d.end(), std::uint8_t{0});
                     },
                     TFailure::AnyImageError},
        // JPEG XL: the codestream after its signature is noise.
        THostileCase{"JxlNoise", "jxl/lossless.jxl",
                     [](TFile& d) {
                         for (std::size_t i = 2; i < d.size(); ++i)
                             d[i] = static_cast<std::uint8_t>(i * 37 + 11);
                     },
                     TFailure::AnyImageError}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace qr::test
