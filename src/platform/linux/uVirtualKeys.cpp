/*
 * Converts between the one-byte virtual-key codes of shortcut values and X key symbols, and names
 * key symbols. Digits, letters, keypad digits and F1 to F24 are converted by arithmetic on
 * contiguous ranges. Every other key is found by a linear search of one table, where the first
 * matching row wins. The table also holds the display name used in shortcut text, for keys that
 * type no character, and the X keyboard's symbol name.
 */
#include "platform/linux/uVirtualKeys.h"

#include <array>
#include <string>
#include <utility>

namespace qr {

namespace {

struct TKeyRow {
    std::uint8_t VirtualKey;
    std::uint32_t KeySym;
    const char* Name;  // for keys that type no character
    // Never null; KeySymbolName returns it as a std::string.
    const char* SymbolName;  // the X keyboard's name of the symbol
};

// The keys that are neither letters, digits nor function keys.
constexpr std::array<TKeyRow, 43> Keys{{
    {0x08, 0xFF08, nullptr, "BackSpace"},
    {0x09, 0xFF09, nullptr, "Tab"},
    {0x0D, 0xFF0D, nullptr, "Return"},
    {0x13, 0xFF13, "Pause", "Pause"},
    {0x14, 0xFFE5, "Caps Lock", "Caps_Lock"},
    {0x1B, 0xFF1B, nullptr, "Escape"},
    {0x20, 0x0020, nullptr, "space"},
    {0x21, 0xFF55, nullptr, "Prior"},
    {0x22, 0xFF56, nullptr, "Next"},
    {0x23, 0xFF57, nullptr, "End"},
    {0x24, 0xFF50, nullptr, "Home"},
    {0x25, 0xFF51, nullptr, "Left"},
    {0x26, 0xFF52, nullptr, "Up"},
    {0x27, 0xFF53, nullptr, "Right"},
    {0x28, 0xFF54, nullptr, "Down"},
    {0x2C, 0xFF61, "Print", "Print"},
    {0x2D, 0xFF63, nullptr, "Insert"},
    {0x2E, 0xFFFF, nullptr, "Delete"},
    {0x5D, 0xFF67, "Menu", "Menu"},
    {0x6A, 0xFFAA, "Num *", "KP_Multiply"},
    {0x6B, 0xFFAB, "Num +", "KP_Add"},
    {0x6C, 0xFFAC, "Num ,", "KP_Separator"},
    {0x6D, 0xFFAD, "Num -", "KP_Subtract"},
    {0x6E, 0xFFAE, "Num Del", "KP_Decimal"},
    {0x6F, 0xFFAF, "Num /", "KP_Divide"},
    {0x90, 0xFF7F, "Num Lock", "Num_Lock"},
    {0x91, 0xFF14, "Scroll Lock", "Scroll_Lock"},
    {0xBA, 0x003B, nullptr, "semicolon"},
    {0xBB, 0x003D, nullptr, "equal"},
    {0xBC, 0x002C, nullptr, "comma"},
    {0xBD, 0x002D, nullptr, "minus"},
    {0xBE, 0x002E, nullptr, "period"},
    {0xBF, 0x002F, nullptr, "slash"},
    {0xC0, 0x0060, nullptr, "grave"},
    {0xDB, 0x005B, nullptr, "bracketleft"},
    {0xDC, 0x005C, nullptr, "backslash"},
    {0xDD, 0x005D, nullptr, "bracketright"},
    {0xDE, 0x0027, nullptr, "apostrophe"},
    {0xE2, 0x003C, nullptr, "less"},
    {0x0C, 0xFF0B, "Clear", "Clear"},
    {0x03, 0xFF6B, "Break", "Break"},
    {0x29, 0xFF60, "Select", "Select"},
    {0x2F, 0xFF6A, "Help", "Help"},
}};

}  // namespace

std::uint32_t KeySymOfVirtualKey(std::uint8_t key)
{
    if (key >= '0' && key <= '9')
        return key;
    if (key >= 'A' && key <= 'Z')
        return key - 'A' + 'a';
    // Example: key 0x65 gives 0xFFB0 + 5 = 0xFFB5.
    if (key >= 0x60 && key <= 0x69)
        return 0xFFB0u + (key - 0x60u);  // KP_0 ..
    // Example: key 0x7B gives 0xFFBE + 0x0B = 0xFFC9, the twelfth function key.
    if (key >= 0x70 && key <= 0x87)
        return 0xFFBEu + (key - 0x70u);  // F1 .. F24
    // Ranges are checked first, so a table row whose code falls inside one of them would never be
    // reached.
    for (const TKeyRow& row : Keys)
        if (row.VirtualKey == key)
            return row.KeySym;
    return 0;
}

std::uint8_t VirtualKeyOfKeySym(std::uint32_t sym)
{
    if (sym >= '0' && sym <= '9')
        return static_cast<std::uint8_t>(sym);
    // Both letter cases give the same upper-case code, so a symbol converted back through
    // KeySymOfVirtualKey always comes out in lower case.
    if (sym >= 'a' && sym <= 'z')
        return static_cast<std::uint8_t>(sym - 'a' + 'A');
    if (sym >= 'A' && sym <= 'Z')
        return static_cast<std::uint8_t>(sym);
    // These are the inverses of the keypad and function-key ranges in KeySymOfVirtualKey.
    if (sym >= 0xFFB0 && sym <= 0xFFB9)
        return static_cast<std::uint8_t>(0x60 + sym - 0xFFB0);
    if (sym >= 0xFFBE && sym <= 0xFFD5)
        return static_cast<std::uint8_t>(0x70 + sym - 0xFFBE);
    for (const TKeyRow& row : Keys)
        if (row.KeySym == sym)
            return row.VirtualKey;
    return 0;
}

const char* KeySymName(std::uint32_t sym, char (&buffer)[8])
{
    // Rows without a Name are skipped, so their symbols fall through to the character branch.
    for (const TKeyRow& row : Keys)
        if (row.KeySym == sym && row.Name)
            return row.Name;
    // Latin-1 key symbols are their characters; letters are named in upper case.
    if ((sym > 0x20 && sym < 0x7F) || (sym >= 0xA1 && sym <= 0xFF)) {
        std::uint32_t c = sym;
        // Latin-1 letters 0xE0 to 0xFE, except 0xF7, are lowered by 0x20, the same as ASCII
        // letters.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c -= 0x20;
        if (c < 0x80) {
            buffer[0] = static_cast<char>(c);
            buffer[1] = 0;
        } else {
            // Two-byte UTF-8. Example: 0xE9 becomes c = 0xC9, which gives the bytes 0xC3 and 0x89.
            // At most three bytes of the buffer are used.
            buffer[0] = static_cast<char>(0xC0 | (c >> 6));
            buffer[1] = static_cast<char>(0x80 | (c & 0x3F));
            buffer[2] = 0;
        }
        return buffer;
    }
    // A string literal, so the caller never needs the buffer for an empty name.
    return "";
}

std::string KeySymbolName(std::uint32_t sym)
{
    // Digits and lower-case letters are named by themselves.
    if ((sym >= '0' && sym <= '9') || (sym >= 'a' && sym <= 'z'))
        return std::string(1, static_cast<char>(sym));
    // Example: 0xFFB7 gives "KP_7". Function keys count from 1, so 0xFFC9 gives "F12".
    if (sym >= 0xFFB0 && sym <= 0xFFB9)
        return "KP_" + std::to_string(sym - 0xFFB0);
    if (sym >= 0xFFBE && sym <= 0xFFD5)
        return "F" + std::to_string(sym - 0xFFBE + 1);
    // Upper-case letters have no row in the table, so they come back empty.
    for (const TKeyRow& row : Keys)
        if (row.KeySym == sym)
            return row.SymbolName;
    return {};
}

}  // namespace qr
