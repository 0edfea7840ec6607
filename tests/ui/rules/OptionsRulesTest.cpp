// The Options dialog's rules as data: the frequency, the enabling, the colour
// values and the order of the fields.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "ui/rules/uColorValues.h"
#include "ui/rules/uFrequency.h"
#include "ui/rules/uOptionsEnabling.h"
#include "ui/rules/uOptionsFields.h"

namespace qr {
namespace {

// The unit is the largest of hours, minutes and seconds that divides exactly: 5400 is not a whole
// number of hours but is 90 minutes. 0 shows as 0 hours, and negatives keep their sign (-120 gives
// -2 minutes).
TEST(OptionsFrequency, ShowFrequencyTakesTheLargestUnitThatDividesExactly)
{
    struct Case { std::int32_t seconds; TFrequencyShown shown; };
    const Case cases[] = {
        {0, {0, tmHours}},         {600, {10, tmMinutes}},   {5400, {90, tmMinutes}}, {90, {90, tmSeconds}},
        {7200, {2, tmHours}},      {3600, {1, tmHours}},     {60, {1, tmMinutes}},    {1, {1, tmSeconds}},
        {-120, {-2, tmMinutes}},   {-7, {-7, tmSeconds}},    {86400, {24, tmHours}},  {3599, {3599, tmSeconds}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowFrequency(c.seconds), c.shown) << c.seconds;
}

// The text is trimmed and may carry a sign. The product is clamped to the int32 range, as in
// "2147483647" hours giving INT32_MAX.
TEST(OptionsFrequency, ReadFrequencyMultipliesByTheUnit)
{
    int asked = 0;
    // Counts calls, so the test can show the stored value is read only when the text fails to
    // parse.
    const auto stored = [&] { ++asked; return 7200; };
    struct Case { const char* text; int unit; std::int32_t seconds; };
    const Case cases[] = {
        {"3", tmMinutes, 180}, {"3", tmSeconds, 3}, {"3", tmHours, 10800}, {"0", tmHours, 0},
        {" 12 ", tmSeconds, 12}, {"+5", tmMinutes, 300}, {"-2", tmMinutes, -120},
        {"3", -1, 120},  // no unit selected
        {"2147483647", tmHours, std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", tmMinutes, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        const TFrequencyRead read = ReadFrequency(c.text, c.unit, stored);
        EXPECT_EQ(read.Seconds, c.seconds) << c.text;
        EXPECT_FALSE(read.Reset) << c.text;
    }
    EXPECT_EQ(asked, 0) << "a whole number never asks the store";
}

// Text that is not a whole number within int32 gives the stored seconds, and Reset carries their
// shown form for the field: 5400 comes back as {90, minutes}.
TEST(OptionsFrequency, TextThatIsNoWholeNumberFallsBackToTheStoredFrequency)
{
    for (const char* text : {"abc", "", " ", "3.5", "1e3", "12abc", "0x10", "99999999999", "- 3"}) {
        const TFrequencyRead read = ReadFrequency(text, tmSeconds, [] { return 5400; });
        EXPECT_EQ(read.Seconds, 5400) << text;
        ASSERT_TRUE(read.Reset) << text;
        EXPECT_EQ(*read.Reset, (TFrequencyShown{90, tmMinutes})) << text;
    }
    // A stored 0 goes back as 0.
    EXPECT_EQ(ReadFrequency("x", -1, [] { return 0; }).Seconds, 0);
}

// The check accepts only a whole number of at least 1, leading spaces allowed, and has its own
// fixed message.
TEST(OptionsFrequency, TheFocusCheckWantsAWholeNumberOfAtLeastOne)
{
    struct Case { const char* text; bool accepted; };
    const Case cases[] = {{"1", true}, {"600", true}, {" 7", true}, {"0", false}, {"-1", false},
                          {"abc", false}, {"", false}, {"2.5", false}, {"99999999999", false}};
    for (const Case& c : cases)
        EXPECT_EQ(FrequencyTextAccepted(c.text), c.accepted) << c.text;
    EXPECT_EQ(FrequencyCheckMessage, "Value must be 1 or more.");
}

// The sound box enables two controls together. The selected-sound control needs the sound box, a
// non-empty list and a selection, so case 7, with a selection but an empty list, keeps it off.
TEST(OptionsEnablingRules, EachControlFollowsItsBox)
{
    struct Case { TOptionsControlStates s; TOptionsEnabling e; };
    // Columns: timer, startup, sound, count, selected, opacity, autohide.
    const Case cases[] = {
        {{false, false, false, 0, false, false, false}, {false, false, false, false, false, false, false}},
        {{true, false, false, 0, false, false, false}, {true, false, false, false, false, false, false}},
        {{false, true, false, 0, false, false, false}, {false, true, false, false, false, false, false}},
        {{false, false, true, 0, false, false, false}, {false, false, true, true, false, false, false}},
        {{false, false, true, 3, false, false, false}, {false, false, true, true, false, false, false}},
        {{false, false, true, 3, true, false, false}, {false, false, true, true, true, false, false}},
        {{false, false, false, 3, true, false, false}, {false, false, false, false, false, false, false}},
        // A selection in an empty list (cannot happen, but Play must stay off).
        {{false, false, true, 0, true, false, false}, {false, false, true, true, false, false, false}},
        {{false, false, false, 0, false, true, false}, {false, false, false, false, false, true, false}},
        {{false, false, false, 0, false, false, true}, {false, false, false, false, false, false, true}},
        {{true, true, true, 1, true, true, true}, {true, true, true, true, true, true, true}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(OptionsEnabling(cases[i].s), cases[i].e) << "case " << i;
}

// RgbColor puts red in the low byte: {58, 110, 165} packs as 0xA5 6E 3A. ColorToRgb ignores the
// top byte.
TEST(OptionsColorValues, PlatformEncodingHasRedInTheLowByte)
{
    EXPECT_EQ(RgbColor({58, 110, 165}), 0xA56E3A);
    EXPECT_EQ(ColorToRgb(0xA56E3A), (TRgbValue{58, 110, 165}));
    EXPECT_EQ(ColorToRgb(0x7FA56E3A), (TRgbValue{58, 110, 165})) << "the top byte is not part of the colour";
    EXPECT_EQ(RgbColor({255, 0, 0}), 0x0000FF);
    EXPECT_EQ(RgbColor({0, 0, 255}), 0xFF0000);

    // A system colour is stored as a negative reference from which SystemColorIndex recovers the
    // index, so 0 and white are plain colours.
    const TColor desktop = SystemColor(COLOR_BACKGROUND);
    EXPECT_LT(desktop, 0) << "a system colour reference is negative";
    EXPECT_TRUE(IsSystemColor(desktop));
    EXPECT_EQ(SystemColorIndex(desktop), COLOR_BACKGROUND);
    EXPECT_FALSE(IsSystemColor(0xFFFFFF));
    EXPECT_FALSE(IsSystemColor(0));

    // ResolveColor sends system references to the lookup and unpacks plain values directly:
    // 0x030201 gives {1, 2, 3}.
    const auto lookup = [](int index) { return TRgbValue{static_cast<std::uint8_t>(index), 2, 3}; };
    EXPECT_EQ(ResolveColor(SystemColor(13), lookup), (TRgbValue{13, 2, 3}));
    EXPECT_EQ(ResolveColor(0x030201, lookup), (TRgbValue{1, 2, 3}));

    // Table indices must be unique and captions non-empty, and COLOR_BACKGROUND must be among
    // them.
    std::set<int> indices;
    for (const TSystemColorRow& row : SystemColorTable()) {
        EXPECT_TRUE(indices.insert(row.Index).second) << row.Caption;
        EXPECT_FALSE(row.Caption.empty());
    }
    EXPECT_TRUE(indices.count(COLOR_BACKGROUND));
}

// Each name is followed by a space, trailing one included. Each field's control must also have
// exactly one help row.
TEST(OptionsFields, LoadAndSaveWalkTheOptionsInTheirOrder)
{
    std::string order;
    for (const TOptionsFieldRow& row : OptionsFieldRows())
        order += std::string(row.Option) + ' ';
    EXPECT_EQ(order,
              "ChangeFrequency ChangeOnTimer RunAtStartup MinimizeToSystemTray ClickAction ChangeWallpaperOnStartup "
              "ShuffleWallpaper WallpaperStyle BreakColor MinimizeControlPanelOnClickX OnlyOncePerDay "
              "AcceptDuplicateWallpaper EnableSound HotKeyNextWallpaper HotKeyPreviousWallpaper "
              "HotKeyOpenOptionsDialog HotKeyOpenControl HotKeyHideTrayIcon AutohideTrayIcon QuickInfo ");
    std::set<std::string_view> controls;
    for (const TControlHelpRow& row : OptionsControlHelp())
        EXPECT_TRUE(controls.insert(row.Control).second) << row.Control;
    for (const TOptionsFieldRow& row : OptionsFieldRows())
        EXPECT_TRUE(controls.count(row.Control)) << row.Control << " has no help number";
}

}  // namespace
}  // namespace qr

#include "ui/rules/uHotKeyField.h"

namespace qr {
namespace {

// A key alone, or with Shift alone, gains Alt: 0x41 becomes 0x8041, and Shift+A becomes 0xA041.
// With Ctrl or Alt, the value is kept as pressed, and a modifier with no key gives 0.
TEST(OptionsHotKeyField, AKeyAloneOrWithShiftAloneGetsAlt)
{
    struct Case { TShortCut pressed, kept; };
    const Case cases[] = {
        {0x41, 0x8041},           // A
        {scShift | 0x41, 0xA041}, // Shift+A
        {scCtrl | 0x41, 0x4041},  // Ctrl+A
        {scAlt | 0x70, 0x8070},   // Alt+F1
        {scShift | scCtrl | 0x27, 0x6027},
        {scCtrl | scAlt | 0x27, 0xC027},
        {0, 0},
        {scShift, 0},  // a modifier without a key is nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotKeyFieldValue(c.pressed), c.kept) << std::hex << c.pressed;
}

}  // namespace
}  // namespace qr
