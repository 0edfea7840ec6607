// The rotation against a recording desktop and sound: which entry is shown,
// what is stored, when the timer runs and what the countdown says.
#include <gtest/gtest.h>

#include <cmath>

#include "core/uWallpaperRotation.h"
#include "platform/fake/uFakePlatform.h"
#include "platform/fake/uFakeTimer.h"
#include "render/TestPictures.h"
#include "render/uImageErrors.h"
#include "uTempFolder.h"

namespace qr {
namespace {

// An empty optional means there is no current collection; FileNameAt reads by position with at(),
// so a position outside the list throws.
class TListImages final : public IRotationImages {
public:
    std::optional<std::vector<std::string>> Files;  // none: no current collection
    std::optional<int> CurrentCount() override
    {
        return Files ? std::optional<int>(static_cast<int>(Files->size())) : std::nullopt;
    }
    std::string FileNameAt(int index) override { return Files->at(static_cast<std::size_t>(index)); }
};

class WallpaperRotationTest : public ::testing::Test {
protected:
    WallpaperRotationTest()
    {
        Fake.Folders.Use(Folder.Path().string() + "/");
        Images.Files.emplace();
        // The three pictures are 10, 11 and 12 pixels wide, so a picture's width minus 10 is its
        // position in the list.
        for (int i = 0; i < 3; ++i)
            Images.Files->push_back(Folder.Write("pic" + std::to_string(i) + ".bmp",
                                                 test::MakeBmp(10 + i, 10, [](int, int) { return 0x808080u; })));
        Options.SetWallpaperStyle(wsCenter);
    }

    // The entry now on the desktop, known by its picture's width.
    int DesktopEntry()
    {
        TBitmap bitmap;
        TImageLoader().LoadFromFile(bitmap, Folder / "Quindle.bmp");
        return bitmap.Empty() ? -1 : bitmap.Width() - 10;
    }
    int Sounds() { return static_cast<int>(Fake.Sound.Played.size()); }

    test::TTempFolder Folder;
    TFakePlatform Fake;
    TOptions Options;
    TListImages Images;
    TWallpaperChanger Changer;
    TFakeTimer Timer;
    std::function<void()> OnMessages;
    // The first hook runs whatever a test puts in OnMessages while the rotation waits on messages;
    // the second plays the chime, which the fake records, so Sounds counts the changes.
    TWallpaperRotation Rotation{Images, Changer, &Options, &Timer,
                                TRotationHooks{[this] {
                                                   if (OnMessages)
                                                       OnMessages();
                                               },
                                               [this] { Platform().Sound().PlayAsync("chime.wav"); }}};
};

TEST_F(WallpaperRotationTest, NextAndPreviousWalkTheListAndWrap)
{
    struct TStep {
        TDirection Direction;
        int Entry;
    };
    // From no current entry, Next shows 0, then 1 and 2, and wraps to 0; Previous from 0 wraps to
    // 2, then goes to 1.
    const TStep steps[] = {{TDirection::Next, 0},     {TDirection::Next, 1}, {TDirection::Next, 2},
                           {TDirection::Next, 0},     {TDirection::Previous, 2}, {TDirection::Previous, 1}};
    int sounds = 0;
    for (const TStep& step : steps) {
        EXPECT_TRUE(Rotation.ChangeWallpaper(step.Direction));
        EXPECT_EQ(DesktopEntry(), step.Entry);
        EXPECT_EQ(Rotation.ActiveIndex, step.Entry);
        EXPECT_EQ(Options.LastActiveWallpaperIndex(), step.Entry);
        EXPECT_EQ(Sounds(), ++sounds);
    }
}

TEST_F(WallpaperRotationTest, AnIndexPastTheEndComesBackOneStepAtATime)
{
    Rotation.ActiveIndex = 7;
    // With three entries, an index of 7 wraps straight to 0 on Next.
    EXPECT_TRUE(Rotation.ChangeWallpaper(TDirection::Next));
    EXPECT_EQ(DesktopEntry(), 0);

    Rotation.ActiveIndex = 7;
    Options.SetLastActiveWallpaperIndex(7);
    const int sounds = Sounds();
    // Previous from past the end only steps the index down, returning false without showing,
    // sounding or storing, until it reaches a real entry: 7 goes to 6, 5, 4 and 3, and the next
    // step, to 2, is shown.
    for (int expected : {6, 5, 4, 3}) {
        EXPECT_FALSE(Rotation.ChangeWallpaper(TDirection::Previous));
        EXPECT_EQ(Rotation.ActiveIndex, expected);
    }
    EXPECT_EQ(Sounds(), sounds);
    EXPECT_EQ(Options.LastActiveWallpaperIndex(), 7);
    EXPECT_TRUE(Rotation.ChangeWallpaper(TDirection::Previous));
    EXPECT_EQ(DesktopEntry(), 2);

    Rotation.ActiveIndex = -1;  // no current wallpaper: Previous does nothing
    EXPECT_FALSE(Rotation.ChangeWallpaper(TDirection::Previous));
    EXPECT_EQ(Rotation.ActiveIndex, -1);
}

TEST_F(WallpaperRotationTest, ShuffleDrawsAFreshPositionInBothDirections)
{
    Options.SetShuffleWallpaper(true);
    // The fake hands out these values in turn; every draw's range is the entry count, 3, and the
    // drawn entry is shown even when it repeats, whichever direction is asked.
    Fake.System.RandomValues = {2, 2, 0, 1};
    for (int expected : {2, 2, 0, 1}) {
        EXPECT_TRUE(Rotation.ChangeWallpaper(expected == 0 ? TDirection::Previous : TDirection::Next));
        EXPECT_EQ(DesktopEntry(), expected);
    }
    EXPECT_EQ(Fake.System.RandomRanges, (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(Sounds(), 4);

    Images.Files->resize(1);
    EXPECT_TRUE(Rotation.ChangeWallpaper(TDirection::Next));
    EXPECT_EQ(DesktopEntry(), 0);
    EXPECT_EQ(Sounds(), 5);
}

TEST_F(WallpaperRotationTest, NoCurrentCollectionOrAnEmptyOneChangesNothing)
{
    // First with no collection, then with an empty one; neither changes the desktop, sounds or
    // moves the index, and CanStep tells them apart: no answer for none, false for empty.
    for (bool none : {true, false}) {
        if (none)
            Images.Files.reset();
        else
            Images.Files.emplace();
        EXPECT_FALSE(Rotation.ChangeWallpaper(TDirection::Next));
        Rotation.RotationTick();
        EXPECT_TRUE(Fake.Wallpaper.Paths.empty());
        EXPECT_EQ(Sounds(), 0);
        EXPECT_EQ(Rotation.ActiveIndex, -1);
        EXPECT_EQ(Rotation.CanStep(), none ? std::nullopt : std::optional<bool>(false));
    }
}

TEST_F(WallpaperRotationTest, ABrokenEntryStillSoundsAndCountsAsShown)
{
    (*Images.Files)[1] = Folder.Write("broken.png", "\x89PNG\r\n\x1a\nnothing more");
    Rotation.ChangeWallpaper(TDirection::Next);
    // Entry 1 holds only a PNG signature; its change throws, yet the chime has played and index 1
    // is stored, so the next Next moves on to entry 2.
    EXPECT_THROW(Rotation.ChangeWallpaper(TDirection::Next), EImageError);
    EXPECT_EQ(Sounds(), 2);
    EXPECT_EQ(Options.LastActiveWallpaperIndex(), 1);
    Rotation.ChangeWallpaper(TDirection::Next);
    EXPECT_EQ(DesktopEntry(), 2);
}

TEST_F(WallpaperRotationTest, TheTimerFollowsTheOptionsAndEachTickRestartsTheCountdown)
{
    Options.SetChangeFrequency(600);
    Rotation.SetUpRotationTimer();
    EXPECT_TRUE(Timer.Running());
    // The frequency is in seconds and the interval in milliseconds: 600 s gives 600000.
    EXPECT_EQ(Timer.Interval(), 600000u);

    Fake.System.Ticks = 5000;
    Timer.Fire();
    EXPECT_EQ(DesktopEntry(), 0);
    EXPECT_EQ(Rotation.CountdownStart(), 5000u);
    Fake.System.Ticks = 15000;
    // Ten seconds after the tick at 5000, the countdown reads 600 - 10 = 590 s.
    EXPECT_EQ(Rotation.RemainingSeconds(), 590u);
    EXPECT_EQ(TWallpaperRotation::FormatRemainingTime(590), "9 min 50 sec");

    // Past its end without a change, the countdown starts again.
    Fake.System.Ticks = 5000 + 600001;
    // One millisecond past the 600000 ms period, the countdown restarts from the current tick,
    // 605001, and reads the full 600 s again.
    EXPECT_EQ(Rotation.RemainingSeconds(), 600u);
    EXPECT_EQ(Rotation.CountdownStart(), 605001u);

    // The tick count wraps harmlessly.
    Fake.System.Ticks = 0xFFFFF000u;
    Rotation.RestartCountdown();
    Fake.System.Ticks = 0x1000u;
    // From 0xFFFFF000 to 0x1000 is 0x2000 = 8192 ms across the wrap, leaving 591808 ms, shown as
    // 591 s.
    EXPECT_EQ(Rotation.RemainingSeconds(), 591u);

    Options.SetChangeOnTimer(false);
    Rotation.SetUpRotationTimer();
    EXPECT_FALSE(Timer.Running());
    // With the timer off, no countdown runs: the remaining time is 0 and restarting leaves its
    // start at 0.
    EXPECT_EQ(Rotation.RemainingSeconds(), 0u);
    Rotation.RestartCountdown();
    EXPECT_EQ(Rotation.CountdownStart(), 0u);

    Options.SetChangeOnTimer(true);
    Options.SetChangeFrequency(0);
    Rotation.SetUpRotationTimer();
    EXPECT_FALSE(Timer.Running());
    EXPECT_EQ(TWallpaperRotation::FormatRemainingTime(Rotation.RemainingSeconds()), "0 sec");
}

// Intervals longer than a timer runs (24.8 days) are capped, not wrapped:
// 4294968 seconds once gave a change every 0.7 s.
TEST_F(WallpaperRotationTest, LongFrequenciesAreCappedToTheLongestTimer)
{
    // Seconds are multiplied by 1000: 2147483 s gives 2147483000 ms, which still fits a signed
    // 32-bit value, while 2147484 s would need 2147484000 and is capped; a negative frequency
    // gives no interval.
    const std::pair<std::int32_t, std::uint32_t> cases[] = {
        {2147483, 2147483000u},     {2147484, MaxTimerInterval}, {4294968, MaxTimerInterval},
        {1194 * 3600, MaxTimerInterval}, {INT32_MAX, MaxTimerInterval}, {-5, 0u},
    };
    for (const auto& [seconds, interval] : cases) {
        Options.SetChangeFrequency(seconds);
        Rotation.SetUpRotationTimer();
        EXPECT_EQ(Timer.Interval(), interval) << seconds;
    }
    EXPECT_EQ(Rotation.RemainingSeconds(), 0u);  // -5: no interval, no countdown
    Options.SetChangeFrequency(4294968);
    Rotation.SetUpRotationTimer();
    EXPECT_EQ(Rotation.RemainingSeconds(), MaxTimerInterval / 1000);
}

TEST(RemainingTimeTextTest, ChoosesItsFormByHoursMinutesAndSeconds)
{
    // Whole hours show as "N hours", and any remainder switches to hours, minutes and seconds,
    // keeping a 0 minute; under an hour, whole minutes drop the seconds. 4294967295 s is 1193046 h
    // 28 min 15 s.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "0 sec"},          {59, "59 sec"},           {61, "1 min 1 sec"}, {120, "2 min"},
        {3600, "1 hours"},     {3601, "1 hr 0 min 1 sec"}, {3660, "1 hr 1 min"}, {7200, "2 hours"},
        {4294967295u, "1193046 hr 28 min 15 sec"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TWallpaperRotation::FormatRemainingTime(seconds), text) << seconds;
}

TEST_F(WallpaperRotationTest, StartUpChangeOncePerDay)
{
    Options.SetChangeWallpaperOnStartup(true);
    Options.SetOnlyOncePerDay(true);
    // The stored day is the whole part of the time: 46000.25 stores 46000, a later time that day
    // (46000.9) changes nothing, and the next day (46001.1) shows entry 1.
    Fake.System.NowValue = 46000.25;
    Rotation.ChangeOnStartup();
    EXPECT_EQ(DesktopEntry(), 0);
    EXPECT_EQ(Options.ChangeOnStartupDate(), 46000.0);
    Fake.System.NowValue = 46000.9;
    Rotation.ChangeOnStartup();
    EXPECT_EQ(Rotation.ActiveIndex, 0);
    Fake.System.NowValue = 46001.1;
    Rotation.ChangeOnStartup();
    EXPECT_EQ(DesktopEntry(), 1);

    Images.Files.emplace();  // an empty collection: the day is still done
    Fake.System.NowValue = 46002.5;
    Rotation.ChangeOnStartup();
    // An empty collection shows nothing, but the day is still stored, so no later start that day
    // tries again.
    EXPECT_EQ(Options.ChangeOnStartupDate(), 46002.0);

    Options.SetOnlyOncePerDay(false);
    Options.SetChangeWallpaperOnStartup(false);
    Rotation.ChangeOnStartup();
    // With both options off nothing changes: the two sounds are the two changes above.
    EXPECT_EQ(Sounds(), 2);
}

// Versions that counted the day a month off stored 46357 on both 31 December
// 2026 and 1 January 2027, and 46784 (a day in 2028) on 1 March 2027. Such a
// stored day blocks no change: the first start replaces it with the real one.
TEST_F(WallpaperRotationTest, ADayStoredByTheMonthOffCountBlocksNoChange)
{
    Options.SetChangeWallpaperOnStartup(true);
    Options.SetOnlyOncePerDay(true);
    struct TCase {
        double Stored, Now;
    };
    // The first stored day lies before now, the second after it; either way the change runs and
    // the stored day becomes the whole part of now.
    for (const TCase& c : {TCase{46357, 46388.3}, TCase{46784, 46448.6}}) {
        Options.SetChangeOnStartupDate(c.Stored);
        Fake.System.NowValue = c.Now;
        const int sounds = Sounds();
        Rotation.ChangeOnStartup();
        EXPECT_EQ(Sounds(), sounds + 1) << c.Stored;
        EXPECT_EQ(Options.ChangeOnStartupDate(), std::floor(c.Now));
    }
}

TEST_F(WallpaperRotationTest, RedrawFitsTheSamePictureAgainUnlessTheDesktopWasCleared)
{
    Rotation.ChangeWallpaper(TDirection::Next);
    Fake.Journal.clear();
    Rotation.RedrawCurrentWallpaper();
    EXPECT_EQ(DesktopEntry(), 0);
    EXPECT_EQ(Fake.Wallpaper.Paths.size(), 2u);
    EXPECT_EQ(Sounds(), 1);  // no sound for a redraw

    Rotation.ClearDesktop();
    Rotation.RedrawCurrentWallpaper();
    // After the desktop is cleared, a redraw sets an empty wallpaper path instead of the picture,
    // and the active index stays 0.
    EXPECT_EQ(Fake.Wallpaper.Paths.back(), "");
    EXPECT_EQ(Rotation.ActiveIndex, 0);
}

TEST_F(WallpaperRotationTest, SetSelectedShowsTheRowRestartsTheCountdownAndKeepsTheStoredIndex)
{
    Options.SetChangeOnTimer(true);
    Fake.System.Ticks = 777;
    Rotation.SetSelectedAsWallpaper(std::pair{2, Images.Files->at(2)});
    EXPECT_EQ(DesktopEntry(), 2);
    EXPECT_EQ(Rotation.ActiveIndex, 2);
    EXPECT_EQ(Rotation.CountdownStart(), 777u);
    EXPECT_EQ(Sounds(), 1);
    // Choosing a row does not store its index, so the stored value keeps its starting -1.
    EXPECT_EQ(Options.LastActiveWallpaperIndex(), -1);

    Rotation.SetSelectedAsWallpaper(std::nullopt);
    EXPECT_EQ(Sounds(), 1);
}

TEST_F(WallpaperRotationTest, ARequestDuringTheWaitingMessagesRunsAfterTheChange)
{
    int calls = 0;
    OnMessages = [&] {
        if (calls++ == 0) {
            // A change asked for while the first one waits on messages is put off and returns
            // false; the index is still 0 at that point.
            EXPECT_FALSE(Rotation.ChangeWallpaper(TDirection::Next));  // deferred
        }
        EXPECT_EQ(Rotation.ActiveIndex, calls == 1 ? 0 : 1);
    };
    EXPECT_TRUE(Rotation.ChangeWallpaper(TDirection::Next));
    // The deferred change runs once the first is done; its own wait calls the hook a second time,
    // now at index 1, and it sounds, making two in all.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(DesktopEntry(), 1);
    EXPECT_EQ(Rotation.ActiveIndex, 1);
    EXPECT_EQ(Options.LastActiveWallpaperIndex(), 1);
    EXPECT_EQ(Sounds(), 2);
}

}  // namespace
}  // namespace qr
