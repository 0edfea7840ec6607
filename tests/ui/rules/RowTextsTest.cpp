// The texts of the list's cells, the image info, the status bar and the
// open-picture dialog's filters.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/rules/uPictureFilter.h"
#include "ui/rules/uRowTexts.h"

namespace qr {

namespace {

// Builds file properties with a fixed size, type, date and dimensions, so each test varies only
// the file name or the fields it resets.
TFileProperties Properties(std::string fileName)
{
    TFileProperties p;
    p.FileName = std::move(fileName);
    p.Width = 1024;
    p.Height = 768;
    p.BitCount = 24;
    p.SizeText = "1.5 MB";
    p.TypeText = "JPEG image";
    p.ModifiedText = "15/01/2006";
    return p;
}

}  // namespace

TEST(RowTextsTest, NameAndPathSplitAtTheLastSeparator)
{
    struct TCase {
        const char* FileName;
        const char* Name;
        const char* Path;
    };
    // The name is everything after the last '/', and the path is everything up to and including
    // it. With no slash the whole string is the name and the path is empty, and a trailing slash
    // leaves an empty name.
    const TCase cases[] = {
        {"/home/ann/Pictures/sea.jpg", "sea.jpg", "/home/ann/Pictures/"},
        {"sea.jpg", "sea.jpg", ""},
        {"/sea.jpg", "sea.jpg", "/"},
        {"/home/ann/folder/", "", "/home/ann/folder/"},
        {"", "", ""},
        {"/a b/c.d/e f.JPG", "e f.JPG", "/a b/c.d/"},
    };
    for (const TCase& c : cases) {
        const TFileProperties p = Properties(c.FileName);
        EXPECT_EQ(ColumnText(p, colName), c.Name) << c.FileName;
        EXPECT_EQ(ColumnText(p, colPath), c.Path) << c.FileName;
        // The image info's file name must agree with the Name column in every case.
        EXPECT_EQ(ImageInfoTexts(p).FileName, c.Name) << c.FileName;
    }
}

TEST(RowTextsTest, ColumnsAndImageInfo)
{
    const TFileProperties p = Properties("/p/sea.jpg");
    EXPECT_EQ(ColumnText(p, colSize), "1.5 MB");
    EXPECT_EQ(ColumnText(p, colType), "JPEG image");
    // Column numbers outside the known columns, here 4 and -1, give an empty text rather than a
    // failure.
    EXPECT_EQ(ColumnText(p, 4), "");
    EXPECT_EQ(ColumnText(p, -1), "");
    const TImageInfoTexts info = ImageInfoTexts(p);
    EXPECT_EQ(info.FileType, "JPEG image");
    EXPECT_EQ(info.Sizes, "Properties: 1024x768x24b");
    EXPECT_EQ(info.Size, "Size: 1.5 MB");
    EXPECT_EQ(info.Changed, "Modified: 15/01/2006");
    TFileProperties unknown = Properties("/p/x");
    // Zero dimensions are still printed as numbers, giving 0x0x0b, not a blank.
    unknown.Width = unknown.Height = unknown.BitCount = 0;
    EXPECT_EQ(ImageInfoTexts(unknown).Sizes, "Properties: 0x0x0b");
}

TEST(RowTextsTest, ColumnTable)
{
    // Title, default width and right alignment of each column in order; in this table only Size is
    // right-aligned.
    const std::tuple<const char*, int, bool> expected[] = {
        {"Name", 200, false}, {"Size", 100, true}, {"Type", 150, false}, {"Path", 300, false}};
    for (int c = 0; c < ListColumnCount; ++c) {
        EXPECT_STREQ(ListColumn(c).Title, std::get<0>(expected[c]));
        EXPECT_EQ(ListColumn(c).DefaultWidth, std::get<1>(expected[c]));
        EXPECT_EQ(ListColumn(c).RightAligned, std::get<2>(expected[c]));
    }
}

TEST(RowTextsTest, StatusTexts)
{
    // No total (nullopt) gives an empty text, while a zero total is still shown.
    EXPECT_EQ(TotalText(std::nullopt), "");
    EXPECT_EQ(TotalText(0), "Total: 0");
    EXPECT_EQ(TotalText(100000), "Total: 100000");
    // With nothing skipped the text is empty. The singular 'file' is used only for a count of one,
    // and when both counts are given the second part drops the word.
    EXPECT_EQ(SkippedFilesText(0, 0), "");
    EXPECT_EQ(SkippedFilesText(1, 0), "Not added: 1 file could not be read as pictures");
    EXPECT_EQ(SkippedFilesText(2, 0), "Not added: 2 files could not be read as pictures");
    EXPECT_EQ(SkippedFilesText(0, 1), "Not added: 1 file already in the collection");
    EXPECT_EQ(SkippedFilesText(3, 2), "Not added: 3 files could not be read as pictures, 2 already in the collection");
}

TEST(PictureFilterTest, EveryRegisteredExtensionIsOffered)
{
    // The 'All pictures' entry comes first and 'All files (*)' last, with at least one entry
    // between them.
    const std::vector<std::string> filters = PictureFileFilters();
    ASSERT_GE(filters.size(), 3u);
    EXPECT_EQ(filters.front().rfind("All pictures (*.", 0), 0u);
    EXPECT_EQ(filters.back(), "All files (*)");
    // Each extension must be followed by a space or the closing parenthesis, so an extension that
    // is only the start of a longer one does not count as found.
    for (const char* extension : {"*.jpg", "*.jpeg", "*.png", "*.bmp", "*.tif", "*.pcx", "*.tga", "*.psd"})
        EXPECT_TRUE(filters.front().find(std::string(extension) + ' ') != std::string::npos ||
                    filters.front().find(std::string(extension) + ')') != std::string::npos)
            << extension;
    // The JPEG entry must list its four extensions in exactly this order.
    EXPECT_NE(std::find(filters.begin(), filters.end(), "JPEG (*.jfif *.jpg *.jpe *.jpeg)"), filters.end());
}

}  // namespace qr
