/*
 * Locates the taskbar from the gap between the primary screen and its work area, then clamps a
 * window placement into the area the taskbar leaves free. The constructor settles the edge and
 * bounds once. The four limit methods read only those, and KeepClearOfTaskbar sees the taskbar
 * only through the limits.
 */
#include "ui/rules/uTaskbar.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qr {

TTaskbar::TTaskbar(const TRect& screen, const TRect& workArea) : FScreen(screen)
{
    // The widest reserved band is the taskbar. No band at all: an empty
    // taskbar along the bottom edge, so the limits are the screen's own.
    const std::array<std::pair<TTaskbarEdge, int>, 4> bands{{{teBottom, screen.Bottom - workArea.Bottom},
                                                             {teTop, workArea.Top - screen.Top},
                                                             {teLeft, workArea.Left - screen.Left},
                                                             {teRight, screen.Right - workArea.Right}}};
    // Only a strictly wider band replaces the current one. Ties therefore keep the earlier band in
    // the order bottom, top, left, right, and with no band at all the bottom edge stays with size
    // 0.
    std::pair<TTaskbarEdge, int> widest{teBottom, 0};
    for (const auto& band : bands)
        if (band.second > widest.second)
            widest = band;
    FEdge = widest.first;
    const int size = widest.second;
    // Screen 0,0,1920,1080 with work area 0,0,1920,1040 gives a bottom band of 40 and bounds
    // 0,1040,1920,1080.
    switch (FEdge) {
    case teLeft:
        FBounds = {screen.Left, screen.Top, screen.Left + size, screen.Bottom};
        break;
    case teRight:
        FBounds = {screen.Right - size, screen.Top, screen.Right, screen.Bottom};
        break;
    case teTop:
        FBounds = {screen.Left, screen.Top, screen.Right, screen.Top + size};
        break;
    case teBottom:
        FBounds = {screen.Left, screen.Bottom - size, screen.Right, screen.Bottom};
        break;
    }
}

int TTaskbar::TopLimit() const
{
    return FEdge == teTop ? FBounds.Bottom : FScreen.Top;
}

int TTaskbar::LeftLimit() const
{
    return FEdge == teLeft ? FBounds.Right : FScreen.Left;
}

int TTaskbar::BottomLimit() const
{
    return FEdge == teBottom ? FBounds.Top : FScreen.Bottom;
}

int TTaskbar::RightLimit() const
{
    return FEdge == teRight ? FBounds.Left : FScreen.Right;
}

TPlacement KeepClearOfTaskbar(TPlacement window, const TTaskbar& taskbar)
{
    // A title bar past the screen's edge could not be dragged back.
    window.Width = std::min(window.Width, taskbar.RightLimit() - taskbar.LeftLimit());
    window.Height = std::min(window.Height, taskbar.BottomLimit() - taskbar.TopLimit());
    if (window.Top < taskbar.TopLimit())
        window.Top = taskbar.TopLimit();
    if (window.Left < taskbar.LeftLimit())
        window.Left = taskbar.LeftLimit();
    // A frame overhanging the bottom limit is pulled up: top 1000 and height 200 against limit
    // 1040 moves to top 840.
    if (taskbar.BottomLimit() < window.Top + window.Height)
        window.Top = taskbar.BottomLimit() - window.Height;
    if (taskbar.RightLimit() < window.Left + window.Width)
        window.Left = taskbar.RightLimit() - window.Width;
    // Applied last so the top and left limits win whenever the frame cannot fit between both pairs
    // of limits.
    window.Top = std::max(window.Top, taskbar.TopLimit());
    window.Left = std::max(window.Left, taskbar.LeftLimit());
    return window;
}

}  // namespace qr
