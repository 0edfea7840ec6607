/*
 * Holds one colour set per theme and turns a set into a Qt style sheet for the menu bar, menus,
 * toolbar, status bar and list header. ThemeLook picks a row by theme index. ThemeStyleSheet
 * formats each colour with ColorText and derives the pressed and disabled shades with MixColor.
 * Table rows follow the theme table's index order, so adding, removing or moving a theme means
 * changing both tables at the same position.
 */
#include "ui/rules/uThemeLook.h"

#include <array>
#include <cstdio>

#include "ui/rules/uThemeTable.h"

namespace qr {

namespace {

// In the order of the theme table.
constexpr std::array<TThemeLook, 25> Looks{{
    /* Athen */ {0xF7F1E3, 0xE6D8B8, 0x3A2E1C, 0xFFFDF7, 0x3A2E1C, 0xE8CF9A, 0x2A1E0C, 0xB59B64, 0xE9DDC2, 2},
    /* Dream */ {0xF1ECFA, 0xD9CCF0, 0x35284F, 0xFCFAFF, 0x35284F, 0xD2C2F0, 0x1E1233, 0x9A82C9, 0xE2D7F4, 6},
    /* Eos */ {0xFFF3E6, 0xFFD5A8, 0x4A2A0A, 0xFFFBF6, 0x4A2A0A, 0xFF9E4A, 0xFFFFFF, 0xD9772B, 0xFFE2C4, 3},
    /* Monai */ {0x3A3F47, 0x2B2F35, 0xE6E9ED, 0x32363C, 0xE6E9ED, 0x4F8CC9, 0xFFFFFF, 0x1E2126, 0x2B2F35, 2},
    /* Nexos 2 */ {0xDCE6F0, 0xB4C6D9, 0x1C2A38, 0xF5F8FB, 0x1C2A38, 0x5B86B3, 0xFFFFFF, 0x7F9AB5, 0xC7D5E3, 0},
    /* Nexos 3 */ {0xDDF1EF, 0xA9D8D2, 0x0F3A36, 0xF6FCFB, 0x0F3A36, 0x2E9C90, 0xFFFFFF, 0x5FAFA5, 0xBFE3DE, 0},
    /* Nexos 4 */ {0xEDEDED, 0xCFCFCF, 0x202020, 0xFAFAFA, 0x202020, 0x7A7A7A, 0xFFFFFF, 0xA0A0A0, 0xD9D9D9, 0},
    /* Nexos 5 */ {0x24344D, 0x182437, 0xE8EEF6, 0x1F2D42, 0xE8EEF6, 0x3E7BD6, 0xFFFFFF, 0x0F1826, 0x182437, 0},
    /* Nexos X */ {0x2A2A2A, 0x0E0E0E, 0xD8F5A0, 0x222222, 0xE8E8E8, 0x8BC34A, 0x0E0E0E, 0x3A3A3A, 0x121212, 0},
    /* Office 11 Adaptive */
    {0xDDEBFA, 0xA7C6EE, 0x15315C, 0xFAFAFA, 0x101010, 0xFFD98A, 0x2B1D00, 0xC99A3C, 0xC6D9F1, 1},
    /* Office 11 XP */ {0xE9E7DC, 0xD2CFBF, 0x2E2C22, 0xFCFCF9, 0x2E2C22, 0xC1D2EE, 0x000000, 0x316AC5, 0xDEDBCB, 0},
    /* Office C */ {0xF7FAFE, 0xD3E1F3, 0x1C2B40, 0xFFFFFF, 0x1C2B40, 0xD4E6FB, 0x0E2340, 0x7FA8DA, 0xE1EAF5, 3},
    /* Office K */ {0xEFF4EA, 0xCADBBA, 0x243318, 0xFBFDF9, 0x243318, 0xB7D69A, 0x18260C, 0x7FA85A, 0xD6E4C8, 2},
    /* Office XP */ {0xF7F6F3, 0xEAE8E1, 0x000000, 0xFDFDFC, 0x000000, 0xB6BDD2, 0x000000, 0x0A246A, 0xE9E7E0, 0},
    /* Sentimo X */ {0xFBEFF2, 0xEFC9D3, 0x4A1828, 0xFFFAFB, 0x4A1828, 0xD96C8A, 0xFFFFFF, 0xB44766, 0xF2D6DE, 5},
    /* Tristan */ {0x4B4A38, 0x36352A, 0xF0EED8, 0x403F31, 0xF0EED8, 0xB5A642, 0x1A190E, 0x28271E, 0x36352A, 2},
    /* Tristan 2 */ {0x5A2630, 0x3F1A22, 0xF7E6E9, 0x4C2029, 0xF7E6E9, 0xD46A7E, 0xFFFFFF, 0x2E1218, 0x3F1A22, 2},
    /* Xito */ {0xE9FFF4, 0xB8F0D6, 0x0B3B26, 0xFFFFFF, 0x0B3B26, 0x34C98A, 0xFFFFFF, 0x1F9E68, 0xC9F3E0, 8},
    /* Default */ {0xF0F0F0, 0xF0F0F0, 0x000000, 0xFFFFFF, 0x000000, 0x3399FF, 0xFFFFFF, 0xADADAD, 0xF0F0F0, 0},
    /* Aluminum */ {0xFAFAFA, 0xBFC3C8, 0x25282C, 0xF7F7F8, 0x25282C, 0x9AA4B1, 0xFFFFFF, 0x868C94, 0xD1D4D8, 3},
    /* Relifer */ {0xF3E2D3, 0xD2A47E, 0x3D2312, 0xFFF8F2, 0x3D2312, 0xB8652E, 0xFFFFFF, 0x8C4A1E, 0xE2C3A8, 1},
    /* Stripes */ {0xFFE45C, 0xF5C400, 0x1A1A1A, 0xFFFBE0, 0x1A1A1A, 0x1A1A1A, 0xFFE45C, 0x1A1A1A, 0xFFD82E, 0},
    /* Roma */ {0x3C1F5C, 0x2A1442, 0xF5E3A3, 0x341A50, 0xF5E3A3, 0xD4AF37, 0x2A1442, 0x1C0D2E, 0x2A1442, 2},
    /* Whidbey */ {0xFBFAF6, 0xDCDACB, 0x2B2B22, 0xFFFFFF, 0x2B2B22, 0xC1D3EA, 0x000000, 0x4B73B0, 0xEEEDE5, 0},
    /* Zezio */ {0x163A50, 0x0A1C28, 0x7FF0FF, 0x13303F, 0xDDF6FF, 0xFF3D8B, 0xFFFFFF, 0x05121A, 0x0A1C28, 10},
}};

// Each row above lists, in field order: BarTop, BarBottom, BarText, MenuBack, MenuText, Highlight,
// HighlightText, Border, StatusBack, Radius.
static_assert(Looks.size() == 25);

std::string Gradient(std::uint32_t top, std::uint32_t bottom)
{
    // Builds a top-to-bottom gradient. For example, 0xF0F0F0 and 0xE0E0E0 give
    // "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f0f0f0, stop:1 #e0e0e0)".
    return "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 " + ColorText(top) + ", stop:1 " + ColorText(bottom) + ")";
}

}  // namespace

const TThemeLook& ThemeLook(int index)
{
    // Any index outside 0..24, negative ones included, returns the row at DefaultThemeIndex, so
    // callers always get a valid reference.
    if (index < 0 || index >= static_cast<int>(Looks.size()))
        return Looks[DefaultThemeIndex];
    return Looks[static_cast<std::size_t>(index)];
}

std::string ColorText(std::uint32_t rgb)
{
    char text[8];
    // The top byte is masked off, and %06x pads with zeros in lower case: 0x3399FF gives "#3399ff"
    // and 0xFF00000A gives "#00000a". Eight bytes hold the seven characters plus the terminator.
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

std::uint32_t MixColor(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t mixed = 0;
    // Each of the three low bytes is averaged on its own with integer division, rounding down. No
    // channel carries into the next, and the top byte stays zero: 0x000000 and 0x0000FF give
    // 0x00007F.
    for (int shift : {0, 8, 16})
        mixed |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    return mixed;
}

std::string ThemeStyleSheet(const TThemeLook& l)
{
    const std::string bar = Gradient(l.BarTop, l.BarBottom);
    const std::string barText = ColorText(l.BarText);
    const std::string border = ColorText(l.Border);
    const std::string hl = ColorText(l.Highlight);
    const std::string hlText = ColorText(l.HighlightText);
    // Pressed and checked buttons use the midpoint of highlight and border, which keeps them
    // distinct from the hover colour.
    const std::string pressed = ColorText(MixColor(l.Highlight, l.Border));
    const std::string radius = std::to_string(l.Radius) + "px";
    // Disabled menu text sits halfway toward the menu background. Disabled toolbar text sits
    // halfway toward the colour midway between the gradient's ends.
    const std::string menuDisabled = ColorText(MixColor(l.MenuText, l.MenuBack));
    const std::string barDisabled = ColorText(MixColor(l.BarText, MixColor(l.BarTop, l.BarBottom)));

    // Rules are appended in a fixed order, and each state rule (selected, pressed, disabled) comes
    // after the base rule it refines.
    std::string s;
    s += "QMenuBar { background: " + bar + "; color: " + barText + "; border-bottom: 1px solid " + border + "; }\n";
    s += "QMenuBar::item { background: transparent; padding: 4px 9px; border-radius: " + radius + "; }\n";
    // Menu bar items stay transparent until hovered or opened; then they take the highlight
    // colours.
    s += "QMenuBar::item:selected, QMenuBar::item:pressed { background: " + hl + "; color: " + hlText + "; }\n";
    s += "QMenu { background: " + ColorText(l.MenuBack) + "; color: " + ColorText(l.MenuText) +
         "; border: 1px solid " + border + "; padding: 3px; }\n";
    // Items carry a transparent 1px border, so selection changes only the border's colour, not its
    // width, and the text does not shift.
    s += "QMenu::item { padding: 4px 22px 4px 8px; border: 1px solid transparent; border-radius: " + radius + "; }\n";
    s += "QMenu::item:selected { background: " + hl + "; color: " + hlText + "; border-color: " + border + "; }\n";
    // Background and border are reset to transparent here, so a disabled item under the pointer
    // shows no highlight.
    s += "QMenu::item:disabled { color: " + menuDisabled + "; background: transparent; border-color: transparent; }\n";
    s += "QMenu::separator { height: 1px; background: " + border + "; margin: 3px 6px; }\n";
    s += "QToolBar { background: " + bar + "; border: none; border-bottom: 1px solid " + border +
         "; spacing: 2px; padding: 2px; }\n";
    s += "QToolBar::separator { background: " + border + "; width: 1px; margin: 5px 4px; }\n";
    // Toolbar buttons follow the menu item pattern: a transparent border and the theme's corner
    // radius, with colour only on hover, press, check or disable.
    s += "QToolBar QToolButton { color: " + barText + "; background: transparent; padding: 3px 4px; " +
         "border: 1px solid transparent; border-radius: " + radius + "; }\n";
    s += "QToolBar QToolButton:hover { background: " + hl + "; color: " + hlText + "; border-color: " + border + "; }\n";
    s += "QToolBar QToolButton:pressed, QToolBar QToolButton:checked { background: " + pressed + "; color: " +
         hlText + "; border-color: " + border + "; }\n";
    s += "QToolBar QToolButton:disabled { color: " + barDisabled + "; }\n";
    // The status bar uses its own background but the bar text colour, which its labels are given
    // again explicitly.
    s += "QStatusBar { background: " + ColorText(l.StatusBack) + "; color: " + barText + "; border-top: 1px solid " +
         border + "; }\n";
    s += "QStatusBar QLabel { color: " + barText + "; }\n";
    // Header sections share the bars' gradient, and their right and bottom borders separate the
    // columns.
    s += "QHeaderView::section { background: " + bar + "; color: " + barText + "; padding: 3px 6px; border: none; " +
         "border-right: 1px solid " + border + "; border-bottom: 1px solid " + border + "; }\n";
    // A look with Radius 0 writes "0px", so its highlights have square corners.
    return s;
}

}  // namespace qr
