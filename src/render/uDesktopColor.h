#pragma once
// The desktop's background colour: the colour the desktop shows around and
// under the wallpaper. It lives in the settings store under
// \Control Panel\Colors, value "Background", as "R G B" in decimal.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qr {

inline constexpr const char* DesktopColorsKey = "\\Control Panel\\Colors";

// The stored form of a colour 0x00BBGGRR (top byte ignored): red, green and
// blue in decimal, single blanks between ("58 110 165").
std::string DesktopColorText(std::int32_t color);
// Three numbers 0..255 separated by blanks, as 0x00BBGGRR; none otherwise.
std::optional<std::int32_t> ParseDesktopColorText(std::string_view text);

// The current background colour as 0x00BBGGRR, as the desktop shows it:
// 58 110 165 (a fresh account's) when none is stored or the stored value is
// not a text of three numbers 0..255.
std::int32_t CurrentDesktopColor();

// Sets the background colour (0x00BBGGRR, top byte ignored) when it differs
// from the current one: writes the store's value and hands the current
// wallpaper to the desktop again, so that the desktop shows the colour at
// once. Returns whether it changed anything. Raises ERegistryError when the
// store refuses; a desktop that cannot be reached only delays the showing
// until the next wallpaper change.
bool ApplyDesktopColor(std::int32_t color);

}  // namespace qr
