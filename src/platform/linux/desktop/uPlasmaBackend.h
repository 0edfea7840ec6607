#pragma once
// The wallpaper of KDE Plasma: a script handed to the shell's
// org.kde.PlasmaShell.evaluateScript over D-Bus (through dbus-send) that puts
// every desktop on the image wallpaper with the picture, its placement and
// the colour, or on the plain-colour wallpaper when there is no picture. A
// script that throws (widgets locked, no desktop) makes the call answer with
// an error, which is raised.
//
// The image wallpaper places a picture at its own size in the shell's
// scaled (logical) pixels, and Plasma scales its shell (always on Wayland,
// with PLASMA_USE_QT_SCALING on X11). It is therefore handed the picture on a
// bitmap of the screen's size in device pixels with a fill mode that fits it
// to the screen (ScreenSizedWallpaper): one bitmap pixel is one device pixel
// at any scale.
#include <functional>

#include "platform/linux/desktop/uCommandRunner.h"
#include "platform/linux/desktop/uDesktopBackend.h"
#include "platform/uDesktop.h"

namespace qr {

class TPlasmaBackend final : public IDesktopBackend {
public:
    // The image wallpaper's FillMode, Qt Quick's Image.fillMode values.
    static constexpr int FillScaled = 2;   // PreserveAspectCrop: fitted to the screen, never distorted
    static constexpr int FillTiled = 3;    // Tile, in logical pixels
    static constexpr int FillCentred = 6;  // Pad: at its own size, in logical pixels

    // screenSize: the primary screen's size in device pixels.
    TPlasmaBackend(ICommandRunner& runner, std::function<TScreenSize()> screenSize)
        : FRunner(runner), FScreenSize(std::move(screenSize))
    {
    }
    void Apply(const TWallpaperRequest& request) override;

    // The script for the request; twin is the second name of the picture.
    static std::string Script(const TWallpaperRequest& request, const std::string& twin, int fillMode);

private:
    ICommandRunner& FRunner;
    std::function<TScreenSize()> FScreenSize;
};

}  // namespace qr
