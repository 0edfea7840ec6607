#pragma once
// Key combinations as a 16-bit shortcut value (the key's virtual-key code in
// the low byte, Shift 0x2000, Ctrl 0x4000, Alt 0x8000; 0 none) and as the
// text they are stored in ("Ctrl+Alt+Right").
#include <cstdint>
#include <string>
#include <string_view>

namespace qr {

class IKeyboard;

using TShortCut = std::uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// The written form: "Shift+", "Ctrl+", "Alt+" in that order, then the key's
// name; empty for 0 or a key without a name. Keys outside the fixed table
// take the installed keyboard layout's name.
std::string ShortCutToText(TShortCut shortCut);
// The read form: prefixes in any order and case ("^" for Ctrl), then a key
// name in any case; 0 for empty or unmatched text.
TShortCut TextToShortCut(std::string_view text);

// The same with the layout names of keyboard (null: the fixed names only).
std::string ShortCutToText(TShortCut shortCut, IKeyboard* keyboard);
TShortCut TextToShortCut(std::string_view text, IKeyboard* keyboard);
// The name of one key: the fixed name, else the layout's; empty when none.
std::string KeyNameOf(std::uint8_t virtualKey, IKeyboard* keyboard);

}  // namespace qr
