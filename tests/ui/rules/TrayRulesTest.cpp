// The tray icon's rules: click actions, the quick-info balloon, the menu layout.
#include <gtest/gtest.h>

#include <set>

#include "platform/fake/uFakePlatform.h"
#include "settings/uOptions.h"
#include "ui/rules/uTrayRules.h"

using namespace qr;

namespace {

TEST(TrayRulesTest, EachClickActionRunsItsOperationAndOthersNothing)
{
    // Values 0 to 3 map to their own operations; any other value, negatives and INT32_MAX
    // included, maps to Nothing.
    const std::pair<std::int32_t, TTrayClickOperation> cases[] = {
        {0, TTrayClickOperation::ShowOptionsDialog}, {1, TTrayClickOperation::ToggleControlPanel},
        {2, TTrayClickOperation::RotationTick},      {3, TTrayClickOperation::ClearDesktop},
        {4, TTrayClickOperation::Nothing},           {5, TTrayClickOperation::Nothing},
        {-1, TTrayClickOperation::Nothing},          {INT32_MAX, TTrayClickOperation::Nothing},
    };
    for (const auto& [value, operation] : cases)
        EXPECT_EQ(TrayClickOperation(value), operation) << value;
}

// Fixture with a fake platform and fresh options. Remaining builds a time source that counts its
// calls, so a test can show the balloon never asked for the time.
class QuickInfoTest : public ::testing::Test {
protected:
    TFakePlatform Fakes;
    TOptions Options;
    int Asked = 0;
    std::function<std::uint32_t()> Remaining(std::uint32_t seconds)
    {
        return [this, seconds] {
            ++Asked;
            return seconds;
        };
    }
};

TEST_F(QuickInfoTest, OffByDefaultShowsNothing)
{
    // With default options no balloon is made and the time source is never called.
    EXPECT_EQ(QuickInfoBalloon(Options, Remaining(590)), std::nullopt);
    EXPECT_EQ(Asked, 0);
}

TEST_F(QuickInfoTest, TimedModeShowsTheRemainingTimeForTenSeconds)
{
    Options.SetQuickInfo(true);
    // Seconds are split into units with zero parts left out: 590 is 9 min 50 sec, 3600 is 1 hours,
    // and 0 still shows 0 sec. Each balloon lasts 10000 ms.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {590, "Remaining time: 9 min 50 sec"}, {0, "Remaining time: 0 sec"}, {3600, "Remaining time: 1 hours"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(QuickInfoBalloon(Options, Remaining(seconds)), (TBalloon{"Quick info", text, 10000}));
}

TEST_F(QuickInfoTest, ManualModeSaysSoWithoutAskingTheTime)
{
    Options.SetQuickInfo(true);
    // With the timer off, the balloon reports manual mode and the time source is not called at
    // all.
    Options.SetChangeOnTimer(false);
    EXPECT_EQ(QuickInfoBalloon(Options, Remaining(590)), (TBalloon{"Quick info", "Manual change mode", 10000}));
    EXPECT_EQ(Asked, 0);
}

TEST(TrayMenuLayoutTest, TheTrayMenuListsItsItemsInOrder)
{
    std::vector<std::string> lines;
    for (const TTrayMenuRow& row : TrayMenuLayout())
        lines.push_back(row.Kind == TTrayMenuRow::Separator ? "-" : std::string(row.Name));
    EXPECT_EQ(lines, (std::vector<std::string>{"actControlPanel", "actShowOptionsDialog", "smnuTrayTheme", "-",
                                               "actAdd", "actClearDesktop", "actNextWallpaper", "actPreviousWallpaper",
                                               "-", "actHelp", "smnuTraySupport", "actAbout", "-", "actExit"}));
    // The third row is the theme submenu, holding 25 distinct item names from actTheme0 to
    // actTheme24.
    const auto theme = TrayMenuLayout()[2];
    ASSERT_EQ(theme.Items.size(), 25u);
    EXPECT_EQ(theme.Items.front(), "actTheme0");
    EXPECT_EQ(theme.Items.back(), "actTheme24");
    EXPECT_EQ(std::set<std::string_view>(theme.Items.begin(), theme.Items.end()).size(), 25u);
}

}  // namespace

namespace {

// One window transition: the event, the current state, whether a tray exists, and the move
// expected.
struct TMoveCase {
    TWindowEvent Event;
    TWindowState State;
    bool Tray;
    TWindowMove Expected;
};

TEST(TrayRulesTest, TheWindowGoesIntoATrayWhereThereIsOneAndStaysOnTheTaskbarWhereThereIsNone)
{
    using E = TWindowEvent;
    using S = TWindowState;
    // With a tray, minimise, put-away and close all hide the window. Without one, minimise and
    // put-away leave it minimised, except that an already hidden window stays hidden, and close
    // hides it with the second field set. A tray appearing hides a minimised window, and a tray
    // going minimises a hidden one.
    const TMoveCase cases[] = {
        {E::Minimize, S::Shown, true, {S::Hidden}},
        {E::Minimize, S::Shown, false, {S::Minimized}},
        {E::PutAway, S::Shown, true, {S::Hidden}},
        {E::PutAway, S::Shown, false, {S::Minimized}},
        {E::PutAway, S::Minimized, true, {S::Hidden}},
        {E::PutAway, S::Minimized, false, {S::Minimized}},
        {E::PutAway, S::Hidden, true, {S::Hidden}},
        {E::PutAway, S::Hidden, false, {S::Hidden}},
        {E::Close, S::Shown, true, {S::Hidden}},
        {E::Close, S::Shown, false, {S::Hidden, true}},
        {E::Close, S::Minimized, false, {S::Hidden, true}},
        {E::TrayAppeared, S::Shown, true, {S::Shown}},
        {E::TrayAppeared, S::Minimized, true, {S::Hidden}},
        {E::TrayAppeared, S::Hidden, true, {S::Hidden}},
        {E::TrayGone, S::Shown, false, {S::Shown}},
        {E::TrayGone, S::Minimized, false, {S::Minimized}},
        {E::TrayGone, S::Hidden, false, {S::Minimized}},
    };
    // Events and states are printed as integers to name the failing case.
    for (const TMoveCase& c : cases)
        EXPECT_EQ(MoveWindow(c.Event, c.State, c.Tray), c.Expected)
            << static_cast<int>(c.Event) << " " << static_cast<int>(c.State) << " " << c.Tray;
}

TEST(TrayRulesTest, TheStillRunningNoteSaysHowToBringTheWindowBack)
{
    // The shortcut is offered as one more way back; with an empty shortcut the sentence ends after
    // 'again'.
    EXPECT_EQ(StillRunningNote("Ctrl+Alt+P"),
              (TBalloon{"Quindle Reri is still running",
                        "It keeps changing the wallpaper. To show the Control Panel, start Quindle Reri again or press "
                        "Ctrl+Alt+P."}));
    EXPECT_EQ(StillRunningNote("").Text,
              "It keeps changing the wallpaper. To show the Control Panel, start Quindle Reri again.");
}

}  // namespace
