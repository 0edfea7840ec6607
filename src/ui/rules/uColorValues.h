#pragma once
// Platform colour values as the settings hold them: an RGB colour 0x00BBGGRR
// (red in the low byte), or a reference to a system colour, which is negative
// and carries the system colour's index in its low byte.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/uDesktopBackground.h"

namespace qr {

using TColor = std::int32_t;

struct TRgbValue {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const TRgbValue&) const = default;
};

constexpr TColor RgbColor(TRgbValue rgb)
{
    return static_cast<TColor>(rgb.Red | (rgb.Green << 8) | (rgb.Blue << 16));
}
// The RGB components of a colour value, its top byte ignored.
constexpr TRgbValue ColorToRgb(TColor color)
{
    const auto bits = static_cast<std::uint32_t>(color);
    return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>((bits >> 8) & 0xFF),
            static_cast<std::uint8_t>((bits >> 16) & 0xFF)};
}

// The reference to system colour index, and back.
constexpr TColor SystemColor(int index)
{
    return static_cast<TColor>(0xFF000000u | static_cast<std::uint32_t>(index & 0xFF));
}
constexpr bool IsSystemColor(TColor color) { return (static_cast<std::uint32_t>(color) & 0xFF000000u) == 0xFF000000u; }
constexpr int SystemColorIndex(TColor color) { return static_cast<int>(static_cast<std::uint32_t>(color) & 0xFF); }

// The system colours the colour pickers offer, by their platform index.
inline constexpr int COLOR_BACKGROUND = 1;  // the desktop's background
struct TSystemColorRow {
    int Index;
    std::string_view Caption;
};
std::span<const TSystemColorRow> SystemColorTable();

// The colour a value stands for: a system colour through systemColor (the
// current value of that index), any other value as 0x00BBGGRR.
template <class SystemColorLookup>
TRgbValue ResolveColor(TColor color, SystemColorLookup&& systemColor)
{
    return IsSystemColor(color) ? systemColor(SystemColorIndex(color)) : ColorToRgb(color);
}

// What the pickers' "Default" entry gives: the option's own default colour.
inline constexpr TColor DefaultGridColor = 0xF2D19F;
inline constexpr TColor DefaultActiveColor = 0xE67E;
// The desktop background of a fresh account (58 110 165), which the desktop
// shows while no colour is stored.
inline constexpr TColor DefaultDesktopColor =
    RgbColor({FreshDesktopBackground[0], FreshDesktopBackground[1], FreshDesktopBackground[2]});

}  // namespace qr
