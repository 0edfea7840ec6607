// Shortcut values and the toolkit's key combinations, both ways.
#include <gtest/gtest.h>

#include "ui/uQtShortCut.h"

using namespace qr;

namespace {

// Every case is checked in both directions, so ToKeySequence and FromKeyCombination must be exact
// inverses on these values, from a bare Return (0x000D) to all three modifiers with Space
// (0xE020).
TEST(QtShortCutTest, ShortCutValuesBecomeTheToolkitsKeysAndBack)
{
    const std::pair<TShortCut, QKeyCombination> cases[] = {
        {0xC027, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Right)},
        {0xC025, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Left)},
        {0xC04F, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_O)},
        {0x2070, QKeyCombination(Qt::ShiftModifier, Qt::Key_F1)},
        {0x8087, QKeyCombination(Qt::AltModifier, Qt::Key_F24)},
        {0x4030, QKeyCombination(Qt::ControlModifier, Qt::Key_0)},
        {0x000D, QKeyCombination(Qt::NoModifier, Qt::Key_Return)},
        {0x402E, QKeyCombination(Qt::ControlModifier, Qt::Key_Delete)},
        {0x40BA, QKeyCombination(Qt::ControlModifier, Qt::Key_Semicolon)},
        {0xE020, QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space)},
    };
    for (const auto& [value, combination] : cases) {
        EXPECT_EQ(ToKeySequence(value), QKeySequence(combination)) << std::hex << value;
        EXPECT_EQ(FromKeyCombination(combination), value) << std::hex << value;
    }
    // toString gives the toolkit's own spelling, "Ctrl+Alt+Right", not the portal's
    // "CTRL+ALT+Right".
    EXPECT_EQ(ToKeySequence(0xC027).toString(), QStringLiteral("Ctrl+Alt+Right"));
}

// Keypad keys map to codes of their own: Minus is 0xBD from the main keys but 0x6D from the
// keypad. Going back, 0x65 gives a plain Key_5 with no keypad modifier.
TEST(QtShortCutTest, TheKeypadKeepsItsOwnCodes)
{
    EXPECT_EQ(FromKeyCombination(QKeyCombination(Qt::KeypadModifier, Qt::Key_5)), 0x65);
    EXPECT_EQ(FromKeyCombination(QKeyCombination(Qt::KeypadModifier | Qt::ControlModifier, Qt::Key_Asterisk)), 0x406A);
    EXPECT_EQ(FromKeyCombination(QKeyCombination(Qt::NoModifier, Qt::Key_Minus)), 0xBD);
    EXPECT_EQ(FromKeyCombination(QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus)), 0x6D);
    EXPECT_EQ(ToKeySequence(0x65), QKeySequence(Qt::Key_5));
}

// An empty value, modifiers without a key (0xC000), an unmapped low byte (0x00FF), a lone modifier
// key and a key with no code all map to nothing.
TEST(QtShortCutTest, NothingAndKeysWithoutACodeGiveNothing)
{
    EXPECT_TRUE(ToKeySequence(0).isEmpty());
    EXPECT_TRUE(ToKeySequence(0xC000).isEmpty());
    EXPECT_TRUE(ToKeySequence(0x00FF).isEmpty());
    EXPECT_EQ(FromKeyCombination(QKeyCombination(Qt::ControlModifier, Qt::Key_Control)), 0);
    EXPECT_EQ(FromKeyCombination(QKeyCombination(Qt::NoModifier, Qt::Key_VolumeUp)), 0);
    // The Windows key has no bit: a combination with it cannot be held.
    EXPECT_EQ(FromKeyCombination(QKeyCombination(Qt::MetaModifier | Qt::ControlModifier, Qt::Key_A)), 0);
}

}  // namespace
