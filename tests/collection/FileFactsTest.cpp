// The facts of a picture file (from its header), its size and time, and the
// size and type texts of an entry.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "collection/CollectionTestSupport.h"
#include "collection/uCollectionError.h"
#include "collection/uEntryTexts.h"
#include "collection/uExtensionCache.h"
#include "collection/uImageFileInfo.h"
#include "render/TestPictures.h"
#include "render/uImageErrors.h"
#include "uTimeZone.h"

namespace qr::test {
namespace {

namespace fs = std::filesystem;

// Each pixel is one grey byte repeated into three channels, e.g. x=1, y=2 gives 13, that is
// 0x0D0D0D.
std::uint32_t Grey(int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF) * 0x010101u; }

const std::string Jpeg = MakeJpeg(64, 48, Grey);
const std::string Png = MakePng(16, 8, Grey);

// A JPEG whose frame header lies behind 320 KB of application data.
std::string JpegBehindMetadata()
{
    // Each segment is 2 marker bytes, 2 length bytes and 65533 filler bytes, so the length field
    // counts the 65535 bytes after the marker. Five of them add 5 × 65537 = 327685 bytes.
    std::string segment = "\xFF\xE2";
    segment += "\xFF\xFF";  // length 65535, the largest
    segment.append(65533, 'm');
    // The segments go right after the first two bytes, so every header the picture needs lies
    // behind them.
    std::string out = Jpeg.substr(0, 2);
    for (int i = 0; i < 5; ++i)
        out += segment;
    return out + Jpeg.substr(2);
}

// Reads a stored test picture from the folder that QR_FIXTURES_DIR names at build time.
std::string Fixture(const char* name) { return ReadFile(std::string(QR_FIXTURES_DIR) + "/" + name); }

// The outcome AddFile should have: an entry with facts, or one of three exceptions.
enum class TError { None, Open, Damaged, Unregistered };

struct TFactsCase {
    const char* Name;
    std::string Content;
    int Width;
    int Height;
    int BitCount;
    TError Error;
};

class FactsTest : public CollectionFixture, public ::testing::WithParamInterface<TFactsCase> {};

TEST_P(FactsTest, ComeFromTheHeaderOrFail)
{
    const TFactsCase& c = GetParam();
    // An empty Content writes no file, so the path names a missing file; the Open cases rely on
    // this.
    const std::string path = c.Content.empty() ? Folder / c.Name : Folder.Write(c.Name, c.Content);
    TWallpaperImageList list;
    switch (c.Error) {
    case TError::None: {
        const TImageData& entry = list.AddFile(path);
        EXPECT_EQ(entry.Width, c.Width);
        EXPECT_EQ(entry.Height, c.Height);
        EXPECT_EQ(entry.BitCount, c.BitCount);
        // The size is the count of bytes written, so the facts must come from the file's own
        // header.
        EXPECT_EQ(entry.FileSize, static_cast<std::int32_t>(c.Content.size()));
        EXPECT_EQ(entry.FileName, path);
        return;
    }
    case TError::Open:
        EXPECT_THROW(list.AddFile(path), EFileOpenError);
        break;
    case TError::Damaged:
        EXPECT_THROW(list.AddFile(path), EImageDamaged);
        break;
    case TError::Unregistered:
        EXPECT_THROW(list.AddFile(path), EUnregisteredExtension);
        break;
    }
    // A refused file leaves no entry behind; the None case returns before this check.
    EXPECT_TRUE(list.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FactsTest,
    ::testing::Values(
        // JPEG is known by its extension, whatever its letter case; the test
        // is a substring test, so ".jp" is in too.
        TFactsCase{"photo.jpg", Jpeg, 64, 48, 24, TError::None},
        TFactsCase{"photo.JPG", Jpeg, 64, 48, 24, TError::None},
        TFactsCase{"photo.jp", Jpeg, 64, 48, 24, TError::None},
        TFactsCase{"metadata.jpeg", JpegBehindMetadata(), 64, 48, 24, TError::None},
        // A photo to be turned a quarter tells its upright size.
        TFactsCase{"turned.jpg", Fixture("jpeg/orient6.jpg"), 24, 16, 24, TError::None},
        TFactsCase{"mirrored.jpg", Fixture("jpeg/orient2.jpg"), 24, 16, 24, TError::None},
        // Formats known by content, whatever the name.
        TFactsCase{"picture.png", Png, 16, 8, 24, TError::None},
        TFactsCase{"picture.dat", Png, 16, 8, 24, TError::None},
        TFactsCase{"tga.tga", Fixture("tga/quad24.tga"), 10, 6, 24, TError::None},
        // The formats of their own libraries, from the header; turned upright.
        TFactsCase{"quad.gif", Fixture("gif/quad.gif"), 10, 6, 3, TError::None},
        TFactsCase{"alpha.webp", Fixture("webp/alpha.webp"), 10, 6, 32, TError::None},
        TFactsCase{"turned.webp", Fixture("webp/orient6.webp"), 24, 16, 24, TError::None},
        TFactsCase{"turned.avif", Fixture("avif/orient6.avif"), 24, 16, 24, TError::None},
        TFactsCase{"grid.heic", Fixture("heif/grid.heic"), 24, 16, 24, TError::None},
        TFactsCase{"alpha.jxl", Fixture("jxl/alpha.jxl"), 10, 6, 32, TError::None},
        // Known by content, but no header to read: no facts, as for the other formats.
        TFactsCase{"broken.heic", std::string("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24), 0, 0, 0, TError::None},
        // Bitmaps by extension: 16-bit pixels count as 15.
        TFactsCase{"quad24.bmp", Fixture("bmp/quad24.bmp"), 10, 6, 24, TError::None},
        TFactsCase{"quad565.bmp", Fixture("bmp/quad565.bmp"), 10, 6, 15, TError::None},
        // An icon loads but tells nothing.
        TFactsCase{"icon.ico", Fixture("ico/alpha32.ico"), 0, 0, 0, TError::None},
        TFactsCase{"missing.jpg", "", 0, 0, 0, TError::Open}, TFactsCase{"missing.png", "", 0, 0, 0, TError::Open},
        TFactsCase{"broken.jpg", "not a picture", 0, 0, 0, TError::Damaged},
        TFactsCase{"broken.bmp", "BM and nothing", 0, 0, 0, TError::Damaged},
        TFactsCase{"notes.txt", "plain text", 0, 0, 0, TError::Unregistered}),
    [](const auto& param) {
        // Test names may hold only letters, digits and underscores, so "photo.jpg" becomes
        // "photo_jpg". Letter case is kept, which keeps "photo.JPG" a separate name.
        std::string name = param.param.Name;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(CollectionFixture, AddFileRefusesNamesThePackageCannotKeep)
{
    TWallpaperImageList list;
    // A bar or a line break would split the package line, and a leading star would read back as a
    // collection header. The starred name is never written as a file.
    for (const char* name : {"a|b.jpg", "line\nbreak.jpg", "*star.jpg"}) {
        const std::string path = name[0] == '*' ? std::string(name) : Folder.Write(name, Jpeg);
        EXPECT_THROW(list.AddFile(path), ECollectionError) << name;
    }
    EXPECT_TRUE(list.IsEmpty());
}

// The facts are cached per file name; the cache is cleared only when the name changes.
TEST_F(CollectionFixture, FactsAreReadOnceAndForgottenWithANewName)
{
    const std::string path = Folder.Write("a.png", Png);
    TImageFileInfo info;
    info.SetFileName(path);
    EXPECT_EQ(info.GetWidth(), 16);
    // The file now holds a 3 × 5 picture, but the facts read for the first one stay.
    Folder.Write("a.png", MakePng(3, 5, Grey));
    EXPECT_EQ(info.GetHeight(), 8);  // read with the width
    info.SetFileName(path);
    EXPECT_EQ(info.GetHeight(), 8);  // the same name keeps them
    // Another name drops the cached facts, so returning to the first path reads the new header.
    info.SetFileName(Folder.Write("b.png", Png));
    info.SetFileName(path);
    EXPECT_EQ(info.GetHeight(), 5);
}

TEST_F(CollectionFixture, ModifiedIsTheLocalWriteTimeAsADateTime)
{
    // In a POSIX zone text the sign is reversed, so "-2" means two hours ahead of UTC.
    const TZone zone("XYZ-2");  // two hours east of UTC
    const std::string path = Folder.Write("a.png", Png);
    // 2006-01-15 08:30:00 UTC is 10:30 local.
    const timespec times[2] = {{1137313800, 0}, {1137313800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    TWallpaperImageList list;
    // The fraction 0.4375 is 10.5 hours out of 24, the 10:30 local time; the whole part counts
    // days.
    EXPECT_EQ(list.AddFile(path).Modified, 38732.4375);
    // A missing file throws rather than giving a zero time.
    EXPECT_THROW(ModifiedOf(Folder / "missing.png"), EOSError);
}

TEST_F(CollectionFixture, FileSizeIsMinusOneWithoutAFileAndZeroForAFolder)
{
    fs::create_directory(Folder / "folder.jpg");
    EXPECT_EQ(FileSizeOf(Folder.Write("five", "12345")), 5);
    // A folder counts as size 0, while a missing file or an empty path gives -1.
    EXPECT_EQ(FileSizeOf(Folder / "folder.jpg"), 0);
    EXPECT_EQ(FileSizeOf(Folder / "missing"), -1);
    EXPECT_EQ(FileSizeOf(""), -1);
    // A folder passes the existence test but is no picture.
    TWallpaperImageList list;
    // The folder has a picture extension and exists, yet opening it as a picture fails.
    EXPECT_THROW(list.AddFile(Folder / "folder.jpg"), EFileOpenError);
}

struct TSizeCase {
    std::int32_t Size;
    const char* Text;
};

TEST_F(CollectionFixture, SizeTextsUseTheUnitAndTheUsersSeparator)
{
    // Below 1024 the count is shown in bytes; from 1024 up there is one decimal in the largest
    // unit. 2147483647 is 1.99999… GB, which rounds to "2.0". Zero and -1 take no unit.
    for (const TSizeCase& c : {TSizeCase{1023, "1023 bytes"}, TSizeCase{1024, "1.0 KB"}, TSizeCase{1536, "1.5 KB"},
                               TSizeCase{1048576, "1.0 MB"}, TSizeCase{1073741824, "1.0 GB"},
                               TSizeCase{2147483647, "2.0 GB"}, TSizeCase{0, "0 bytes"}, TSizeCase{-1, "-1 bytes"}})
        EXPECT_EQ(SizeText(c.Size), c.Text);
    Platform.Shell.Separator = ',';
    // 5 × 1048576 / 2 = 2621440 bytes, which is 2.5 MB, written with the shell's comma.
    EXPECT_EQ(SizeText(Entry("a", 5 * 1048576 / 2)), "2,5 MB");
}

TEST(EntryTextsTest, SizeTextIsEmptyWhenTheSeparatorCannotBeHad)
{
    // Without a platform the separator is unknown, so a text that needs a decimal is empty. A
    // count in bytes needs no separator and still works.
    EXPECT_EQ(SizeText(2048), "");  // no platform installed
    EXPECT_EQ(SizeText(12), "12 bytes");
}

TEST_F(CollectionFixture, TypeTextsComeFromTheShellOrAreMadeUp)
{
    // A type name of blanks counts as none, so the text is made up from the extension.
    Platform.Shell.TypeNames["blank"] = "  ";
    // A made-up text is the upper-case extension followed by " File", or "File" alone when there
    // is no extension. The dot in "p.d" belongs to a folder, not to the name.
    for (auto [name, type] : {std::pair{"/p/a.jpg", "JPEG image"}, std::pair{"/p/a.JPG", "JPEG image"},
                              std::pair{"/p/a.xyz", "XYZ File"}, std::pair{"/p/a.blank", "BLANK File"},
                              std::pair{"/p/noext", "File"}, std::pair{"/p.d/noext", "File"}})
        EXPECT_EQ(TypeText(Entry(name)), type) << name;
}

TEST(EntryTextsTest, TypeTextIsMadeUpWhenTheShellCannotBeAsked)
{
    // With no shell to ask, even a known extension gets a made-up name.
    EXPECT_EQ(TypeText(Entry("/p/a.jpg")), "JPG File");
}

TEST_F(CollectionFixture, ExtensionCacheStoresLowerCaseAndFindsExactly)
{
    TExtensionCache cache;
    // Add lowers its key, so ".JPG" is stored as ".jpg".
    cache.Add(".JPG", "JPEG image");
    EXPECT_EQ(cache.Find(".jpg"), "JPEG image");
    EXPECT_EQ(cache.Find(".JPG"), "");  // the given text is not lowered
    // The first query asks the shell and stores its answer, so later changes to the shell are not
    // seen.
    EXPECT_EQ(cache.GetTypeName(".png"), "PNG image");
    Platform.Shell.TypeNames["png"] = "Changed";
    EXPECT_EQ(cache.GetTypeName(".png"), "PNG image");  // asked once
    // Two entries: ".jpg" from Add and ".png" from the query.
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_EQ(TypeNameOfExtension(".png"), "Changed");  // a fresh cache each query
}

}  // namespace
}  // namespace qr::test
