// The desktop's background colour: read from and written to the store, and
// shown at once by handing the current wallpaper over again.
#include <gtest/gtest.h>

#include "platform/fake/uFakePlatform.h"
#include "platform/uDesktopBackground.h"
#include "render/uDesktopColor.h"

namespace qr {
namespace {

struct DesktopColor : ::testing::Test {
    TFakePlatform Fake;
    void Store(const char* key, const char* name, const char* text)
    {
        Fake.Registry.WriteValue(key, name, TRegValue::FromString(text));
    }
    std::optional<std::string> Background()
    {
        const auto value = Fake.Registry.ReadValue("Control Panel\\Colors", "Background");
        return value ? std::optional(value->AsString()) : std::nullopt;
    }
};

TEST(DesktopColorText, IsRedGreenBlueInDecimal)
{
    EXPECT_EQ(DesktopColorText(0xA56E3A), "58 110 165");
    EXPECT_EQ(DesktopColorText(0x7F000000), "0 0 0");
    EXPECT_EQ(ParseDesktopColorText("58 110 165"), 0xA56E3A);
    EXPECT_EQ(ParseDesktopColorText("  1   2 3 "), 0x030201);
    for (const char* bad : {"", "1 2", "1 2 3 4", "256 0 0", "-1 0 0", "a b c"})
        EXPECT_FALSE(ParseDesktopColorText(bad)) << bad;
}

TEST_F(DesktopColor, CurrentColourComesFromTheStoreWithTheFreshDesktopsColourOtherwise)
{
    EXPECT_EQ(CurrentDesktopColor(), 0xA56E3A);
    Store("Control Panel\\Colors", "Background", "255 0 16");
    EXPECT_EQ(CurrentDesktopColor(), 0x1000FF);
    Store("Control Panel\\Colors", "Background", "not a colour");
    EXPECT_EQ(CurrentDesktopColor(), 0xA56E3A);
    Fake.Registry.WriteValue("Control Panel\\Colors", "Background", TRegValue::FromDWord(0x1000FF));
    EXPECT_EQ(CurrentDesktopColor(), 0xA56E3A) << "the desktop reads only a colour text";
}

// What the Options dialog shows as the desktop's colour is what the desktop
// shows: on a fresh account, choosing another colour (black, which the
// desktop used to show there) is a change, written and handed over.
TEST_F(DesktopColor, OnAFreshAccountTheColourShownIsTheColourTheDesktopPaints)
{
    const TDesktopRgb painted = StoredDesktopBackground(Fake.Registry);
    EXPECT_EQ(CurrentDesktopColor(), painted[0] | (painted[1] << 8) | (painted[2] << 16));
    EXPECT_TRUE(ApplyDesktopColor(0x000000));
    EXPECT_EQ(Background(), "0 0 0");
    EXPECT_EQ(Fake.Wallpaper.Paths, std::vector<std::string>{""});
    EXPECT_EQ(StoredDesktopBackground(Fake.Registry), (TDesktopRgb{0, 0, 0}));
}

TEST_F(DesktopColor, ANewColourIsWrittenAndTheWallpaperHandedOverAgain)
{
    Store("Control Panel\\Desktop", "Wallpaper", "/opt/quindle/Quindle.bmp");
    Fake.Journal.clear();
    Fake.Registry.Journal = &Fake.Journal;
    EXPECT_TRUE(ApplyDesktopColor(0x7F030201));  // the top byte is no part of the colour
    EXPECT_EQ(Background(), "1 2 3");
    ASSERT_EQ(Fake.Journal.size(), 2u);
    EXPECT_NE(Fake.Journal[0].find("Background=1 2 3"), std::string::npos) << Fake.Journal[0];
    EXPECT_EQ(Fake.Journal[1], "SetDeskWallpaper /opt/quindle/Quindle.bmp 0");
}

TEST_F(DesktopColor, TheCurrentColourAgainChangesNothing)
{
    EXPECT_FALSE(ApplyDesktopColor(0xA56E3A)) << "the fresh desktop's colour";
    Store("Control Panel\\Colors", "Background", "58 110 166");
    const int writes = Fake.Registry.WriteCount;
    EXPECT_FALSE(ApplyDesktopColor(0xA66E3A));
    EXPECT_EQ(Fake.Registry.WriteCount, writes);
    EXPECT_TRUE(Fake.Wallpaper.Paths.empty());
}

TEST_F(DesktopColor, ADesktopThatRefusesKeepsTheStoredColourAndAStoreThatRefusesRaises)
{
    Fake.Wallpaper.Refuse = true;
    EXPECT_TRUE(ApplyDesktopColor(0x000000));
    EXPECT_EQ(Background(), "0 0 0");
    EXPECT_EQ(Fake.Wallpaper.Paths, std::vector<std::string>{""}) << "no wallpaper stored: the empty path";

    Fake.Registry.RefuseWrites = true;
    EXPECT_THROW(ApplyDesktopColor(0x112233), ERegistryError);
}

}  // namespace
}  // namespace qr
