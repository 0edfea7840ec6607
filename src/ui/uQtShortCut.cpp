/*
 * Converts between shortcut values and Qt key combinations. A shortcut value is a virtual-key code
 * in its low byte plus Shift, Ctrl and Alt flag bits. Digits, letters, keypad digits and F-keys
 * map by arithmetic, and all other keys go through the Keys table, which is searched from the
 * front in both directions.
 */
#include "ui/uQtShortCut.h"

#include <array>
#include <utility>

namespace qr {

namespace {

// Keys whose virtual-key code is not their character.
constexpr std::array<std::pair<std::uint8_t, Qt::Key>, 44> Keys{{
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},        {0x0D, Qt::Key_Return},     {0x13, Qt::Key_Pause},
    {0x14, Qt::Key_CapsLock},  {0x1B, Qt::Key_Escape},     {0x20, Qt::Key_Space},      {0x21, Qt::Key_PageUp},
    {0x22, Qt::Key_PageDown},  {0x23, Qt::Key_End},        {0x24, Qt::Key_Home},       {0x25, Qt::Key_Left},
    {0x26, Qt::Key_Up},        {0x27, Qt::Key_Right},      {0x28, Qt::Key_Down},       {0x2C, Qt::Key_Print},
    {0x2D, Qt::Key_Insert},    {0x2E, Qt::Key_Delete},     {0x5D, Qt::Key_Menu},       {0x6A, Qt::Key_Asterisk},
    {0x6B, Qt::Key_Plus},      {0x6D, Qt::Key_Minus},      {0x6F, Qt::Key_Slash},      {0x90, Qt::Key_NumLock},
    {0x91, Qt::Key_ScrollLock},{0xBA, Qt::Key_Semicolon},  {0xBB, Qt::Key_Equal},      {0xBC, Qt::Key_Comma},
    {0xBD, Qt::Key_Minus},     {0xBE, Qt::Key_Period},     {0xBF, Qt::Key_Slash},      {0xC0, Qt::Key_QuoteLeft},
    {0xDB, Qt::Key_BracketLeft}, {0xDC, Qt::Key_Backslash}, {0xDD, Qt::Key_BracketRight}, {0xDE, Qt::Key_Apostrophe},
    {0xE2, Qt::Key_Less},      {0x0D, Qt::Key_Enter},      {0x6E, Qt::Key_Period},     {0x0C, Qt::Key_Clear},
    {0x29, Qt::Key_Select},    {0x2F, Qt::Key_Help},       {0x03, Qt::Key_Cancel},     {0x6C, Qt::Key_Comma},
}};

// Maps a virtual-key code to a Qt key, or to Key_unknown when neither a range nor the table
// matches it.
Qt::Key QtKeyOf(std::uint8_t key)
{
    // In these ranges the codes and Qt's key values are the same: '7' is 0x37 and Key_7, and 'A'
    // is 0x41 and Key_A.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return static_cast<Qt::Key>(key);
    // For example, 0x65 gives Key_5, the same key as '5'.
    if (key >= 0x60 && key <= 0x69)
        return static_cast<Qt::Key>(Qt::Key_0 + (key - 0x60));
    // These are 24 codes for F1 to F24; for example, 0x7B gives F12.
    if (key >= 0x70 && key <= 0x87)
        return static_cast<Qt::Key>(Qt::Key_F1 + (key - 0x70));
    // The first match wins, so 0x0D gives Key_Return and never Key_Enter.
    for (const auto& [code, qtKey] : Keys)
        if (code == key)
            return qtKey;
    return Qt::Key_unknown;
}

}  // namespace

QKeySequence ToKeySequence(TShortCut shortCut)
{
    // Only the low byte names the key; 0, or a byte nothing matches, gives an empty sequence.
    const Qt::Key key = QtKeyOf(static_cast<std::uint8_t>(shortCut & 0xFF));
    if (key == Qt::Key_unknown)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (shortCut & scShift)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortCut & scAlt)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, key));
}

TShortCut FromKeyCombination(QKeyCombination combination)
{
    // No bit holds the Windows (Meta) key: such a combination has no value.
    if (combination.keyboardModifiers().testFlag(Qt::MetaModifier))
        return 0;
    const int key = combination.key();
    std::uint8_t code = 0;
    // The keypad's keys are the keypad's codes.
    const bool keypad = combination.keyboardModifiers().testFlag(Qt::KeypadModifier);
    // For example, keypad 7 gives 0x60 + 7 = 0x67.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        code = static_cast<std::uint8_t>(0x60 + key - Qt::Key_0);
    else if (keypad && key == Qt::Key_Asterisk)
        code = 0x6A;
    else if (keypad && key == Qt::Key_Plus)
        code = 0x6B;
    else if (keypad && key == Qt::Key_Minus)
        code = 0x6D;
    else if (keypad && key == Qt::Key_Slash)
        code = 0x6F;
    else if (keypad && (key == Qt::Key_Period || key == Qt::Key_Comma))
        code = key == Qt::Key_Period ? 0x6E : 0x6C;
    else if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        code = static_cast<std::uint8_t>(key);
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        code = static_cast<std::uint8_t>(0x70 + key - Qt::Key_F1);
    else
        for (const auto& [vk, qtKey] : Keys)
            if (qtKey == key && vk != 0x6A && vk != 0x6B && vk != 0x6D && vk != 0x6F && vk != 0x6E && vk != 0x6C) {
                // The table search skips the keypad codes, so plain Minus gives 0xBD and Enter
                // gives 0x0D. Plain Asterisk and Plus have only keypad entries, so they give 0.
                code = vk;
                break;
            }
    if (code == 0)
        return 0;
    // The flag bits are OR'd onto the code; for example, Ctrl+A is 0x41 | scCtrl.
    TShortCut value = code;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers.testFlag(Qt::ShiftModifier))
        value |= scShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        value |= scCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        value |= scAlt;
    return value;
}

}  // namespace qr
