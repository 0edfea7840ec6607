/*
 * Chooses a list row's background: odd display rows get the stripe colour, and the active entry's
 * colour overrides it.
 */
#include "ui/rules/uRowColors.h"

namespace qr {

std::optional<std::int32_t> RowBackground(int displayRow, std::int32_t index, std::int32_t activeIndex,
                                          std::int32_t gridColor, std::int32_t activeColor)
{
    std::optional<std::int32_t> colour;
    // Display row 3, not active, gives gridColor; row 2 gives none.
    if (displayRow % 2 == 1)
        colour = gridColor;
    if (index == activeIndex)
        colour = activeColor;
    return colour;
}

}  // namespace qr
