// The applier against a recording desktop: what is written, in which order,
// and what happens when the picture or the wallpaper file fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/fake/uFakePlatform.h"
#include "platform/uFd.h"
#include "render/TestPictures.h"
#include "render/uBmpWriter.h"
#include "render/uImageErrors.h"
#include "render/uWallpaperChanger.h"
#include "uTempFolder.h"

namespace qr {
namespace {

using test::TTempFolder;

// Two colours in 8×8 squares: (0, 0) gives 0xF0E0D0 and (8, 0) gives 0x204080, so a swapped or
// flipped row shows up as a wrong colour.
std::uint32_t Checker(int x, int y) { return ((x / 8 + y / 8) % 2) ? 0x204080 : 0xF0E0D0; }

// Width, height and bits per pixel from a written BMP file's header.
struct TBmpFacts {
    std::uintmax_t FileSize = 0;
    int Width = 0, Height = 0, Bits = 0;
};

// A file shorter than the header, such as the empty file a failed render leaves, returns only its
// size, with width, height and bits at zero.
TBmpFacts ReadBmpFacts(const std::string& path)
{
    TBmpFacts facts;
    facts.FileSize = std::filesystem::file_size(path);
    if (facts.FileSize < BmpHeaderSize)
        return facts;
    std::ifstream in(path, std::ios::binary);
    std::uint8_t h[BmpHeaderSize];
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // Little-endian 32-bit read from the header; width sits at 18, height at 22 and the bit count
    // at 28, the places MakeBmp writes them.
    const auto le32 = [&](int at) { return int(h[at] | h[at + 1] << 8 | h[at + 2] << 16 | h[at + 3] << 24); };
    facts.Width = le32(18);
    facts.Height = le32(22);
    facts.Bits = h[28] | h[29] << 8;
    return facts;
}

class WallpaperChangerTest : public ::testing::Test {
protected:
    // Points the fake platform's folders at the temporary folder, so the wallpaper file is written
    // there.
    void SetUp() override { Fake.Folders.Use(Folder.Path().string() + "/"); }

    std::string Picture(int width, int height)
    {
        // The name carries the size, so pictures of different sizes do not replace each other.
        return Folder.Write("pic-" + std::to_string(width) + "x" + std::to_string(height) + ".bmp",
                            test::MakeBmp(width, height, Checker));
    }
    std::string Wallpaper() const { return Folder / "Quindle.bmp"; }
    std::string Write(const std::string& name, const std::string& value) const
    {
        // The journal line the fake records for a value written under Control Panel\Desktop.
        return "write Control Panel\\Desktop\\" + name + "=" + value;
    }
    // The journal line the fake records for setting the desktop wallpaper.
    std::string Set(const std::string& path) const { return "SetDeskWallpaper " + path + " 0"; }

    TTempFolder Folder;
    TFakePlatform Fake;
    TWallpaperChanger Changer;
};

struct TApplyCase {
    const char* Name;
    int Style, Width, Height;
    int FileWidth, FileHeight;
    // Every case also expects, after these writes, the set-wallpaper call and then the Wallpaper
    // value.
    std::vector<std::pair<const char*, const char*>> Values;  // before the set-wallpaper call
};

TEST_F(WallpaperChangerTest, EachStyleWritesItsPlacementThenSetsThenRecordsTheFile)
{
    const TApplyCase cases[] = {
        {"center", wsCenter, 800, 600, 800, 600, {{"TileWallpaper", "0"}, {"WallpaperStyle", "0"}}},
        {"tile", wsTile, 200, 200, 200, 200, {{"TileWallpaper", "0"}, {"TileWallpaper", "1"}}},
        {"stretch", wsStretch, 800, 600, 1024, 768, {}},
        {"fit desktop", wsFitDesktop, 400, 300, 1024, 768,
         {{"TileWallpaper", "0"}, {"TileWallpaper", "0"}, {"WallpaperStyle", "0"}}},
        {"auto as tile", wsAuto, 300, 300, 300, 300, {{"TileWallpaper", "0"}, {"TileWallpaper", "1"}}},
        {"auto as stretch", wsAuto, 640, 480, 1024, 768, {}},
    };
    // The journal is cleared per case, so the expected list covers only this change.
    for (const TApplyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string picture = Picture(c.Width, c.Height);
        Fake.Journal.clear();
        Changer.SetWallpaper(picture, c.Style);

        std::vector<std::string> expected;
        for (const auto& [name, value] : c.Values)
            expected.push_back(Write(name, value));
        // The desktop takes the file first; the Wallpaper value is recorded only after that.
        expected.push_back(Set(Wallpaper()));
        expected.push_back(Write("Wallpaper", Wallpaper()));
        EXPECT_EQ(Fake.Journal, expected);

        const TBmpFacts facts = ReadBmpFacts(Wallpaper());
        EXPECT_EQ(facts.Width, c.FileWidth);
        EXPECT_EQ(facts.Height, c.FileHeight);
        EXPECT_EQ(facts.Bits, 24);
        // After a change the desktop takes, it is no longer clear.
        EXPECT_FALSE(Changer.IsDesktopClear());
    }
}

TEST_F(WallpaperChangerTest, JpegPicturesAreFittedWhileTheyDecodeWithTheStyleTheirHeaderDecides)
{
    const struct {
        int Style, Width, Height, Effective, FileWidth, FileHeight;
    } cases[] = {
        {wsCenter, 2048, 1536, wsCenter, 1024, 768},  {wsCenter, 600, 1000, wsCenter, 461, 768},
        {wsAuto, 640, 480, wsStretch, 1024, 768},     {wsAuto, 818, 700, wsFitDesktop, 1024, 876},
        {wsAuto, 300, 200, wsTile, 300, 200},
    };
    for (const auto& c : cases) {
        const std::string photo =
            Folder.Write("photo.jpg", test::MakeJpeg(c.Width, c.Height, [](int x, int y) { return (x + y) * 0x010101u; }));
        // Only the style chosen and the file written are checked here, not the desktop journal.
        const TRenderResult result = Changer.RenderWallpaper(photo, c.Style);
        EXPECT_EQ(result.EffectiveStyle, c.Effective) << c.Width << "x" << c.Height;
        const TBmpFacts facts = ReadBmpFacts(result.Path);
        EXPECT_EQ(facts.Width, c.FileWidth);
        EXPECT_EQ(facts.Height, c.FileHeight);
    }
}

TEST_F(WallpaperChangerTest, TheWrittenFileHoldsThePictureRowsBottomUp)
{
    // Width 37 gives 111 pixel bytes per row, padded to 112.
    Changer.SetWallpaper(Picture(37, 21), wsCenter);  // odd width: rows padded
    TBitmap back;
    TImageLoader().LoadFromFile(back, Wallpaper());
    ASSERT_EQ(back.Width(), 37);
    ASSERT_EQ(back.Height(), 21);
    // Corners and inner points, each checked against Checker, so a row written from the wrong end
    // is caught.
    for (int y : {0, 7, 20})
        for (int x : {0, 9, 36})
            EXPECT_EQ(back.PixelRGB(x, y), Checker(x, y)) << x << "," << y;
    // The header plus 21 padded rows, nothing more.
    EXPECT_EQ(std::filesystem::file_size(Wallpaper()), BmpHeaderSize + TBitmap::StrideFor(37) * 21);
}

TEST_F(WallpaperChangerTest, AMissingPictureEmptiesTheFileAndLeavesTheDesktopExceptWhenStretched)
{
    const std::string missing = Folder / "gone.jpg";
    Changer.SetWallpaper(missing, wsCenter);
    // Center: the wallpaper file is emptied and the desktop is left alone.
    EXPECT_EQ(std::filesystem::file_size(Wallpaper()), 0u);
    EXPECT_TRUE(Fake.Wallpaper.Paths.empty());
    EXPECT_TRUE(Changer.IsDesktopClear());

    Changer.SetWallpaper(missing, wsFitDesktop);
    // The journal was not cleared, so this also proves the centered change wrote nothing; fit
    // desktop writes only TileWallpaper and sets nothing.
    EXPECT_EQ(Fake.Journal, std::vector<std::string>{Write("TileWallpaper", "0")});

    Fake.Journal.clear();
    // Stretch is the exception: a white 1024×768 file is written and applied.
    Changer.SetWallpaper(missing, wsStretch);
    const TBmpFacts facts = ReadBmpFacts(Wallpaper());
    EXPECT_EQ(facts.Width, 1024);
    EXPECT_EQ(facts.Height, 768);
    TBitmap back;
    TImageLoader().LoadFromFile(back, Wallpaper());
    EXPECT_EQ(back.PixelRGB(512, 384), 0xFFFFFFu);
    EXPECT_EQ(Fake.Journal, (std::vector<std::string>{Set(Wallpaper()), Write("Wallpaper", Wallpaper())}));
}

TEST_F(WallpaperChangerTest, APictureThatCannotBeLoadedTouchesNothing)
{
    // A PNG signature followed by junk, and an unknown extension; each throws EImageError before
    // the wallpaper file exists or any value is written.
    const std::string damaged = Folder.Write("damaged.png", "\x89PNG\r\n\x1a\n-not-really");
    const std::string unknown = Folder.Write("notes.xyz", "plain text");
    for (const std::string& file : {damaged, unknown}) {
        EXPECT_THROW(Changer.SetWallpaper(file, wsStretch), EImageError);
        EXPECT_FALSE(std::filesystem::exists(Wallpaper()));
        EXPECT_TRUE(Fake.Journal.empty());
    }
}

TEST_F(WallpaperChangerTest, AWallpaperFileThatCannotBeCreatedGivesWayToAnAlternateName)
{
    // A folder under the normal name makes creating the file fail whatever the user's rights.
    std::filesystem::create_directory(Wallpaper());  // in the way, for any user
    // The fake's random source yields 42, and RandomRanges records the range asked for, 1000; the
    // alternate is the base name with 42 appended.
    Fake.System.RandomValues = {42};
    Changer.SetWallpaper(Picture(200, 200), wsCenter);
    const std::string alternate = Folder / "Quindle42.bmp";
    EXPECT_EQ(Fake.System.RandomRanges, std::vector<int>{1000});
    EXPECT_EQ(ReadBmpFacts(alternate).Width, 200);
    EXPECT_EQ(Fake.Wallpaper.Paths, std::vector<std::string>{alternate});
    EXPECT_EQ(Fake.Journal.back(), Write("Wallpaper", alternate));
}

TEST_F(WallpaperChangerTest, AStreamOfChangesWithTheNormalFileBlockedLeavesOneAlternateFile)
{
    // Names starting with the base name, other than the normal file.
    const auto alternates = [&] {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(Folder.Path())) {
            const std::string name = item.path().filename().string();
            if (name.starts_with("Quindle") && name != "Quindle.bmp")
                names.push_back(name);
        }
        return names;
    };
    // Two alternates of an earlier run, and a normal file that cannot be replaced.
    Folder.Write("Quindle7.bmp", "old");
    Folder.Write("Quindle815.bmp", "old");
    std::filesystem::create_directory(Wallpaper());
    for (int i = 0; i < 25; ++i)
        Fake.System.RandomValues.push_back(100 + i);
    for (int i = 0; i < 25; ++i) {
        Changer.SetWallpaper(Picture(100 + i, 100), wsCenter);
        ASSERT_EQ(alternates(), std::vector<std::string>{"Quindle7.bmp"}) << "change " << i;
        EXPECT_EQ(ReadBmpFacts(Folder / "Quindle7.bmp").Width, 100 + i);
    }
    // Every change applied that same alternate.
    EXPECT_EQ(Fake.Wallpaper.Paths, std::vector<std::string>(25, Folder / "Quindle7.bmp"));

    // The normal file free again: the alternate goes once it is no longer shown.
    std::filesystem::remove(Wallpaper());
    Changer.SetWallpaper(Picture(90, 90), wsCenter);
    EXPECT_TRUE(alternates().empty());
    EXPECT_EQ(Fake.Wallpaper.Paths.back(), Wallpaper());
}

TEST_F(WallpaperChangerTest, ADanglingLinkIsReplacedWithoutItsTargetAndKilledWritesLeaveNothing)
{
    const std::string target = Folder / "elsewhere.bmp";
    // The normal name is a link to a file that does not exist; the change must replace the link
    // itself, not create its target.
    std::filesystem::create_symlink(target, Wallpaper());
    // What a write killed midway leaves, and a file that only looks like it.
    const std::string leftover = Folder.Write(".quindle-Ab12Cd", std::string(1000, 'x'));
    const std::string unrelated = Folder.Write(".quindle-notes.txt", "keep");
    Changer.SetWallpaper(Picture(100, 100), wsCenter);
    EXPECT_FALSE(std::filesystem::exists(target)) << "the link's target is not made";
    EXPECT_FALSE(std::filesystem::is_symlink(Wallpaper()));
    EXPECT_EQ(ReadBmpFacts(Wallpaper()).Width, 100);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
    EXPECT_EQ(Fake.Wallpaper.Paths, std::vector<std::string>{Wallpaper()});
}

TEST(BmpWriterTest, ATemporaryFileBeingWrittenIsNotALeftover)
{
    TTempFolder folder;
    const std::string busy = folder.Write(".quindle-Zz9Yy8", "in progress");
    // An exclusive lock marks the temporary as still being written; no leftover is counted and the
    // file stays.
    const qr::TFd fd(::open(busy.c_str(), O_RDONLY));
    ASSERT_EQ(::flock(fd.Get(), LOCK_EX), 0);  // as its writer holds it
    EXPECT_EQ(RemoveLeftoverBitmapTemporaries(folder.Path().string() + "/"), 0);
    EXPECT_TRUE(std::filesystem::exists(busy));
}

TEST_F(WallpaperChangerTest, WhenNeitherNameCanBeCreatedTheErrorPropagatesAndNothingIsApplied)
{
    // Folders block both the normal name and the alternate numbered 0; EFileCreateError escapes
    // and no wallpaper is set.
    const auto folder = Folder.Path() / "locked";
    std::filesystem::create_directory(folder);
    Fake.Folders.Use(folder.string() + "/");
    std::filesystem::create_directory(folder / "Quindle.bmp");
    std::filesystem::create_directory(folder / "Quindle0.bmp");
    EXPECT_THROW(Changer.SetWallpaper(Picture(100, 100), wsStretch), EFileCreateError);
    EXPECT_TRUE(Fake.Wallpaper.Paths.empty());
}

TEST_F(WallpaperChangerTest, TheBitmapIsAWorkingFile)
{
    // The program folder moves elsewhere, yet the wallpaper is still written in the folder set up
    // in SetUp.
    Fake.Folders.Program = "/usr/share/quindle-reri/";
    Changer.SetWallpaper(Picture(100, 100), wsCenter);
    EXPECT_EQ(Fake.Wallpaper.Paths, std::vector<std::string>{Wallpaper()});
    EXPECT_EQ(ReadBmpFacts(Wallpaper()).Width, 100);
}

TEST_F(WallpaperChangerTest, ClearDesktopSetsNoWallpaperThenEmptiesTheValue)
{
    Changer.SetWallpaper(Picture(100, 100), wsCenter);
    Fake.Journal.clear();
    // An empty wallpaper is set, then the Wallpaper value emptied; the file itself is left in
    // place.
    Changer.ClearDesktop();
    EXPECT_EQ(Fake.Journal, (std::vector<std::string>{Set(""), Write("Wallpaper", "")}));
    EXPECT_TRUE(Changer.IsDesktopClear());
    EXPECT_EQ(ReadBmpFacts(Wallpaper()).Width, 100);  // the file stays
}

TEST_F(WallpaperChangerTest, AKeyThatCannotBeOpenedSkipsTheValuesButStillSets)
{
    // The fake refuses to open the key, so every value write is skipped, yet the set call still
    // goes out.
    Fake.Registry.DeniedKey = "Control Panel";
    Changer.SetWallpaper(Picture(100, 100), wsCenter);
    EXPECT_EQ(Fake.Journal, std::vector<std::string>{Set(Wallpaper())});
    // The Wallpaper value was never written, so the desktop still counts as clear.
    EXPECT_TRUE(Changer.IsDesktopClear());
}

TEST_F(WallpaperChangerTest, ARefusingDesktopIsAnErrorAfterTheFileIsWritten)
{
    // The fake desktop refuses the file, so the change throws after the file is on disk.
    Fake.Wallpaper.Refuse = true;
    EXPECT_THROW(Changer.SetWallpaper(Picture(100, 100), wsCenter), EQuindleError);
    EXPECT_EQ(ReadBmpFacts(Wallpaper()).Width, 100);
    EXPECT_TRUE(Changer.IsDesktopClear());  // Wallpaper is written only after the desktop took it
}

TEST(WallpaperAutoStyleTest, FollowsTheListThenThePercentages)
{
    struct TCase {
        int Width, Height, ScreenWidth, ScreenHeight, Style;
    };
    // The screen size is the third argument; e.g. a 0×0 picture gives tile, a 0×0 screen gives
    // stretch, and a 5000×10 strip gives fit desktop.
    const TCase cases[] = {
        {640, 480, 1920, 1080, wsStretch},  {1024, 768, 1024, 768, wsStretch}, {1600, 1200, 640, 480, wsStretch},
        {480, 640, 1920, 1080, wsTile},     {820, 615, 1024, 768, wsStretch},  {818, 700, 1024, 768, wsFitDesktop},
        {300, 300, 1024, 768, wsTile},      {0, 0, 1024, 768, wsTile},         {5000, 10, 1024, 768, wsFitDesktop},
        {100, 100, 0, 0, wsStretch},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TWallpaperChanger::GetAutoStyle(c.Width, c.Height, {c.ScreenWidth, c.ScreenHeight}), c.Style)
            << c.Width << "x" << c.Height << " on " << c.ScreenWidth << "x" << c.ScreenHeight;
}

TEST(BmpWriterTest, AnEmptyBitmapIsAFileOfNoBytesAndAReplacementLeavesNoTemporaryFile)
{
    TTempFolder folder;
    const std::string file = folder.Write("out.bmp", "old content");
    // An empty bitmap saves as a file of no bytes, replacing the old content.
    SaveBitmapToFile(TBitmap(), file);
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    SaveBitmapToFile(bitmap, file);
    // 3×2 pixels: each row holds 9 pixel bytes padded to 12, so header plus 2 × 12.
    EXPECT_EQ(std::filesystem::file_size(file), BmpHeaderSize + 2 * 12u);
    // Only the output file is left; the replacement leaves no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// Row padding goes out as zeros whatever the bitmap's memory holds there
// (decoders write pixels only), so a picture always gives the same file and
// no leftover memory leaves the process.
TEST(BmpWriterTest, RowPaddingIsWrittenAsZeros)
{
    TTempFolder folder;
    const std::string file = folder / "out.bmp";
    for (int width : {1, 2, 3, 5, 37}) {
        TBitmap bitmap;
        // Uninitialized memory: the padding holds whatever was there, which the 0xAB fill stands
        // for.
        bitmap.SetSizeUninitialized(width, 3);
        for (int y = 0; y < 3; ++y) {
            std::memset(bitmap.Scanline(y), 0xAB, bitmap.Stride());  // what the memory held before
            std::memset(bitmap.Scanline(y), 0x40 + y, 3 * static_cast<std::size_t>(width));
        }
        SaveBitmapToFile(bitmap, file);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), BmpHeaderSize + 3 * bitmap.Stride()) << width;
        for (int row = 0; row < 3; ++row) {
            const std::size_t at = BmpHeaderSize + static_cast<std::size_t>(row) * bitmap.Stride();
            const std::size_t pixels = 3 * static_cast<std::size_t>(width);
            // The file stores rows bottom-up, so file row 0 is picture row 2.
            const int y = 2 - row;  // bottom-up
            // The last pixel byte of each row carries that row's value; every byte after it up to
            // the stride must be zero.
            EXPECT_EQ(bytes[at + pixels - 1], static_cast<char>(0x40 + y)) << width;
            for (std::size_t i = pixels; i < bitmap.Stride(); ++i)
                EXPECT_EQ(bytes[at + i], 0) << "width " << width << " row " << row << " byte " << i;
        }
    }
}

}  // namespace
}  // namespace qr
