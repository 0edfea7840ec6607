// The shortcut text both ways: the written form of every named key, the read
// form with its prefixes, and the layout's names for the other keys.
#include <gtest/gtest.h>

#include "platform/fake/uFakePlatform.h"
#include "settings/uShortCutText.h"

using namespace qr;

namespace {

// One shortcut value and its written text, used for checks in both directions.
struct TWritten {
    TShortCut Value;
    const char* Text;
};

class ShortCutTextTest : public ::testing::Test {
protected:
    TFakePlatform Fakes;
};

TEST_F(ShortCutTextTest, EveryNamedKeyIsWrittenByItsNameAndReadBack)
{
    // Letters and digits are written as their own characters, and the other listed codes by fixed
    // short names.
    const TWritten cases[] = {
        {0x08, "BkSp"}, {0x09, "Tab"},  {0x0D, "Enter"}, {0x1B, "Esc"},   {0x20, "Space"}, {0x21, "PgUp"},
        {0x22, "PgDn"}, {0x23, "End"},  {0x24, "Home"},  {0x25, "Left"},  {0x26, "Up"},    {0x27, "Right"},
        {0x28, "Down"}, {0x2D, "Ins"},  {0x2E, "Del"},   {0x30, "0"},     {0x39, "9"},     {0x41, "A"},
        {0x5A, "Z"},    {0x70, "F1"},   {0x7B, "F12"},   {0x87, "F24"},
    };
    // Each pair is checked both ways: value to text, then text back to value.
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(ShortCutToText(value), text) << std::hex << value;
        EXPECT_EQ(TextToShortCut(text), value) << text;
    }
    // Every letter, digit and function key: the written name reads back as the same key.
    for (unsigned key = 0x08; key <= 0x87; ++key) {
        const std::string text = ShortCutToText(static_cast<TShortCut>(key));
        // Codes without a name give empty text and are skipped. Keypad codes 0x60 to 0x69 are
        // skipped too, because their text reads back as the main-row digit.
        if (!text.empty() && !(key >= 0x60 && key <= 0x69)) {
            EXPECT_EQ(TextToShortCut(text), key) << text;
        }
    }
}

TEST_F(ShortCutTextTest, KeypadDigitsShareTheDigitsNamesAndReadAsTheMainRow)
{
    for (unsigned digit = 0; digit < 10; ++digit) {
        // Keypad digit n is written as "n", the same text as the main-row digit.
        EXPECT_EQ(ShortCutToText(static_cast<TShortCut>(0x60 + digit)), std::to_string(digit));
        // The search runs upward, so the main row's key comes first.
        EXPECT_EQ(TextToShortCut(std::to_string(digit)), 0x30 + digit);
    }
}

TEST_F(ShortCutTextTest, PrefixesAreWrittenShiftCtrlAltInThatOrder)
{
    // The high bits carry the prefixes, 0x2000 Shift, 0x4000 Ctrl and 0x8000 Alt, and the low byte
    // the key. For example, 0xE070 sets all three over F1 (0x70) and is written Shift+Ctrl+Alt+F1.
    const TWritten cases[] = {
        {0xC027, "Ctrl+Alt+Right"}, {0xC025, "Ctrl+Alt+Left"}, {0xC04F, "Ctrl+Alt+O"}, {0xC050, "Ctrl+Alt+P"},
        {0xC048, "Ctrl+Alt+H"},     {0x2041, "Shift+A"},       {0x4041, "Ctrl+A"},     {0x8041, "Alt+A"},
        {0xE070, "Shift+Ctrl+Alt+F1"}, {0xA00D, "Shift+Alt+Enter"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(ShortCutToText(value), text);
        EXPECT_EQ(TextToShortCut(text), value) << text;
    }
}

TEST_F(ShortCutTextTest, PrefixesReadInAnyOrderAndCaseWithCaretForCtrl)
{
    // Reading accepts prefixes in any order and case. "^" stands for Ctrl, and a repeated prefix
    // is counted once, so "Ctrl+Ctrl+A" gives 0x4041.
    const TWritten cases[] = {
        {0xC027, "ctrl+alt+right"}, {0xC025, "alt+ctrl+left"}, {0xC025, "ALT+CTRL+LEFT"}, {0x404F, "^O"},
        {0x404F, "^o"},             {0xC04F, "alt+^o"},        {0xE041, "alt+shift+ctrl+a"},
        {0x4041, "Ctrl+Ctrl+A"},    {0x2022, "sHiFt+pgdn"},    {0x0070, "f1"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(TextToShortCut(text), value) << text;
}

TEST_F(ShortCutTextTest, EmptyUnmatchedAndBareModifiersReadAsNothing)
{
    // Text is not trimmed, a prefix needs a key after it, the separator must be "+", and misspelt
    // or unknown names, such as F25 past F24, give 0.
    for (const char* text : {"", "Ctrl+", "Ctrl+Alt+", "^", "Windows+A", "Ctrl+Alt+Rigth", "Ctrl+Alt+Right ",
                             " Ctrl+A", "F25", "Ctrl-A", "AB", "+"})
        EXPECT_EQ(TextToShortCut(text), 0) << '"' << text << '"';
}

TEST_F(ShortCutTextTest, NoKeyOrAnUnnamedKeyWritesTheEmptyText)
{
    // A value with prefixes but no key, or with a key code that has no fixed name and no layout
    // name, is written as empty text.
    for (TShortCut value : {TShortCut{0}, TShortCut{0x4000}, TShortCut{0xE000}, TShortCut{0x00FF},
                            TShortCut{0xC0FF}, TShortCut{0x0007}})
        EXPECT_EQ(ShortCutToText(value), "") << std::hex << value;
}

TEST_F(ShortCutTextTest, OtherKeysTakeTheKeyboardLayoutsNames)
{
    // Keys without a fixed name take the layout's name, both when written and when read, with the
    // prefixes added around it.
    Fakes.Keyboard.Names = {{0xBA, ";"}, {0xDE, "Ä"}, {0x13, "Pause"}};
    EXPECT_EQ(ShortCutToText(0xC0BA), "Ctrl+Alt+;");
    EXPECT_EQ(ShortCutToText(0x40DE), "Ctrl+Ä");
    EXPECT_EQ(ShortCutToText(0x0013), "Pause");
    EXPECT_EQ(TextToShortCut("Ctrl+Alt+;"), 0xC0BA);
    // The layout name is matched without regard to case.
    EXPECT_EQ(TextToShortCut("ctrl+pause"), 0x4013);
    // The fixed names win over whatever the layout calls those keys.
    Fakes.Keyboard.Names[0x41] = "Q";
    // 0x41 is still written "A" whatever the layout says, and "Q" reads as the fixed letter Q,
    // 0x51.
    EXPECT_EQ(ShortCutToText(0x0041), "A");
    EXPECT_EQ(TextToShortCut("Q"), 0x0051);
}

TEST_F(ShortCutTextTest, WithoutAPlatformOnlyTheFixedNamesExist)
{
    // The previous platform is kept and put back at the end. A failing EXPECT does not leave the
    // test early, so the restore still runs.
    auto previous = InstallPlatform(nullptr);
    EXPECT_EQ(ShortCutToText(0xC027), "Ctrl+Alt+Right");
    // With no platform, layout names are gone: an unnamed key writes empty text, and its name
    // reads as 0.
    EXPECT_EQ(ShortCutToText(0x00BA), "");
    EXPECT_EQ(TextToShortCut(";"), 0);
    InstallPlatform(std::move(previous));
}

}  // namespace
