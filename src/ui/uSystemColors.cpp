/*
 * Maps a system colour index to an RGB value from the live application palette. The desktop
 * background comes from CurrentDesktopColor. Every other index is looked up in a table of palette
 * groups and roles. ResolvedColor hands SystemColorValue to ResolveColor as its lookup, so a
 * platform colour value becomes a QColor.
 */
#include "ui/uSystemColors.h"

#include <QApplication>
#include <QPalette>

#include "render/uDesktopColor.h"

namespace qr {

namespace {

// One table entry: a system colour index and the palette group and role whose colour it takes.
// Several indices may share one role, as 2 and 13 both do with Highlight.
struct TRoleRow {
    int Index;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// The nearest palette role of each system colour but the desktop's.
constexpr TRoleRow Roles[] = {
    {2, QPalette::Active, QPalette::Highlight},
    {3, QPalette::Inactive, QPalette::Button},
    {4, QPalette::Active, QPalette::Window},
    {5, QPalette::Active, QPalette::Base},
    {6, QPalette::Active, QPalette::Shadow},
    {7, QPalette::Active, QPalette::WindowText},
    {8, QPalette::Active, QPalette::Text},
    {9, QPalette::Active, QPalette::HighlightedText},
    {13, QPalette::Active, QPalette::Highlight},
    {14, QPalette::Active, QPalette::HighlightedText},
    {15, QPalette::Active, QPalette::Button},
    {16, QPalette::Active, QPalette::Dark},
    {17, QPalette::Disabled, QPalette::Text},
    {18, QPalette::Active, QPalette::ButtonText},
    {20, QPalette::Active, QPalette::Light},
    {21, QPalette::Active, QPalette::Shadow},
    {22, QPalette::Active, QPalette::Midlight},
    {23, QPalette::Active, QPalette::ToolTipText},
    {24, QPalette::Active, QPalette::ToolTipBase},
};

}  // namespace

TRgbValue SystemColorValue(int index)
{
    if (index == COLOR_BACKGROUND)
        return ColorToRgb(CurrentDesktopColor());
    // The palette is read on each call, so a theme change shows at the next lookup.
    const QPalette palette = QApplication::palette();
    // The scan is linear and the first matching row wins.
    for (const TRoleRow& row : Roles)
        if (row.Index == index)
            return FromQColor(palette.color(row.Group, row.Role));
    // An index that is neither the desktop's nor in the table gets the active window colour
    // instead of an error.
    return FromQColor(palette.color(QPalette::Active, QPalette::Window));
}

QColor ResolvedColor(TColor color) { return ToQColor(ResolveColor(color, SystemColorValue)); }

}  // namespace qr
