#pragma once
// What a hotkey field keeps of a pressed combination: a key alone or with
// Shift alone is no hotkey of the desktop's, so Alt is added to it.
#include "settings/uShortCutText.h"

namespace qr {

constexpr TShortCut HotKeyFieldValue(TShortCut pressed)
{
    if ((pressed & 0xFF) == 0)
        return 0;
    if ((pressed & (scCtrl | scAlt)) == 0)
        return static_cast<TShortCut>(pressed | scAlt);
    return pressed;
}

}  // namespace qr
