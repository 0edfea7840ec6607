// The taskbar read from the screen's reserved edge, and the window kept
// clear of it.
#include <gtest/gtest.h>

#include "ui/rules/uTaskbar.h"

using namespace qr;

namespace {

// A 1024x768 screen shared by every case; the rects here read as left, top, right, bottom.
constexpr TRect Screen{0, 0, 1024, 768};

// One taskbar case: the work area as reported, and the edge, band and four limits expected from
// it.
struct TEdgeCase {
    const char* Name;
    TRect WorkArea;
    TTaskbarEdge Edge;
    TRect Bounds;
    int Top, Left, Bottom, Right;  // the four limits
};

TEST(TaskbarTest, TheWidestReservedBandIsTheTaskbarAndGivesItsLimit)
{
    // The band on each side is the gap between screen and work area. In the 'beats' case the
    // bottom band is 30 high against the left's 10, so the bottom wins and Left stays 0.
    const TEdgeCase cases[] = {
        {"left, 60 wide", {60, 0, 1024, 768}, teLeft, {0, 0, 60, 768}, 0, 60, 768, 1024},
        {"right, 40 wide", {0, 0, 984, 768}, teRight, {984, 0, 1024, 768}, 0, 0, 768, 984},
        {"top, 24 high", {0, 24, 1024, 768}, teTop, {0, 0, 1024, 24}, 24, 0, 768, 1024},
        {"bottom, top at 738", {0, 0, 1024, 738}, teBottom, {0, 738, 1024, 768}, 0, 0, 738, 1024},
        {"bottom beats a thinner left dock", {10, 0, 1024, 738}, teBottom, {0, 738, 1024, 768}, 0, 0, 738, 1024},
        // No panel: an empty band on the bottom edge, the limits are the screen's.
        {"none", Screen, teBottom, {0, 768, 1024, 768}, 0, 0, 768, 1024},
    };
    for (const TEdgeCase& c : cases) {
        const TTaskbar taskbar(Screen, c.WorkArea);
        EXPECT_EQ(taskbar.GetTaskbarEdge(), c.Edge) << c.Name;
        EXPECT_EQ(taskbar.GetTaskbarBounds(), c.Bounds) << c.Name;
        EXPECT_EQ(taskbar.TopLimit(), c.Top) << c.Name;
        EXPECT_EQ(taskbar.LeftLimit(), c.Left) << c.Name;
        EXPECT_EQ(taskbar.BottomLimit(), c.Bottom) << c.Name;
        EXPECT_EQ(taskbar.RightLimit(), c.Right) << c.Name;
    }
}

// Window placements read as left, top, width, height.
struct TClearCase {
    const char* Name;
    TRect WorkArea;
    TPlacement Window;
    TPlacement Expected;
};

TEST(TaskbarTest, TheFrameMovesOutFromUnderTheTaskbarAndShrinksOnlyToFitTheFreeArea)
{
    // Each move is the smallest that clears the taskbar. Top 500 with Height 450 ends at 950, past
    // the 738 limit, so Top becomes 738 - 450 = 288. A window 1100 wide beside a 60-wide dock is
    // cut to 1024 - 60 = 964 from Left 60.
    const TClearCase cases[] = {
        {"taskbar on the left, 60 wide, stored Left 0", {60, 0, 1024, 768}, {0, 100, 660, 450}, {60, 100, 660, 450}},
        {"taskbar at the bottom at 738, Top 500, Height 450",
         {0, 0, 1024, 738},
         {100, 500, 660, 450},
         {100, 288, 660, 450}},
        // Larger than the free area: shrunk to it, the title bar on screen.
        {"900 high over a free area 738 high", {0, 0, 1024, 738}, {100, 0, 660, 900}, {100, 0, 660, 738}},
        {"1100 wide beside a taskbar on the left", {60, 0, 1024, 768}, {0, 0, 1100, 450}, {60, 0, 964, 450}},
        {"larger both ways under a taskbar at the top", {0, 30, 1024, 768}, {-50, -40, 2000, 1500}, {0, 30, 1024, 738}},
        {"taskbar at the top, window above it", {0, 30, 1024, 768}, {10, 5, 660, 450}, {10, 30, 660, 450}},
        {"taskbar on the right, window under it", {0, 0, 984, 768}, {400, 10, 660, 450}, {324, 10, 660, 450}},
        {"clear already", {0, 0, 1024, 738}, {100, 100, 660, 450}, {100, 100, 660, 450}},
        {"no taskbar, off the bottom right", Screen, {900, 700, 660, 450}, {364, 318, 660, 450}},
    };
    // The 'no taskbar' case applies the same rule against the screen. Left 900 + 660 overflows
    // 1024, so Left becomes 364; Top 700 + 450 overflows 768, so Top becomes 318.
    for (const TClearCase& c : cases)
        EXPECT_EQ(KeepClearOfTaskbar(c.Window, TTaskbar(Screen, c.WorkArea)), c.Expected) << c.Name;
}

}  // namespace
