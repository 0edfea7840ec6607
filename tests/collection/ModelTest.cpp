// The collection model: positions, moves, deletion by identity, unique
// collection names and the current collection.
#include <gtest/gtest.h>

#include "collection/uCollectionError.h"
#include "collection/uCollectionList.h"
#include "collection/CollectionTestSupport.h"

namespace qr::test {
namespace {

// Each letter becomes one entry with that letter as its file name, so Order reads the list back as
// a string.
TWallpaperImageList& Letters(TWallpaperImageList& list, std::string_view letters)
{
    for (char c : letters)
        list.Add(std::make_unique<TImageData>(Entry(std::string(1, c))));
    return list;
}

std::string Order(const TWallpaperImageList& list)
{
    std::string order;
    for (int i = 0; i < list.Count(); ++i)
        order += list.Items(i).FileName;
    return order;
}

struct TMoveCase {
    bool Down;
    int Index;
    const char* After;
};

class MoveTest : public ::testing::TestWithParam<TMoveCase> {};

TEST_P(MoveTest, SwapsWithTheNeighbourOrLeavesTheListAlone)
{
    const TMoveCase& c = GetParam();
    TWallpaperImageList list;
    Letters(list, "ABCD");
    // Asked before the move, so the answer describes the list as it was.
    const bool can = c.Down ? list.CanMoveDown(c.Index) : list.CanMoveUp(c.Index);
    c.Down ? list.MoveDown(c.Index) : list.MoveUp(c.Index);
    EXPECT_EQ(Order(list), c.After);
    // A move happens exactly when the Can check said yes, so an unchanged order must go with
    // false.
    EXPECT_EQ(can, std::string(c.After) != "ABCD");
}

// Index 0 down and index 3 up are the edge swaps; moving the last entry down or the first up, or
// using index 4 past the end, leaves the list as it is.
INSTANTIATE_TEST_SUITE_P(Moves, MoveTest,
                         ::testing::Values(TMoveCase{true, 2, "ABDC"}, TMoveCase{false, 1, "BACD"},
                                           TMoveCase{true, 0, "BACD"}, TMoveCase{false, 3, "ABDC"},
                                           TMoveCase{true, 3, "ABCD"}, TMoveCase{false, 0, "ABCD"},
                                           TMoveCase{true, 4, "ABCD"}, TMoveCase{false, 4, "ABCD"},
                                           // Negative positions can move nowhere.
                                           TMoveCase{true, -1, "ABCD"}, TMoveCase{false, -1, "ABCD"}));

TEST(ImageListTest, EmptyAndSingleListsCannotMove)
{
    TWallpaperImageList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.CanMoveUp(0));
    EXPECT_FALSE(list.CanMoveDown(0));
    TImageData stranger;
    // Deleting an entry that is not in the list is no error and changes nothing.
    list.Delete(&stranger);
    EXPECT_EQ(list.Count(), 0);
    Letters(list, "A");
    EXPECT_FALSE(list.IsEmpty());
    EXPECT_FALSE(list.CanMoveUp(0));
    EXPECT_FALSE(list.CanMoveDown(0));
}

TEST(ImageListTest, DeleteFindsTheEntryByIdentity)
{
    TWallpaperImageList list;
    Letters(list, "ABAC");
    // A copy that compares equal but lives at another address.
    const TImageData copyOfB = list.Items(1);
    list.Delete(&copyOfB);  // equal, but not in the list
    EXPECT_EQ(Order(list), "ABAC");
    // The pointer decides which entry goes, so the first A, though equal, stays.
    list.Delete(&list.Items(2));  // the second A
    EXPECT_EQ(Order(list), "ABC");
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ImageListTest, PositionsOutsideTheListAreErrors)
{
    TWallpaperImageList list;
    Letters(list, "AB");
    // Positions outside the list throw instead of reading past it.
    EXPECT_THROW(list.Items(2), ECollectionError);
    EXPECT_THROW(list.Items(-1), ECollectionError);
}

TEST(CollectionListTest, NamesAreUniqueLetterCaseCounting)
{
    TCollectionList list;
    EXPECT_FALSE(list.NameTaken(nullptr, "Default"));
    TWallpaperCollection& first = AddCollection(list, "Default", {Entry("a")});

    auto second = std::make_unique<TWallpaperCollection>("Default");
    // Add takes the owner by reference; a refused name returns false and leaves ownership with the
    // caller.
    EXPECT_FALSE(list.Add(second));
    ASSERT_NE(second, nullptr);  // the caller keeps it
    EXPECT_EQ(list.Count(), 1);

    auto lower = std::make_unique<TWallpaperCollection>("default");
    // Names compare with letter case, so "default" is new; on success the list takes ownership and
    // the pointer is left null.
    EXPECT_TRUE(list.Add(lower));
    EXPECT_EQ(lower, nullptr);
    EXPECT_EQ(list.Count(), 2);

    // The collection passed first is left out of the check, so renaming a collection to its own
    // name is allowed.
    EXPECT_FALSE(list.NameTaken(&first, "Default"));  // its own name
    // The second "Default" is not in the list, so the listed one counts against it.
    EXPECT_TRUE(list.NameTaken(second.get(), "Default"));
    EXPECT_TRUE(list.NameTaken(&first, "default"));
}

TEST(CollectionListTest, CurrentIsNullOutsideTheList)
{
    TCollectionList list;
    AddCollection(list, "A");
    AddCollection(list, "B");
    // Current gives null for any position outside the list, while Items throws.
    EXPECT_EQ(list.Current(1)->Name, "B");
    EXPECT_EQ(list.Current(2), nullptr);
    EXPECT_EQ(list.Current(-1), nullptr);
    EXPECT_THROW(list.Items(2), ECollectionError);
    list.Clear();
    EXPECT_EQ(list.Current(0), nullptr);
}

TEST(CollectionListTest, DefaultCollectionIsMadeOnlyForAnEmptyList)
{
    TCollectionList list;
    // Returns true only when it added the empty "Default" collection.
    EXPECT_TRUE(EnsureDefaultCollection(list));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).Name, "Default");
    EXPECT_TRUE(list.Items(0).Images.IsEmpty());
    EXPECT_FALSE(EnsureDefaultCollection(list));
    EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace qr::test
