#pragma once
// Where the desktop's panel (the taskbar) lies, and how the Control Panel is
// kept clear of it. The panel is read from the primary screen's reserved
// edge: the screen's rectangle against its work area.
#include <cstdint>

namespace qr {

// Screen pixels; right and bottom are one past the last pixel.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

enum TTaskbarEdge : int { teLeft = 0, teRight = 1, teTop = 2, teBottom = 3 };

// Made afresh for each placement from the screen as it is then.
class TTaskbar {
public:
    // screen: the primary screen; workArea: its part not reserved by panels.
    TTaskbar(const TRect& screen, const TRect& workArea);

    TTaskbarEdge GetTaskbarEdge() const { return FEdge; }
    TRect GetTaskbarBounds() const { return FBounds; }
    // The taskbar's bottom edge when it is at the top; otherwise the
    // screen's top (0 on a primary screen at the origin).
    int TopLimit() const;
    // Its right edge when it is on the left; otherwise the screen's left.
    int LeftLimit() const;
    // Its top edge when it is at the bottom; otherwise the screen's bottom
    // (its height).
    int BottomLimit() const;
    // Its left edge when it is on the right; otherwise the screen's right
    // (its width).
    int RightLimit() const;

private:
    TRect FScreen;
    TTaskbarEdge FEdge = teBottom;
    TRect FBounds;
};

struct TPlacement {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TPlacement&) const = default;
};

// Moves the window's frame out from under the taskbar. A frame larger than
// the free area shrinks to it, so the whole frame, its title bar included,
// stays where it can be reached; should it still be larger (a size the
// window cannot go below), its top and left edges stay on their limits.
TPlacement KeepClearOfTaskbar(TPlacement window, const TTaskbar& taskbar);

}  // namespace qr
