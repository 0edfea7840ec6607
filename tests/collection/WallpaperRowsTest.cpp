// The editing passes over the list's rows and the collection's entries, the
// row snapshots, and the picture files a drop stands for.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "CollectionTestSupport.h"
#include "collection/uPictureFiles.h"
#include "collection/uWallpaperRows.h"

namespace qr::test {

namespace {

// Entries named by one letter each, with a row per entry.
struct TListFixture {
    // Each character becomes one entry and one row, so "ABC" gives entries A, B and C at indexes 0
    // to 2.
    explicit TListFixture(std::string_view names)
    {
        for (char name : names)
            Add(std::string(1, name));
    }
    void Add(const std::string& name)
    {
        Images.Add(std::make_unique<TImageData>(Entry(name)));
        TFileProperties properties;
        properties.FileName = name;
        // The row takes the index of the entry just added, Count() - 1, so rows start out aligned
        // with entries.
        Rows.Append(Images.Count() - 1, properties);
    }
    // Entry names in list order, and row names in display order: equal
    // when rows and entries agree.
    std::string Entries() const
    {
        std::string text;
        for (int i = 0; i < Images.Count(); ++i)
            text += Images.Items(i).FileName;
        return text;
    }
    std::string RowNames() const
    {
        std::string text;
        for (int r = 0; r < Rows.Count(); ++r)
            text += Rows.Row(r)->Properties->FileName;
        return text;
    }
    // Checks that each row's Index equals its display position. After a pass removes or moves
    // rows, the indexes must have been renumbered for this to hold.
    bool IndexesArePositions() const
    {
        for (int r = 0; r < Rows.Count(); ++r)
            if (Rows.Row(r)->Index != r)
                return false;
        return true;
    }
    TWallpaperImageList Images;
    TWallpaperRows Rows;
};

enum class TPass { Remove, MoveUp, MoveDown };

// Entry letters before, the selected row positions, the active index before, then the expected
// letters and active index after; -1 means no active entry.
struct TPassCase {
    const char* Name;
    TPass Pass;
    const char* Before;
    std::vector<int> Selected;
    std::int32_t ActiveBefore;
    const char* After;
    std::int32_t ActiveAfter;
};

class PassTest : public ::testing::TestWithParam<TPassCase> {};

}  // namespace

TEST_P(PassTest, RowsEntriesAndActiveIndexAgree)
{
    const TPassCase& c = GetParam();
    TListFixture list(c.Before);
    std::int32_t active = c.ActiveBefore;
    switch (c.Pass) {
    case TPass::Remove:
        list.Rows.RemovePass(c.Selected, list.Images, &active);
        break;
    case TPass::MoveUp:
        list.Rows.MoveUpPass(c.Selected, list.Images, &active);
        break;
    case TPass::MoveDown:
        list.Rows.MoveDownPass(c.Selected, list.Images, &active);
        break;
    }
    // Entries and rows must both read After, which checks that each pass edits the list and the
    // rows in the same way.
    EXPECT_EQ(list.Entries(), c.After);
    EXPECT_EQ(list.RowNames(), c.After);
    EXPECT_TRUE(list.IndexesArePositions());
    EXPECT_EQ(active, c.ActiveAfter);
}

// RemoveLowersActiveOncePerRemovedAbove: active 4 is E. Removing rows 0, 1 and 3 takes out A, B
// and D, all above it, so E ends at 4 - 3 = 1 in "CE". RemoveInAnyOrderAndTwice: the repeated 4
// and the out-of-range 9 and -1 are ignored, so only A and E go and active C moves from 2 to 1.
// MoveUpBlock: C and D rise together, and active B drops below them to 3.
INSTANTIATE_TEST_SUITE_P(
    Passes, PassTest,
    ::testing::Values(
        TPassCase{"RemoveRowsOneAndThree", TPass::Remove, "ABCDE", {1, 3}, -1, "ACE", -1},
        TPassCase{"RemoveLowersActiveBelowIt", TPass::Remove, "ABCDE", {1}, 4, "ACDE", 3},
        TPassCase{"RemoveLowersActiveOncePerRemovedAbove", TPass::Remove, "ABCDE", {0, 1, 3}, 4, "CE", 1},
        TPassCase{"RemoveOfActiveEntryClearsIt", TPass::Remove, "ABCDE", {2, 3}, 2, "ABE", -1},
        TPassCase{"RemoveBelowActiveKeepsIt", TPass::Remove, "ABCDE", {3, 4}, 1, "ABC", 1},
        TPassCase{"RemoveInAnyOrderAndTwice", TPass::Remove, "ABCDE", {4, 0, 4, 9, -1}, 2, "BCD", 1},
        TPassCase{"RemoveEverything", TPass::Remove, "ABC", {0, 1, 2}, 0, "", -1},
        TPassCase{"MoveUpLastWithActiveAbove", TPass::MoveUp, "ABCDE", {4}, 3, "ABCED", 4},
        TPassCase{"MoveUpLastWhenActive", TPass::MoveUp, "ABCDE", {4}, 4, "ABCED", 3},
        TPassCase{"MoveUpWithoutActive", TPass::MoveUp, "ABCDE", {4}, -1, "ABCED", -1},
        TPassCase{"MoveUpBlock", TPass::MoveUp, "ABCDE", {2, 3}, 1, "ACDBE", 3},
        TPassCase{"MoveUpTopRowStays", TPass::MoveUp, "ABCDE", {0, 3}, 0, "ABDCE", 0},
        // Without the enable test (the list's Ctrl+Up): the stuck top row
        // does not drag the active index past the start.
        TPassCase{"MoveUpStuckBlockSwapsInside", TPass::MoveUp, "ABCDE", {0, 1}, 0, "BACDE", 1},
        TPassCase{"MoveDownExample", TPass::MoveDown, "ABCDE", {1, 2}, 3, "ADBCE", 1},
        TPassCase{"MoveDownWithoutActive", TPass::MoveDown, "ABCDE", {1, 2}, -1, "ADBCE", -1},
        TPassCase{"MoveDownLastRowStays", TPass::MoveDown, "ABCDE", {4}, 4, "ABCDE", 4},
        TPassCase{"MoveDownStuckBlockSwapsInside", TPass::MoveDown, "ABCDE", {3, 4}, 4, "ABCED", 3},
        TPassCase{"MoveOnEmptyList", TPass::MoveDown, "", {0}, -1, "", -1}),
    [](const ::testing::TestParamInfo<TPassCase>& param) { return std::string(param.param.Name); });

TEST(WallpaperRowsTest, MovePassesWithoutActiveIndexLeaveItAlone)
{
    TListFixture list("ABC");
    // With a null active pointer the passes still move rows. The result tells whether anything
    // moved: row 0 can go down, but after that pass row 2 is already last.
    EXPECT_TRUE(list.Rows.MoveDownPass({0}, list.Images, nullptr));
    EXPECT_FALSE(list.Rows.MoveDownPass({2}, list.Images, nullptr));
    EXPECT_EQ(list.Entries(), "BAC");
    EXPECT_TRUE(list.IndexesArePositions());
}

// Random edits: rows stay in step with the entries, the active index keeps
// naming its entry while it exists, and the package saved after each edit
// reads back as the model.
class EditPropertyTest : public CollectionFixture {};

TEST_F(EditPropertyTest, RandomAddRemoveMoveKeepsRowsActiveAndPackageInStep)
{
    const std::string package = Folder / "collect.qdl";
    // Six fixed seeds make each run repeatable, and the scoped trace names the seed and step of a
    // failure.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        TCollectionList collections;
        TWallpaperCollection& current = AddCollection(collections, "Default");
        TWallpaperRows rows;
        int made = 0;
        std::int32_t active = -1;
        std::string activeName;
        // The result is 0 to n-1, so n must be positive. This holds because the remove, move and
        // pick branches run only when rows exist.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        auto selection = [&] {
            std::vector<int> selected;
            // Each row is selected with a chance of about one in three.
            for (int r = 0; r < rows.Count(); ++r)
                if (pick(3) == 0)
                    selected.push_back(r);
            return selected;
        };
        for (int step = 0; step < 60; ++step) {
            const int op = pick(5);
            // Adding whenever the list is empty makes sure the other operations have rows to work
            // on.
            if (op == 0 || rows.Count() == 0) {
                for (int n = pick(3) + 1; n > 0; --n) {
                    // The counter gives every entry a distinct name, so the remembered active name
                    // matches exactly one entry.
                    const std::string name = "/p/" + std::to_string(made++) + ".jpg";
                    current.Images.Add(std::make_unique<TImageData>(Entry(name)));
                    TFileProperties properties;
                    properties.FileName = name;
                    rows.Append(current.Images.Count() - 1, properties);
                }
            } else if (op == 1) {
                rows.RemovePass(selection(), current.Images, &active);
            } else if (op == 2) {
                rows.MoveUpPass(selection(), current.Images, &active);
            } else if (op == 3) {
                rows.MoveDownPass(selection(), current.Images, &active);
            } else {
                active = pick(rows.Count());
            }
            // The name is taken only when op 4 picks a new active index. After any later pass that
            // name must still sit at the adjusted index, unless the pass cleared it to -1.
            if (active == -1) {
                activeName.clear();
            } else if (op == 4) {
                activeName = current.Images.Items(active).FileName;
            }
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            ASSERT_EQ(rows.Count(), current.Images.Count());
            for (int r = 0; r < rows.Count(); ++r) {
                ASSERT_EQ(rows.Row(r)->Index, r);
                ASSERT_EQ(rows.Row(r)->Properties->FileName, current.Images.Items(r).FileName);
            }
            if (!activeName.empty()) {
                ASSERT_GE(active, 0);
                ASSERT_EQ(current.Images.Items(active).FileName, activeName);
            }
            // Saving and reloading after every step checks that the package text round-trips
            // whatever state the edits left.
            collections.SaveToFile(package);
            TCollectionList read;
            read.LoadFromFile(package);
            ASSERT_EQ(Describe(read), Describe(collections));
        }
    }
}

class AddFilesPassTest : public CollectionFixture {
protected:
    // A 2 x 1 24-bit BMP, readable by the format reader.
    std::string Picture(const std::string& name)
    {
        std::string bmp("BM", 2);
        // The u32 and u16 helpers append each value low byte first. The eight bytes added after
        // the header are filler for the picture's body.
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        auto u16 = [&](std::uint16_t v) {
            bmp += static_cast<char>(v & 0xFF);
            bmp += static_cast<char>(v >> 8);
        };
        u32(62), u32(0), u32(54), u32(40), u32(2), u32(1), u16(1), u16(24), u32(0), u32(8), u32(0), u32(0), u32(0),
            u32(0);
        bmp += std::string(8, '\x7f');
        return Folder.Write(name, bmp);
    }
    TWallpaperImageList Images;
    TWallpaperRows Rows;
    TFilePropertiesMaker Maker{"dd/MM/yyyy"};
};

TEST_F(AddFilesPassTest, UnreadableFilesAreSkippedAndTheRestAdded)
{
    const std::string a = Picture("a.bmp"), b = Picture("b.bmp");
    const std::string damaged = Folder.Write("damaged.bmp", "BM not a bitmap");
    const std::string missing = Folder / "missing.bmp";
    // The last argument accepts duplicates. Unreadable files are reported by name in input order,
    // and the readable ones are appended in order, so b lands at row and entry 1.
    const TAddFilesReport report = AddFilesPass({a, missing, damaged, b}, Images, Rows, Maker, true);
    EXPECT_EQ(report.Added, 2);
    ASSERT_EQ(report.Unreadable.size(), 2u);
    EXPECT_EQ(report.Unreadable[0].first, missing);
    EXPECT_EQ(report.Unreadable[1].first, damaged);
    ASSERT_EQ(Rows.Count(), 2);
    EXPECT_EQ(Rows.Row(1)->Index, 1);
    EXPECT_EQ(Rows.Row(1)->Properties->FileName, b);
    EXPECT_EQ(Rows.Row(1)->Properties->Width, 2);
    EXPECT_EQ(Images.Items(1).FileName, b);
}

TEST_F(AddFilesPassTest, DuplicatesFollowTheSetting)
{
    const std::string a = Picture("a.bmp");
    struct TCase {
        bool Accept;
        int Rows;
        std::size_t Duplicates;
    };
    // When duplicates are accepted, adding a and then a twice gives three rows. When they are
    // refused, both later copies are reported and only the first stays.
    for (const TCase& c : {TCase{true, 3, 0}, TCase{false, 1, 2}}) {
        TWallpaperImageList images;
        TWallpaperRows rows;
        AddFilesPass({a}, images, rows, Maker, c.Accept);
        const TAddFilesReport report = AddFilesPass({a, a}, images, rows, Maker, c.Accept);
        EXPECT_EQ(rows.Count(), c.Rows) << c.Accept;
        EXPECT_EQ(images.Count(), c.Rows) << c.Accept;
        EXPECT_EQ(report.Duplicates.size(), c.Duplicates) << c.Accept;
    }
}

TEST(FilePropertiesTest, SnapshotCopiesFactsAndMakesTexts)
{
    TFakePlatform platform;
    TImageData entry = Entry("/pictures/sea.jpg", -1, 1024, 768, 24, 0);
    TFilePropertiesMaker maker("dd/MM/yyyy");
    // The size of -1 is printed as is, and the zero modification time goes through the same date
    // pattern as any other value.
    const TFileProperties p = maker.Make(entry);
    EXPECT_EQ(p.FileName, "/pictures/sea.jpg");
    EXPECT_EQ(p.Width, 1024);
    EXPECT_EQ(p.Height, 768);
    EXPECT_EQ(p.BitCount, 24);
    EXPECT_EQ(p.SizeText, "-1 bytes");
    EXPECT_EQ(p.ModifiedText, "30/12/1899");
    EXPECT_FALSE(p.TypeText.empty());
}

TEST(FilePropertiesTest, ShortDateFollowsThePattern)
{
    struct TCase {
        double DateTime;
        const char* Pattern;
        const char* Text;
    };
    // Only the date part is printed, so 0 and 0.75 give the same text. MMM and MMMM give month
    // names, text in single quotes is copied as written, and an infinite or very large value gives
    // an empty string.
    const TCase cases[] = {
        {0, "dd/MM/yyyy", "30/12/1899"},       {0.75, "dd/MM/yyyy", "30/12/1899"},
        {38732.4375, "M/d/yy", "1/15/06"},     {38732.4375, "yyyy-MM-dd", "2006-01-15"},
        {38732, "d MMM yyyy", "15 Jan 2006"},  {38732, "dd. MMMM yyyy", "15. January 2006"},
        {38732, "dd 'de' MM", "15 de 01"},     {-1.5, "dd/MM/yyyy", "29/12/1899"},
        {46000, "dd.MM.yyyy", "09.12.2025"},   {1.0 / 0.0, "dd/MM/yyyy", ""},
        {1e300, "dd/MM/yyyy", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FormatShortDate(c.DateTime, c.Pattern), c.Text) << c.DateTime << " " << c.Pattern;
}

TEST_F(CollectionFixture, DroppedFoldersGiveTheirPicturesRecursivelyInNameOrder)
{
    namespace fs = std::filesystem;
    Folder.Write("drop/b.png", "x");
    Folder.Write("drop/a/z.jpg", "x");
    Folder.Write("drop/a/notes.txt", "x");
    Folder.Write("drop/c.JPG", "x");
    Folder.Write("drop/B.bmp", "x");
    const std::string single = Folder.Write("single.txt", "x");
    fs::create_directories(Folder / "drop/empty");
    fs::create_symlink(Folder / "drop/a", Folder / "drop/link");
    // Folders are walked recursively and their entries are sorted by plain byte order, so B.bmp
    // comes before a/z.jpg. Extensions match without regard to case, and notes.txt is dropped, but
    // a file named directly is kept whatever its type. The link to a folder is not followed, so
    // z.jpg appears once, and the empty and missing paths add nothing.
    const std::vector<std::string> files =
        ExpandPictureFiles({Folder / "drop", single, Folder / "missing"});
    const std::vector<std::string> expected = {Folder / "drop/B.bmp", Folder / "drop/a/z.jpg", Folder / "drop/b.png",
                                               Folder / "drop/c.JPG", single};
    EXPECT_EQ(files, expected);
}

}  // namespace qr::test
