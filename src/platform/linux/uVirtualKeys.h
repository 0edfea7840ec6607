#pragma once
// Virtual-key codes (the low byte of a shortcut value) and the X keyboard's
// key symbols, both ways.
#include <cstdint>
#include <string>

namespace qr {

// The key symbol of the key with this code on a US layout; 0 when none.
std::uint32_t KeySymOfVirtualKey(std::uint8_t virtualKey);
// The code of a key symbol, letters of either case; 0 when none.
std::uint8_t VirtualKeyOfKeySym(std::uint32_t keySym);
// The name a key symbol has in a shortcut text: the character it types
// (letters in upper case), or a name of its own ("Num *", "Pause");
// empty when it has neither.
const char* KeySymName(std::uint32_t keySym, char (&buffer)[8]);
// The X keyboard's own name of a key symbol of the table ("Right", "a",
// "KP_Add", "F12"), as desktop shortcut settings write keys; empty when none.
std::string KeySymbolName(std::uint32_t keySym);

}  // namespace qr
