/*
 * Tests the picture loader. It picks a decoder by content first and by extension otherwise, and
 * treats a missing file or folder as an empty picture. It raises typed errors that name the file
 * and leave the bitmap as it was, and it serves threads that each own a loader. The later tests
 * check LoadResampled, which asks its callback for a target size given the source size and must
 * give the same bytes as a full decode followed by a Lanczos3 resample.
 */
#include "render/uImageLoader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "render/TestPictures.h"
#include "render/uImageErrors.h"
#include "render/uResampler.h"
#include <cstring>
#include "uTempFolder.h"

namespace qr::test {
namespace {

// Left half red, right half blue: survives JPEG coding within a tolerance.
std::uint32_t Halves(int x, int /*y*/) { return x < 8 ? 0xFF0000 : 0x0000FF; }

// The same half red, half blue 16 by 8 picture in three encodings, made once and shared, since
// each TNamingCase keeps a pointer to one of them.
const std::string Png = MakePng(16, 8, Halves);
const std::string Jpeg = MakeJpeg(16, 8, Halves);
const std::string Bmp = MakeBmp(16, 8, Halves);

// Checks the size, then one pixel on row 4 in each half (x = 1 red, x = 14 blue), each channel
// within the tolerance; shifts 16, 8 and 0 take red, green and blue from 0xRRGGBB.
void ExpectHalves(const TBitmap& bitmap, int tolerance)
{
    ASSERT_EQ(bitmap.Width(), 16);
    ASSERT_EQ(bitmap.Height(), 8);
    for (auto [x, want] : {std::pair{1, 0xFF0000u}, std::pair{14, 0x0000FFu}}) {
        const std::uint32_t got = bitmap.PixelRGB(x, 4);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), tolerance)
                << "pixel " << x;
    }
}

// 40 by 30 is no size any test picture has, so a test can tell whether a load cleared the bitmap
// or left it.
TBitmap NonEmpty()
{
    TBitmap bitmap;
    bitmap.SetSize(40, 30);
    return bitmap;
}

class ImageLoaderTest : public ::testing::Test {
protected:
    TTempFolder Folder;
    TImageLoader Loader;
};

TEST_F(ImageLoaderTest, MissingFileOrFolderGivesAnEmptyBitmapWithoutError)
{
    // A folder named like a picture counts as missing, just as an absent file does: both give 0 by
    // 0 without an error.
    std::filesystem::create_directory(Folder / "pictures.jpg");
    for (const std::string& path : {Folder / "absent.jpg", Folder / "pictures.jpg"}) {
        TBitmap bitmap = NonEmpty();
        EXPECT_NO_THROW(Loader.LoadFromFile(bitmap, path)) << path;
        EXPECT_EQ(bitmap.Width(), 0);
        EXPECT_EQ(bitmap.Height(), 0);
    }
}

enum class TOutcome { Loads, DecoderError, UnregisteredExtension };

struct TNamingCase {
    const char* Name;
    const std::string* Content;
    TOutcome Outcome;
};

class ContentBeforeExtension : public ImageLoaderTest, public ::testing::WithParamInterface<TNamingCase> {};

// Formats that know their content are asked first; the extension is the
// fallback, and JPEG and the Windows formats are reached only through it.
TEST_P(ContentBeforeExtension, DecidesTheDecoder)
{
    const TNamingCase& c = GetParam();
    const std::string path = Folder.Write(c.Name, *c.Content);
    TBitmap bitmap = NonEmpty();
    switch (c.Outcome) {
    case TOutcome::Loads:
        Loader.LoadFromFile(bitmap, path);
        // JPEG is lossy, so its channels may be up to 24 away; the other formats must match
        // exactly.
        ExpectHalves(bitmap, c.Content == &Jpeg ? 24 : 0);
        break;
    case TOutcome::DecoderError:
        try {
            Loader.LoadFromFile(bitmap, path);
            ADD_FAILURE() << "no error";
        } catch (const EUnregisteredExtension& e) {
            ADD_FAILURE() << e.what();
        } catch (const EImageError& e) {
            EXPECT_EQ(e.FileName(), path);
        }
        break;
    case TOutcome::UnregisteredExtension:
        EXPECT_THROW(Loader.LoadFromFile(bitmap, path), EUnregisteredExtension);
        break;
    }
}

// PNG data loads under any name because it is found by content; JPEG and BMP data are not, so the
// extension decides: photo.png hands JPEG data to the PNG decoder and fails there, while .xyz,
// .dat or no extension are not registered.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentBeforeExtension,
    ::testing::Values(TNamingCase{"photo.jpg", &Jpeg, TOutcome::Loads},
                      TNamingCase{"photo.JPG", &Jpeg, TOutcome::Loads},
                      TNamingCase{"photo.Jpeg", &Jpeg, TOutcome::Loads},
                      TNamingCase{"photo.jfif", &Jpeg, TOutcome::Loads},
                      TNamingCase{"drawing.jpg", &Png, TOutcome::Loads},
                      TNamingCase{"drawing.xyz", &Png, TOutcome::Loads},
                      TNamingCase{"photo.png", &Jpeg, TOutcome::DecoderError},
                      TNamingCase{"photo.xyz", &Jpeg, TOutcome::UnregisteredExtension},
                      TNamingCase{"photo", &Jpeg, TOutcome::UnregisteredExtension},
                      TNamingCase{"bitmap.BMP", &Bmp, TOutcome::Loads},
                      TNamingCase{"bitmap.dib", &Bmp, TOutcome::Loads},
                      TNamingCase{"bitmap.dat", &Bmp, TOutcome::UnregisteredExtension}),
    [](const auto& testParam) {
        // Test names may hold only letters, digits and underscores, so photo.JPG at index 1
        // becomes photo_JPG_1; the index keeps every name unique.
        std::string name = testParam.param.Name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name + "_" + std::to_string(testParam.index);
    });

TEST_F(ImageLoaderTest, AnErrorNamesTheFileAndLeavesTheBitmapAsItWas)
{
    TBitmap bitmap;
    Loader.LoadFromFile(bitmap, Folder.Write("good.png", Png));

    std::string cut = Png;
    cut.resize(cut.size() - 20);  // into the picture data
    const std::string damaged = Folder.Write("damaged.png", cut);
    try {
        Loader.LoadFromFile(bitmap, damaged);
        FAIL() << "no error";
    } catch (const EImageError& e) {
        EXPECT_NE(std::string(e.what()).find(damaged), std::string::npos) << e.what();
    }
    // The good picture loaded first is still there after the failed load.
    ExpectHalves(bitmap, 0);

    const std::string unknown = Folder.Write("notes.txt", "hello");
    try {
        Loader.LoadFromFile(bitmap, unknown);
        FAIL() << "no error";
    } catch (const EUnregisteredExtension& e) {
        EXPECT_NE(std::string(e.what()).find(unknown), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(".txt"), std::string::npos) << e.what();
    }
    ExpectHalves(bitmap, 0);
}

TEST_F(ImageLoaderTest, FileThatCannotBeOpenedIsAnOpenError)
{
    // A named pipe exists but holds no picture; it must be refused at once,
    // not wait for a writer.
    const std::string pipe = Folder / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TBitmap bitmap = NonEmpty();
    EXPECT_THROW(Loader.LoadFromFile(bitmap, pipe), EFileOpenError);
    // The refused load leaves the 40 by 30 bitmap as it was.
    EXPECT_EQ(bitmap.Width(), 40);

    if (::geteuid() != 0) {  // the superuser reads every file
        const std::string locked = Folder.Write("locked.png", Png);
        ::chmod(locked.c_str(), 0);
        EXPECT_THROW(Loader.LoadFromFile(bitmap, locked), EFileOpenError);
    }
}

TEST_F(ImageLoaderTest, BitmapTakesThePictureSizeWhateverItHeldBefore)
{
    TBitmap bitmap;
    // The bitmap is larger than the picture beforehand, so a load that only filled its old size
    // would show here.
    bitmap.SetSize(2000, 1500);
    Loader.LoadFromFile(bitmap, Folder.Write("wide.jpg", MakeJpeg(1600, 1200, [](int x, int y) {
                                                 return static_cast<std::uint32_t>((x & 0xFF) << 8 | (y & 0xFF));
                                             })));
    EXPECT_EQ(bitmap.Width(), 1600);
    EXPECT_EQ(bitmap.Height(), 1200);
}

TEST_F(ImageLoaderTest, TwoThreadsLoadAtOnceEachWithItsOwnLoader)
{
    const std::string files[] = {Folder.Write("a.jpg", Jpeg), Folder.Write("b.png", Png), Folder.Write("c.bmp", Bmp)};
    std::vector<std::thread> threads;
    // One counter per thread, each written only by its own thread, so no counter is shared.
    std::vector<int> failures(2, 0);
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            const TImageLoader loader;
            for (int i = 0; i < 60; ++i) {
                TBitmap bitmap;
                try {
                    // (i + t) % 3 sends the two threads to different files at each step: thread 0
                    // starts at a.jpg and thread 1 at b.png.
                    loader.LoadFromFile(bitmap, files[(i + t) % 3]);
                } catch (const EImageError&) {
                    ++failures[t];
                    continue;
                }
                const std::uint32_t left = bitmap.PixelRGB(1, 4);
                // Every file holds the halves picture: a width of 16 and a left pixel with red at
                // least 200 and blue at most 60, loose enough for JPEG.
                if (bitmap.Width() != 16 || (left >> 16) < 200 || (left & 0xFF) > 60)
                    ++failures[t];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(2, 0));
}

}  // namespace
}  // namespace qr::test

namespace qr {
namespace {

// Resampling while decoding gives the very bytes of decoding, then resampling.
TEST(ImageLoaderResampledTest, StreamingAJpegThroughTheResamplerEqualsResamplingTheDecodedPicture)
{
    test::TTempFolder folder;
    const std::string photo = folder.Write(
        "photo.jpg", test::MakeJpeg(613, 419, [](int x, int y) { return ((x * 7 + y * 3) % 256) * 0x10203u; }, 90));
    const std::string fixtures = std::string(QR_FIXTURES_DIR) + "/jpeg/";
    // The targets cover shrinking, enlarging, a single pixel and a single full-width row, along
    // with fixture JPEGs in CMYK, grey, progressive and 4:2:0 colour.
    const std::pair<TScreenSize, std::string> cases[] = {
        {{200, 100}, photo},          {{1280, 1024}, photo}, {{1, 1}, photo},  {{613, 1}, photo},
        {{97, 61}, fixtures + "cmyk.jpg"}, {{97, 61}, fixtures + "grey.jpg"},  {{301, 77}, fixtures + "progressive.jpg"},
        {{5, 700}, fixtures + "colour420.jpg"},
    };
    const TImageLoader loader;
    for (const auto& [size, file] : cases) {
        SCOPED_TRACE(file + " to " + std::to_string(size.Width) + "x" + std::to_string(size.Height));
        TBitmap expected;
        // The reference: a full decode, then a Lanczos3 resample of the whole picture.
        loader.LoadFromFile(expected, file);
        const int sourceWidth = expected.Width(), sourceHeight = expected.Height();
        Resample(expected, size.Width, size.Height, TResampleFilter::Lanczos3);

        TBitmap streamed;
        int askedWidth = 0, askedHeight = 0;
        // The callback receives the source size and returns the target; the test then checks that
        // it was asked with the decoded width and height.
        EXPECT_TRUE(loader.LoadResampled(streamed, file, [&](int w, int h) {
            askedWidth = w;
            askedHeight = h;
            return std::optional<TScreenSize>(size);
        }));
        EXPECT_EQ(askedWidth, sourceWidth);
        EXPECT_EQ(askedHeight, sourceHeight);
        ASSERT_EQ(streamed.Width(), size.Width);
        ASSERT_EQ(streamed.Height(), size.Height);
        // Rows are compared one at a time over width times 3 bytes, so only the pixel bytes count.
        for (int y = 0; y < size.Height; ++y)
            ASSERT_EQ(std::memcmp(streamed.Scanline(y), expected.Scanline(y), std::size_t(size.Width) * 3), 0)
                << "row " << y;
    }
}

TEST(ImageLoaderResampledTest, OtherFormatsAreResampledAfterDecodingAndAMissingFileAsksNothing)
{
    test::TTempFolder folder;
    const std::string png = folder.Write("pic.png", test::MakePng(40, 30, [](int x, int) { return x * 0x060606u; }));
    TBitmap bitmap;
    const TImageLoader loader;
    EXPECT_TRUE(loader.LoadResampled(bitmap, png, [](int, int) { return std::optional<TScreenSize>({20, 15}); }));
    EXPECT_EQ(bitmap.Width(), 20);
    // A callback that returns no size keeps the decoded 40 by 30 picture.
    EXPECT_TRUE(loader.LoadResampled(bitmap, png, [](int, int) { return std::optional<TScreenSize>(); }));
    EXPECT_EQ(bitmap.Width(), 40);

    bool asked = false;
    // A missing file returns false without calling the callback, and it empties the bitmap that
    // held the 40-wide picture.
    EXPECT_FALSE(loader.LoadResampled(bitmap, folder / "none.jpg", [&](int, int) {
        asked = true;
        return std::optional<TScreenSize>();
    }));
    EXPECT_FALSE(asked);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(ImageLoaderResampledTest, ATruncatedJpegFailsWhileStreamingAndLeavesTheBitmap)
{
    test::TTempFolder folder;
    std::string bytes = test::MakeJpeg(300, 200, [](int x, int y) { return (x ^ y) * 0x010101u; });
    const std::string cut = folder.Write("cut.jpg", bytes.substr(0, bytes.size() / 2));
    TBitmap bitmap;
    bitmap.SetSize(3, 3);
    // Half a JPEG fails while streaming with EImageDamaged, and the 3 by 3 bitmap keeps its width.
    EXPECT_THROW(
        TImageLoader().LoadResampled(bitmap, cut, [](int, int) { return std::optional<TScreenSize>({100, 50}); }),
        EImageDamaged);
    EXPECT_EQ(bitmap.Width(), 3);
}

}  // namespace
}  // namespace qr
