/*
 * Checks RowBackground against a table of cases: odd rows get the grid colour and even rows none,
 * and the active entry takes the active colour.
 */
#include <gtest/gtest.h>

#include "ui/rules/uRowColors.h"

namespace qr {
namespace {

TEST(RowColors, StripesOnOddRowsAndTheActiveEntryWins)
{
    constexpr std::int32_t grid = 0xF2D19F, active = 0xE67E;
    struct Case { int row; std::int32_t index, activeIndex; std::optional<std::int32_t> expected; };
    // The last case has row 2 with index 5: the active colour follows the entry index, not the row
    // position.
    const Case cases[] = {
        {0, 0, -1, std::nullopt}, {1, 1, -1, grid},  {2, 2, -1, std::nullopt}, {3, 3, -1, grid},
        {0, 0, 0, active},        {1, 1, 1, active}, {2, 5, 5, active},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowBackground(c.row, c.index, c.activeIndex, grid, active), c.expected) << "row " << c.row;
}

}  // namespace
}  // namespace qr
