#pragma once
// How each theme looks: a few colours per theme, and one generator that
// turns them into the style sheet of the menu bar, the menus (the tray menu
// too), the toolbar, the status bar and the list header.
#include <cstdint>
#include <string>

namespace qr {

// Colours are 0xRRGGBB.
struct TThemeLook {
    std::uint32_t BarTop;         // menu bar, toolbar and list header: a vertical gradient
    std::uint32_t BarBottom;
    std::uint32_t BarText;        // also the status bar's text
    std::uint32_t MenuBack;
    std::uint32_t MenuText;
    std::uint32_t Highlight;      // the item under the pointer
    std::uint32_t HighlightText;
    std::uint32_t Border;         // frames, rules, the highlight's edge
    std::uint32_t StatusBack;
    int Radius;                   // corners of highlighted items, in pixels

    bool operator==(const TThemeLook&) const = default;
};

// The look of a theme index 0..24; the default theme's look outside that range.
const TThemeLook& ThemeLook(int index);
// The style sheet of a look.
std::string ThemeStyleSheet(const TThemeLook& look);
// "#rrggbb".
std::string ColorText(std::uint32_t rgb);
// The colour halfway between two colours.
std::uint32_t MixColor(std::uint32_t a, std::uint32_t b);

}  // namespace qr
