/*
 * Converts between 16-bit shortcut values and their text. Each key's name comes from a fixed
 * table, or, for keys outside it, from an IKeyboard layout. ShortCutToText writes the modifiers in
 * a fixed order before the key name. TextToShortCut strips prefixes in any order, then scans key
 * codes upward for the first name that matches. The one-argument overloads look up the installed
 * keyboard from Platform() on every call; when that fails they use the fixed names alone.
 */
#include "settings/uShortCutText.h"

#include <array>

#include "platform/uPlatform.h"
#include "platform/uText.h"

namespace qr {

namespace {

// The fixed names; every other key is named by the keyboard layout.
std::string FixedKeyName(std::uint8_t key)
{
    // Indexed by key - 0x20, so for example 0x25 gives index 5, "Left", and 0x28 gives index 8,
    // "Down".
    static constexpr std::array<const char*, 9> Navigation{"Space", "PgUp", "PgDn", "End",  "Home",
                                                          "Left",  "Up",   "Right", "Down"};
    switch (key) {
    case 0x08: return "BkSp";
    case 0x09: return "Tab";
    case 0x0D: return "Enter";
    case 0x1B: return "Esc";
    case 0x2D: return "Ins";
    case 0x2E: return "Del";
    default: break;
    }
    if (key >= 0x20 && key <= 0x28)
        return Navigation[key - 0x20];
    if (key >= '0' && key <= '9')
        return std::string(1, static_cast<char>(key));
    // Keypad keys take the same names as the top-row digits, so 0x63 also reads "3". When parsing,
    // the upward scan reaches 0x33 first, so the text "3" always reads back as the top-row key.
    if (key >= 0x60 && key <= 0x69)  // the keypad's digits
        return std::string(1, static_cast<char>('0' + key - 0x60));
    if (key >= 'A' && key <= 'Z')
        return std::string(1, static_cast<char>(key));
    // 0x70 is F1 and 0x87 is F24.
    if (key >= 0x70 && key <= 0x87)
        return "F" + std::to_string(key - 0x70 + 1);
    // An empty name marks a key as not fixed, which sends KeyNameOf to the layout.
    return {};
}

bool IsFixed(std::uint8_t key) { return !FixedKeyName(key).empty(); }

IKeyboard* InstalledKeyboard()
{
    try {
        // A platform without a KeyboardService yields null here too, which also limits names to
        // the fixed table.
        return Platform().KeyboardService.get();
    } catch (const EQuindleError&) {
        return nullptr;  // no platform: the fixed names only
    }
}

// Removes prefix from the front of text when it is there, letter case ignored.
bool TakePrefix(std::string_view& text, std::string_view prefix)
{
    if (text.size() < prefix.size() || !SameText(text.substr(0, prefix.size()), prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

}  // namespace

std::string KeyNameOf(std::uint8_t virtualKey, IKeyboard* keyboard)
{
    if (IsFixed(virtualKey))
        return FixedKeyName(virtualKey);
    // Key 0 never reaches the layout, so shortcut 0 always gives empty text.
    return keyboard && virtualKey != 0 ? keyboard->KeyName(virtualKey) : std::string();
}

std::string ShortCutToText(TShortCut shortCut, IKeyboard* keyboard)
{
    // Only the low byte is the key; bits 0x0100 to 0x1F00 are ignored.
    const std::string name = KeyNameOf(static_cast<std::uint8_t>(shortCut & 0xFF), keyboard);
    // A key without a name drops its modifiers too, so the whole text is empty.
    if (name.empty())
        return {};
    std::string text;
    // The order is always Shift, Ctrl, Alt: scCtrl|scAlt|0x27 gives "Ctrl+Alt+Right".
    if (shortCut & scShift)
        text += "Shift+";
    if (shortCut & scCtrl)
        text += "Ctrl+";
    if (shortCut & scAlt)
        text += "Alt+";
    return text + name;
}

TShortCut TextToShortCut(std::string_view text, IKeyboard* keyboard)
{
    TShortCut modifiers = 0;
    // Each pass strips one prefix until none matches. A repeated prefix only sets its bit again:
    // "alt+^Shift+Del" gives scAlt|scCtrl|scShift|0x2E.
    for (bool more = true; more;) {
        more = true;
        if (TakePrefix(text, "Shift+"))
            modifiers |= scShift;
        else if (TakePrefix(text, "Ctrl+") || TakePrefix(text, "^"))
            modifiers |= scCtrl;
        else if (TakePrefix(text, "Alt+"))
            modifiers |= scAlt;
        else
            more = false;
    }
    // Modifiers with no key, as in "Ctrl+", give 0 rather than a modifier-only value.
    if (text.empty())
        return 0;
    // The first key, upward from BkSp, whose written name it is.
    for (unsigned key = 0x08; key <= 0xFF; ++key) {
        const std::string name = KeyNameOf(static_cast<std::uint8_t>(key), keyboard);
        if (!name.empty() && SameText(name, text))
            return static_cast<TShortCut>(modifiers | key);
    }
    return 0;
}

std::string ShortCutToText(TShortCut shortCut) { return ShortCutToText(shortCut, InstalledKeyboard()); }

TShortCut TextToShortCut(std::string_view text) { return TextToShortCut(text, InstalledKeyboard()); }

}  // namespace qr
