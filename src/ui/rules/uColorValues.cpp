/*
 * Lists, in display order, the system colours the pickers offer, as platform index and caption
 * pairs.
 */
#include "ui/rules/uColorValues.h"

#include <array>

namespace qr {

namespace {
// Indices absent from this table are never offered, though SystemColor can still encode them.
constexpr std::array<TSystemColorRow, 20> SystemColors{{
    {COLOR_BACKGROUND, "Desktop"},
    {2, "Active Caption"},
    {3, "Inactive Caption"},
    {4, "Menu"},
    {5, "Window"},
    {6, "Window Frame"},
    {7, "Menu Text"},
    {8, "Window Text"},
    {9, "Caption Text"},
    {13, "Highlight"},
    {14, "Highlight Text"},
    {15, "Button Face"},
    {16, "Button Shadow"},
    {17, "Gray Text"},
    {18, "Button Text"},
    {20, "Button Highlight"},
    {21, "3D Dark Shadow"},
    {22, "3D Light"},
    {23, "Tooltip Text"},
    {24, "Tooltip Background"},
}};
}  // namespace

std::span<const TSystemColorRow> SystemColorTable() { return SystemColors; }

}  // namespace qr
