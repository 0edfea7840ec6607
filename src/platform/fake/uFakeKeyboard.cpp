#include "platform/fake/uFakeKeyboard.h"

#include <cstdio>
#include <utility>

namespace qr {

std::string ShortCutHex(std::uint16_t shortCut)
{
    // "0x" plus four hex digits plus the terminator fit in the eight bytes, since a 16-bit value
    // never needs more than four digits.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(shortCut));
    return text;
}

void TFakeHotKeys::Note(std::string call)
{
    if (FJournal)
        FJournal->push_back(call);
    Calls.push_back(std::move(call));
}

bool TFakeHotKeys::Grab(std::uint16_t shortCut)
{
    // The attempt is noted even when it is refused.
    Note("Grab " + ShortCutHex(shortCut));
    // A value without a key is no combination at all.
    return (shortCut & 0xFF) != 0 && !Taken.contains(shortCut);
}

void TFakeHotKeys::Ungrab(std::uint16_t shortCut) { Note("Ungrab " + ShortCutHex(shortCut)); }

std::unique_ptr<IHotKeyService> TFakeKeyboard::CreateHotKeys()
{
    // The keyboard keeps only a raw pointer; ownership leaves with the returned pointer.
    auto hotKeys = std::make_unique<TFakeHotKeys>(&Journal);
    Created.push_back(hotKeys.get());
    return hotKeys;
}

std::string TFakeKeyboard::KeyName(std::uint8_t virtualKey)
{
    const auto it = Names.find(virtualKey);
    return it == Names.end() ? std::string() : it->second;
}

}  // namespace qr
