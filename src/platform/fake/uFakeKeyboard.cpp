#include "platform/fake/uFakeKeyboard.h"

#include <cstdio>

namespace qr {

std::string ShortCutHex(std::uint16_t shortCut)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(shortCut));
    return text;
}

bool TFakeHotKeys::Grab(std::uint16_t shortCut)
{
    Calls.push_back("Grab " + ShortCutHex(shortCut));
    // A value without a key is no combination at all.
    return (shortCut & 0xFF) != 0 && !Taken.contains(shortCut);
}

void TFakeHotKeys::Ungrab(std::uint16_t shortCut) { Calls.push_back("Ungrab " + ShortCutHex(shortCut)); }

std::unique_ptr<IHotKeyService> TFakeKeyboard::CreateHotKeys()
{
    auto hotKeys = std::make_unique<TFakeHotKeys>();
    Created.push_back(hotKeys.get());
    return hotKeys;
}

std::string TFakeKeyboard::KeyName(std::uint8_t virtualKey)
{
    const auto it = Names.find(virtualKey);
    return it == Names.end() ? std::string() : it->second;
}

}  // namespace qr
