#pragma once
// The desktop's background colour as the settings store keeps it, the one
// reading of it that the desktop backends, the colour setting and the
// Options dialog's picker share: the colour shown around and under the
// wallpaper, and instead of it when there is none.
#include <array>
#include <cstdint>

#include "platform/uRegistryStore.h"

namespace qr {

using TDesktopRgb = std::array<std::uint8_t, 3>;  // red, green, blue

// The store's key and value: "R G B" in decimal ("58 110 165").
inline constexpr const char* DesktopColorsPath = "Control Panel\\Colors";
inline constexpr const char* DesktopBackgroundValue = "Background";

// The background of a fresh account, where the store holds no colour.
inline constexpr TDesktopRgb FreshDesktopBackground{58, 110, 165};

// The stored colour; FreshDesktopBackground when the value is absent, not a
// string of three numbers 0..255, or the store cannot be read.
TDesktopRgb StoredDesktopBackground(IRegistryStore& store);

}  // namespace qr
